// orvane-cli import ssh-config run as a process: the user's ~/.ssh/config
// by default, pass phrases read from standard input, the report printed,
// and the store holding what the report says.
#include "integration/cli/isolated_cli.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Output is decoded as UTF-8 because the report is compared as text, with characters such as the
// long dash in it. A status of -1 stands for a process that crashed.
struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the command in the same surroundings as runIsolatedCli, but can also feed it standard
// input. Everything the child may ask for has to be in `input` beforehand, one answer per line;
// left empty, the child meets the end of its input at the first read.
CliRun runCli(const QTemporaryDir& home, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // A D-Bus client that has no address may still look for a bus socket in the runtime folder, so
    // that folder is moved as well.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("ORVANE_CLI"), args);
    process.write(input);
    // Sends the end of input once the bytes are written. With the channel open, a child asking for
    // one more line would wait until the time limit.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Creates missing parent folders first, since QFile does not. The file is flushed and closed when
// `f` goes out of scope, so a process started after the call reads the whole text.
void write(const QString& file, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(ImportCli, TheUsersSshConfigIsImportedWithItsReport)
{
    ASSERT_FALSE(qEnvironmentVariable("ORVANE_CLI").isEmpty());
    QTemporaryDir home;
    QProcess keygen;
    QDir().mkpath(home.filePath(QStringLiteral(".ssh")));
    keygen.start(QStringLiteral("ssh-keygen"),
                 {"-q", "-N", "sesame", "-t", "ed25519", "-f", home.filePath(QStringLiteral(".ssh/id_ed25519"))});
    ASSERT_TRUE(keygen.waitForFinished(30000) && keygen.exitCode() == 0);
    // The included path is relative and is looked up beside the config. `Host *` matches both
    // hosts of the included file, which is how each gets the same key.
    write(home.filePath(QStringLiteral(".ssh/config")),
          "Include hosts.d/*\nHost *\n  IdentityFile ~/.ssh/id_ed25519\n  Compression yes\n");
    // The report quotes line numbers of this text: `Match` is its ninth line. db names no port and
    // so becomes 22, while bastion keeps 2222, as the 23 under `Match` must not reach it.
    write(home.filePath(QStringLiteral(".ssh/hosts.d/prod")),
          "Host db\n  HostName 127.2.0.9\n  User postgres\n  ProxyJump bastion\nHost bastion\n  HostName 127.0.113.7\n"
          "  Port 2222\n  User admin\nMatch user root\n  Port 23\n");
    const QString store = home.filePath(QStringLiteral("store"));

    // A wrong pass phrase is asked again; then the right one.
    const CliRun run = runCli(home, {"import", "ssh-config", "--store", store}, "wrong\nsesame\n");
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("The pass phrase of the private key is wrong"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("sesame")));
    const QString config = home.filePath(QStringLiteral(".ssh/config"));
    const QString prod = home.filePath(QStringLiteral(".ssh/hosts.d/prod"));
    // The whole report is compared, so the order counts too: bastion comes before db, although the
    // file lists db first.
    const QStringList expected{
        QStringLiteral("imported 2 hosts from %1 (2 new, 0 updated); keys: 1 new, 0 already stored").arg(config),
        QStringLiteral("  new     bastion  admin@127.0.113.7:2222  key ~/.ssh/id_ed25519"),
        QStringLiteral("  new     db  postgres@127.2.0.9:22  via bastion  key ~/.ssh/id_ed25519"),
        QStringLiteral("not carried over (2):"),
        QStringLiteral("  %1:9: Match user root — Match blocks are not evaluated; the lines under it are not applied").arg(prod),
        QStringLiteral("  %1:4: Compression yes — not carried over").arg(config),
    };
    // Trimming drops the final newline, which would otherwise leave an empty last entry in the
    // split list.
    EXPECT_EQ(run.out.trimmed().split(u'\n'), expected) << run.out.toStdString();

    // The dump needs the same home as the import, because the key file of the store lies there.
    const orvane::test::IsolatedCliOutput dump =
        orvane::test::runIsolatedCli(qEnvironmentVariable("ORVANE_CLI"), home,
                                     {"store", "dump", "--dir", store, "--box", "hosts"});
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
    EXPECT_EQ(dump.out.count("\"connectionType\":1"), 2) << dump.out.toStdString();

    // Again, without a pass phrase to give: the hosts are updated, the key is skipped.
    const CliRun again = runCli(home, {"import", "ssh-config", "--store", store});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("(0 new, 2 updated)"))) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("no pass phrase was given for ~/.ssh/id_ed25519")));
}

TEST(ImportCli, BadArgumentsAndMissingFilesAreClearErrors)
{
    QTemporaryDir home;
    // Status 2 marks a command line that is wrong in itself, 1 a well-formed one whose file is
    // missing. The third row leaves out the file name and falls back to the config in the empty
    // home.
    const struct {
        QStringList args;
        int status;
        const char* message;
    } cases[] = {
        {{"import", "ssh-config"}, 2, "--store DIR is required"},
        {{"import", "nonsense", "--store", "s"}, 2, "usage: orvane-cli import ssh-config"},
        {{"import", "ssh-config", "--store", "s"}, 1, "is not a file"},  // no ~/.ssh/config
        {{"import", "ssh-config", "a", "b", "--store", "s"}, 2, "unexpected argument b"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(home, c.args);
        EXPECT_EQ(run.status, c.status) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("s"))));
}
