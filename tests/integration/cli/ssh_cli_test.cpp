// orvane-cli exec and sftp against a real sshd, as a script would run them.
#include "integration/ssh/ssh_test_support.h"
#include "support/tcp_test_peers.h"
#include "support/silent_listener.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvane::test;

namespace {

// Runs orvane-cli as a script would, against sshd peers on the loopback address, and judges it by
// exit status, output and the files it leaves. The binary is the one ORVANE_CLI names, or else the
// one in the build folder. Most tests combine target, which builds the connection options, with
// runCli, which waits for the process to end; target names the variable ORVANE_TEST_SECRET and
// runCli fills it, so they belong together. Tests with a jump host start a second peer and read
// its log to prove the route. Since the peers share this machine's file system, some tests also
// touch remote files directly.
QString cliPath()
{
    const QString fromCtest = qEnvironmentVariable("ORVANE_CLI");
    return fromCtest.isEmpty() ? QStringLiteral(ORVANE_BINARY_DIR "/src/cli/orvane-cli") : fromCtest;
}

// An exitCode of -1 stands for a process that crashed or ran out of time, as no normal exit yields
// it.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the command to its end, for at most 120 seconds. An empty `password` selects the test
// user's real one, so a test that wants a failed login has to pass some other text.
CliRun runCli(const QStringList& args, const QString& password = {}, const QProcessEnvironment& extra = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_TEST_SECRET"), password.isEmpty() ? SshTestUser::get().password : password);
    // Inserted last, so a test can replace inherited variables such as HOME and even the secret
    // above.
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.start(cliPath(), args);
    CliRun run;
    // A command that hangs is killed and comes back as -1 with both outputs empty.
    if (!process.waitForFinished(120000)) {
        process.kill();
        return run;
    }
    // exitCode() has no meaning after a crash, so the exit status is looked at first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The command line carries the name of the password variable, not the password. The `knownHosts`
// file receives the peer's key on the first connection, and giving it explicitly keeps the test
// away from the default store folder.
QStringList target(const SshPeer& peer, const QString& knownHosts)
{
    return {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(peer.port()),
            QStringLiteral("--user"), SshTestUser::get().name, QStringLiteral("--password-env"),
            QStringLiteral("ORVANE_TEST_SECRET"), QStringLiteral("--known-hosts"), knownHosts};
}

} // namespace

// The first connection records the host key in a folder it creates (the
// store folder, by default): that folder and the file are the user's alone,
// as the window makes them.
TEST(OrvaneCli, AFolderExecCreatesForTheHostKeyIsTheUsersAlone)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    // Neither "new" nor "new/Orvane" exists yet, so the command has to create two levels, and both
    // are checked below.
    const QString known = dir.filePath(QStringLiteral("new/Orvane/known_hosts"));
    const CliRun run = runCli(QStringList{"exec"} + target(peer, known) + QStringList{"--", "true"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Masks off the file type and keeps the permission bits: 0100600 becomes 0600. A path that
    // does not exist gives -1, which equals none of the expected modes.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("new"))), 0700);
    EXPECT_EQ(mode(dir.filePath(QStringLiteral("new/Orvane"))), 0700);
    EXPECT_EQ(mode(known), 0600);
}

TEST(OrvaneCli, ExecPrintsTheRemoteOutputAndExitsWithTheRemoteStatus)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    // Everything after "--" is for the remote side, where a shell reads it: the ";" items separate
    // commands, and the quotes around the printf format keep its backslash from that shell.
    const CliRun run = runCli(QStringList{"exec"} + target(peer, dir.filePath("known_hosts"))
                              + QStringList{"--", "printf", "'%s\\n'", "out", ";", "echo", "err", ">&2", ";", "exit", "4"});
    // The remote `exit 4` has to come through as the command's own status.
    EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
    EXPECT_EQ(run.out, "out\n");
    EXPECT_FALSE(run.err.contains("err"));
    // The first key was recorded silently.
    EXPECT_TRUE(readFile(dir.filePath("known_hosts")).contains(QByteArray::number(peer.port())));
}

// The hop is given a key with a passphrase while the target keeps its password, so a mix-up of the
// two sets of credentials would make a login fail.
TEST(OrvaneCli, ExecReachesTheTargetThroughJumpHostsWithTheirOwnCredentials)
{
    SshPeer hop;
    SshPeer peer;
    ORVANE_START_PEER(hop);
    ORVANE_START_PEER(peer);
    const SshTestUser& user = SshTestUser::get();
    QTemporaryDir dir;
    const QStringList jump{"--jump", QStringLiteral("%1@127.0.0.1:%2").arg(user.name).arg(hop.port()),
                           "--jump-key", user.keyEd25519Passphrase, "--jump-passphrase-env", "ORVANE_TEST_PASSPHRASE"};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in this process because runCli copies the current environment when it is called. It has
    // to happen before that call, and the variable is removed afterwards so later tests do not
    // inherit it.
    qputenv("ORVANE_TEST_PASSPHRASE", user.passphrase.toUtf8());
    const CliRun run = runCli(QStringList{"exec"} + target(peer, dir.filePath("known_hosts")) + jump
                              + QStringList{"--", "echo", "hopped"});
    qunsetenv("ORVANE_TEST_PASSPHRASE");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "hopped\n");
    // The hop's log naming the target's port proves that the connection went through it. The
    // output alone would look the same over a direct connection.
    EXPECT_TRUE(logShows(hop, QStringLiteral("port %1").arg(peer.port())));
    // Shows that the hop was entered with the key and not with the target's password.
    EXPECT_TRUE(logShows(hop, QStringLiteral("Accepted publickey")));
}

TEST(OrvaneCli, FailuresAreReportedOnStandardErrorWithTheirExitStatus)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    // The wrong text reaches the command through ORVANE_TEST_SECRET, the variable that target
    // names.
    const CliRun wrong = runCli(QStringList{"exec"} + target(peer, dir.filePath("known_hosts")) + QStringList{"--", "true"},
                                QStringLiteral("wrong password"));
    // 255 is also what ssh returns for its own failures, which sets them apart from the status of
    // an ordinary remote command.
    EXPECT_EQ(wrong.exitCode, 255);
    EXPECT_TRUE(wrong.err.contains("Authentication Failed: All authentication methods failed")) << wrong.err.toStdString();

    // An unset variable is a mistake in the call, reported with status 2 instead of 255.
    const CliRun unset = runCli({"exec", "--host", "127.0.0.1", "--password-env", "ORVANE_NO_SUCH_VARIABLE", "--", "true"});
    EXPECT_EQ(unset.exitCode, 2);
    EXPECT_TRUE(unset.err.contains("ORVANE_NO_SUCH_VARIABLE is not set"));
}

TEST(OrvaneCli, ConnectTimeoutEndsAnAttemptOnAHostThatNeverSpeaksSsh)
{
    // The kernel completes the TCP handshake even while this process waits
    // for the command: the host takes the connection and stays silent.
    SilentListener silent;
    ASSERT_TRUE(silent.listening());
    QTemporaryDir dir;
    // The user name plays no part, since the attempt ends during the handshake, before any login.
    const QStringList host{"--host", "127.0.0.1", "--port", QString::number(silent.port()), "--user", "nobody",
                           "--known-hosts", dir.filePath("known_hosts")};
    // The same limit is tried on both commands, as each takes the option on its own command line.
    // With a limit of 1 the message has to say "within 1 s".
    for (const QStringList& command : {QStringList{"exec"} + host + QStringList{"--connect-timeout", "1", "--", "true"},
                                       QStringList{"sftp", "get"} + host + QStringList{"--connect-timeout", "1", "/etc/hostname",
                                                                             dir.filePath("copy")}}) {
        SCOPED_TRACE(command.first().toStdString());
        const CliRun run = runCli(command);
        EXPECT_EQ(run.exitCode, 255) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Connection Failed: 127.0.0.1:%1 did not complete the SSH handshake within 1 s")
                                         .arg(silent.port())
                                         .toUtf8()))
            << run.err.toStdString();
    }
    // One value is no number and the other is negative. Both count as a wrong call, hence status 2
    // and not the 255 of a failed connection.
    for (const char* wrong : {"soon", "-1"}) {
        const CliRun run = runCli(QStringList{"exec"} + host + QStringList{"--connect-timeout", wrong, "--", "true"});
        EXPECT_EQ(run.exitCode, 2) << wrong;
        EXPECT_TRUE(run.err.contains("--connect-timeout wants a number of seconds")) << run.err.toStdString();
    }
}

// Each round uploads a file, downloads it under another name and compares the bytes. The first
// round connects directly, the second through the hop.
TEST(OrvaneCli, SftpPutThenGetCopiesAFileBothWaysDirectlyAndThroughAJumpHost)
{
    SshPeer peer;
    SshPeer hop;
    ORVANE_START_PEER(peer);
    ORVANE_START_PEER(hop);
    QTemporaryDir dir;
    const QString source = dir.filePath("source.bin");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Megabytes: through a jump host they pass a socket pair many times over.
    QByteArray bytes(5 * 1000 * 1000 + 3, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run. 5,000,003 / 4 fills 1,250,000 whole words;
    // the last 3 bytes keep what the allocation held, and the comparison below uses this same
    // array.
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    file.write(bytes);
    file.close();
    // Into the home folder: a folder as the target keeps the file's name.
    const QString remoteName = QStringLiteral("orvane-cli-%1.bin").arg(QUuid::createUuid().toString(QUuid::Id128));
    // The upload keeps the local name, so the file needs a unique one here to avoid a clash in the
    // user's real home folder.
    QFile::rename(source, dir.filePath(remoteName));
    const QStringList direct = target(peer, dir.filePath("known_hosts"));
    // Both peers accept the same test user, so one variable serves as the password for the hop and
    // for the target.
    const QStringList jumped = direct + QStringList{"--jump", QStringLiteral("%1@127.0.0.1:%2").arg(SshTestUser::get().name).arg(hop.port()),
                                                    "--jump-password-env", "ORVANE_TEST_SECRET"};
    for (const QStringList& connection : {direct, jumped}) {
        // The jump options make the second list longer, and that is how the trace tells the rounds
        // apart.
        SCOPED_TRACE(connection.size() > direct.size() ? "through a jump host" : "direct");
        const CliRun put = runCli(QStringList{"sftp", "put"} + connection + QStringList{dir.filePath(remoteName), SshTestUser::get().home});
        ASSERT_EQ(put.exitCode, 0) << put.err.toStdString();
        EXPECT_TRUE(put.err.isEmpty());  // no progress line without a terminal
        // Removes the first round's copy. Otherwise a download that wrote nothing would pass on
        // the old file.
        QFile::remove(dir.filePath("back.bin"));
        const CliRun get = runCli(QStringList{"sftp", "get"} + connection
                                  + QStringList{SshTestUser::get().home + "/" + remoteName, dir.filePath("back.bin")});
        ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
        EXPECT_EQ(readFile(dir.filePath("back.bin")), bytes);
        // The relative name works because a remote command starts in the user's home folder, where
        // the upload went. Removing the file makes the second round upload it anew.
        runCli(QStringList{"exec"} + connection + QStringList{"--", "rm", "-f", remoteName});
    }

    const CliRun missing = runCli(QStringList{"sftp", "get"} + direct + QStringList{"/nonexistent/file", dir.filePath("x")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains("No such file")) << missing.err.toStdString();
}

TEST(OrvaneCli, ExecConnectsAStoredHostWithItsSavedCredentialsAndJumpHosts)
{
    SshPeer hop;
    SshPeer peer;
    ORVANE_START_PEER(hop);
    ORVANE_START_PEER(peer);
    const SshTestUser& user = SshTestUser::get();
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("Orvane"));
    QDir().mkpath(store);
    // Builds one host record, with %1 used for both id and name. `jumps` goes in as raw JSON
    // behind the version, so it must be empty or begin with a comma. The last three values share
    // one arg() call, which replaces them in a single pass, so a "%5" within a password would stay
    // as it is.
    auto host = [&](const char* id, const SshPeer& p, const QString& jumps) {
        return QStringLiteral(R"({"id":"%1","ipAddress":"127.0.0.1","port":%2,"groupId":"default","username":"%3",)"
                              R"("password":"%4","name":"%1","connectionType":0,"encoding":"utf-8","syncStatus":0,)"
                              R"("version":1%5})")
            .arg(QString::fromLatin1(id)).arg(p.port()).arg(user.name, user.password, jumps);
    };
    QFile hosts(dir.filePath(QStringLiteral("hosts.json")));
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    // "app" refers to "bastion" by its id, which is how the jump host is found when only "app" is
    // asked for.
    hosts.write(("[" + host("bastion", hop, QString()) + "," + host("app", peer, QStringLiteral(",\"jumpHostIds\":[\"bastion\"]"))
                 + "]").toUtf8());
    hosts.close();
    // The records enter the store through the command's own import, so this has to succeed before
    // --store can find any host.
    const CliRun imported = runCli({"store", "import", "--dir", store, "--box", "hosts", hosts.fileName()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();

    // No address, user or password is given, so all of them have to come from the stored record.
    const CliRun run = runCli({"exec", "--store", store, "--host-id", "app", "--", "echo", "stored"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "stored\n");
    // The hop's log shows that the stored jump host was used, which the echoed text cannot show.
    EXPECT_TRUE(logShows(hop, QStringLiteral("port %1").arg(peer.port())));
    // Host keys go to the store folder's known_hosts.
    EXPECT_TRUE(readFile(QDir(store).filePath(QStringLiteral("known_hosts"))).contains(QByteArray::number(peer.port())));

    const CliRun missing = runCli({"exec", "--store", store, "--host-id", "nope", "--", "true"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains("there is no host nope")) << missing.err.toStdString();

    // The same host as a terminal session, through the session manager.
    const CliRun shell = runCli({"session", "--store", store, "--host-id", "app", "--send", "echo sum-$((40+2))",
                                 "--expect", "sum-42", "--cols", "100"});
    EXPECT_EQ(shell.exitCode, 0) << shell.err.toStdString();
    // The terminal may echo the typed line, but that contains "sum-$((40+2))". Only the shell's
    // result reads "sum-42", and the leading newline requires it at the start of a row.
    EXPECT_TRUE(shell.out.contains("\nsum-42")) << shell.out.toStdString();
    const CliRun noHost = runCli({"session", "--store", store, "--host-id", "nope"});
    EXPECT_EQ(noHost.exitCode, 2);
    EXPECT_TRUE(noHost.err.contains("there is no host nope")) << noHost.err.toStdString();
}

// Opens one forward in each direction to the same echo server, sends text through both and then
// ends the process to see the local port close.
TEST(OrvaneCli, TunnelForwardsBothWaysThroughAJumpHostUntilInterrupted)
{
    SshPeer hop;
    SshPeer peer;
    ORVANE_START_PEER(hop);
    ORVANE_START_PEER(peer);
    const SshTestUser& user = SshTestUser::get();
    QTemporaryDir dir;
    ThreadedTcpServer echo(ThreadedTcpServer::echo());
    const quint16 localPort = tcp::freePort();
    const quint16 remotePort = tcp::freePort();
    // Started by hand because a tunnel keeps running until it is told to stop, while runCli waits
    // for the end. The password variable therefore has to be set here too.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_TEST_SECRET"), user.password);
    process.setProcessEnvironment(env);
    process.start(cliPath(), QStringList{"tunnel"} + target(peer, dir.filePath("known_hosts"))
                                 + QStringList{"--jump", QStringLiteral("%1@127.0.0.1:%2").arg(user.name).arg(hop.port()),
                                               "--jump-password-env", "ORVANE_TEST_SECRET",
                                               "-L", QStringLiteral("%1:127.0.0.1:%2").arg(localPort).arg(echo.port()),
                                               "-R", QStringLiteral("127.0.0.1:%1:127.0.0.1:%2").arg(remotePort).arg(echo.port())});
    QByteArray out;
    // Each read drains the pipe, so the pieces are collected in `out`. The wait also ends when the
    // process exits early, which saves the full 60 seconds, and the next assertion then tells the
    // two outcomes apart.
    ASSERT_TRUE(waitUntil([&] {
        out += process.readAllStandardOutput();
        return out.count("listening") == 2 || process.state() == QProcess::NotRunning;
    }, 60000)) << out.toStdString() << process.readAllStandardError().toStdString();
    ASSERT_EQ(out.count("listening"), 2) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QByteArray::number(localPort))) << out.toStdString();

    // The peer runs on this machine, so the port it opens for -R can be reached from here just
    // like the local one.
    for (const quint16 port : {localPort, remotePort}) {
        EXPECT_EQ(offThread<QByteArray>([&] { return tcp::exchange(port, "through the tunnel"); }), "through the tunnel")
            << "port " << port;
    }
    // On Unix this sends SIGTERM. The tunnel has to catch it and leave with status 0, since death
    // by the signal would not count as a normal exit.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // A refused connection shows that the listener closed together with the process.
    EXPECT_TRUE(tcp::refused(localPort));

    // "80:host" has two parts where at least PORT:HOST:PORT is needed, so it is rejected as a
    // wrong call with status 2.
    const CliRun bad = runCli(QStringList{"tunnel"} + target(peer, dir.filePath("known_hosts")) + QStringList{"-L", "80:host"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("[BIND:]PORT:HOST:PORT")) << bad.err.toStdString();
}

TEST(OrvaneCli, SftpListsFoldersCopiesThemBothWaysAndResumesAPartialDownload)
{
    SshPeer peer;
    SshPeer hop;
    ORVANE_START_PEER(peer);
    ORVANE_START_PEER(hop);
    QTemporaryDir dir;
    const QStringList direct = target(peer, dir.filePath("known_hosts"));
    const QStringList jumped = direct + QStringList{"--jump", QStringLiteral("%1@127.0.0.1:%2").arg(SshTestUser::get().name).arg(hop.port()),
                                                    "--jump-password-env", "ORVANE_TEST_SECRET"};
    // The unique name keeps runs apart in the user's real home folder and lets the final clean-up
    // remove the whole tree.
    const QString remote = SshTestUser::get().home + QStringLiteral("/orvane-cli-") + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_EQ(runCli(QStringList{"exec"} + direct + QStringList{"--", "mkdir", remote}).exitCode, 0);

    // A folder with names a shell would misread.
    const QString folder = dir.filePath(QStringLiteral("-my folder $(x)"));
    QDir().mkpath(folder + QStringLiteral("/sub"));
    // Covers a space, a quote within a subfolder and a name that looks like an option. The 300,000
    // bytes make one of the files more than a trivial write.
    const QList<QPair<QString, QByteArray>> files = {{QStringLiteral("a b.txt"), "one"},
                                                     {QStringLiteral("sub/it's"), QByteArray(300000, 'q')},
                                                     {QStringLiteral("-n"), "dash"}};
    for (const auto& [name, content] : files) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Uploads through the hop while the later listing and download connect directly. The folder
    // keeps its own name below `remote`.
    const CliRun put = runCli(QStringList{"sftp", "put", "-r"} + jumped + QStringList{folder, remote});
    ASSERT_EQ(put.exitCode, 0) << put.err.toStdString();
    // Names the host chose with an ESC sequence and a newline in them.
    for (const char* hostile : {"clear\x1b[2Jscreen", "forged\nrow"}) {
        // Created straight on the disk, which works because the peer shares this file system.
        // Opening for writing is enough to leave an empty file.
        QFile f(remote + QStringLiteral("/-my folder $(x)/") + QString::fromUtf8(hostile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const CliRun ls = runCli(QStringList{"sftp", "ls"} + direct + QStringList{remote + QStringLiteral("/-my folder $(x)")});
    ASSERT_EQ(ls.exitCode, 0) << ls.err.toStdString();
    EXPECT_TRUE(ls.out.contains("a b.txt") && ls.out.contains("sub") && ls.out.contains(" -n")) << ls.out.toStdString();
    // A raw ESC would let a remote file name control the user's terminal.
    EXPECT_FALSE(ls.out.contains('\x1b')) << ls.out.toStdString();
    // The doubled backslashes stand for visible text: ESC is printed as the four characters \x1b
    // and the newline as \x0a.
    EXPECT_TRUE(ls.out.contains("clear\\x1b[2Jscreen") && ls.out.contains("forged\\x0arow")) << ls.out.toStdString();
    // The five rows are "a b.txt", "sub", "-n" and the two names just added; the content of "sub"
    // is not listed. An unescaped newline in a name would make it six.
    EXPECT_EQ(ls.out.count('\n'), 5) << "one row per entry: " << ls.out.toStdString();
    for (const char* hostile : {"clear\x1b[2Jscreen", "forged\nrow"})
        QFile::remove(remote + QStringLiteral("/-my folder $(x)/") + QString::fromUtf8(hostile));
    // A file is listed as its own row, as ls does; a missing path says so.
    const CliRun file = runCli(QStringList{"sftp", "ls"} + direct + QStringList{remote + QStringLiteral("/-my folder $(x)/a b.txt")});
    ASSERT_EQ(file.exitCode, 0) << file.err.toStdString();
    EXPECT_EQ(file.out.count('\n'), 1) << file.out.toStdString();
    EXPECT_TRUE(file.out.contains("rw-r--r--") && file.out.trimmed().endsWith("a b.txt")) << file.out.toStdString();
    const CliRun missing = runCli(QStringList{"sftp", "ls"} + direct + QStringList{remote + QStringLiteral("/nothing here")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("No such file")) << missing.err.toStdString();

    const QString back = dir.filePath(QStringLiteral("back"));
    // The folder arrives under its own name inside "back", not as "back" itself, so the paths
    // compared below contain both.
    const CliRun get = runCli(QStringList{"sftp", "get", "-r"} + direct
                              + QStringList{remote + QStringLiteral("/-my folder $(x)"), back});
    ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
    for (const auto& [name, content] : files)
        EXPECT_EQ(readFile(back + QStringLiteral("/-my folder $(x)/") + name), content) << name.toStdString();

    // A download cut short earlier goes on from its part file; a part whose
    // tail does not match is started over. Either way the result is whole.
    QByteArray bytes(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    // The size is 3,145,733 bytes, so the fill covers 786,433 words and leaves one byte as
    // allocated. The seed is fixed, so the random part repeats on each run.
    QRandomGenerator(9).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const QString source = dir.filePath(QStringLiteral("big.bin"));
    QFile s(source);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(bytes);
    s.close();
    ASSERT_EQ(runCli(QStringList{"sftp", "put"} + direct + QStringList{source, remote}).exitCode, 0);
    for (const bool matching : {true, false}) {
        SCOPED_TRACE(matching ? "a matching part" : "a part of other bytes");
        const QString local = dir.filePath(QStringLiteral("resumed.bin"));
        // Takes away the result of the round before, so this round's comparison cannot pass on an
        // old file.
        QFile::remove(local);
        QFile part(local + QStringLiteral(".part"));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        // The part holds 1 MiB of the roughly 3 MiB file, once as its true beginning and once as
        // nothing but 'x'. Appending to the second without a check would give the right size with
        // wrong content.
        part.write(matching ? bytes.left(1024 * 1024) : QByteArray(1024 * 1024, 'x'));
        part.close();
        const CliRun resumed = runCli(QStringList{"sftp", "get", "--resume"} + direct
                                      + QStringList{remote + QStringLiteral("/big.bin"), local});
        ASSERT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
        EXPECT_EQ(readFile(local), bytes);
        // The part file has to be gone after success, or a later --resume would find it again.
        EXPECT_FALSE(QFileInfo::exists(local + QStringLiteral(".part")));
    }
    runCli(QStringList{"exec"} + direct + QStringList{"--", "rm", "-rf", remote});
}

// As in the terminal, the user's own OpenSSH set-up counts: a key only their
// ssh-agent holds logs in (not with --no-agent), and a different host key
// recorded in their ~/.ssh/known_hosts refuses the connection.
TEST(OrvaneCli, ExecLogsInWithTheUsersAgentAndHonoursTheirKnownHosts)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    SshAgentProcess agent;
    ORVANE_START_AGENT(agent);
    // The agent must hold the key before the first command, as this is the only means of login
    // that the test offers.
    ASSERT_TRUE(agent.add(SshTestUser::get().keyEd25519));
    QTemporaryDir home;
    // Starts empty and replaces just two variables. With HOME in a new folder, the keys and
    // known_hosts of whoever runs the tests stay out of it.
    QProcessEnvironment env;
    env.insert(QStringLiteral("SSH_AUTH_SOCK"), agent.socket());
    env.insert(QStringLiteral("HOME"), home.path());
    // Does not use target, which would add --password-env. runCli still sets the secret, but
    // without that option nothing names it.
    const QStringList login{QStringLiteral("exec"), QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                            QStringLiteral("--port"), QString::number(peer.port()), QStringLiteral("--user"),
                            SshTestUser::get().name, QStringLiteral("--known-hosts"), home.filePath("orvane_known_hosts")};

    CliRun run = runCli(login + QStringList{"--", "whoami"}, {}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, SshTestUser::get().name.toUtf8() + "\n");
    EXPECT_TRUE(logShows(peer, QStringLiteral("Accepted publickey")));

    // The peer's key was recorded by the run before, so what stops this one is the missing login
    // and not an unknown host.
    run = runCli(login + QStringList{"--no-agent", "--", "whoami"}, {}, env);
    EXPECT_NE(run.exitCode, 0) << "no password, no key and no agent: nothing can log in";
    EXPECT_TRUE(run.out.isEmpty());

    // The user's known_hosts records another key for this address and port.
    QTemporaryDir otherKey;
    // Makes a genuine key of the same type that the peer does not own, so the entry is well formed
    // and differs only in the key.
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"), {"-q", "-N", "", "-t", "ed25519", "-f", otherKey.filePath("k")});
    ASSERT_TRUE(keygen.waitForFinished(30000) && keygen.exitCode() == 0);
    // known_hosts writes an address with its own port as [address]:port. The public key file reads
    // "type key comment", so element 1 after splitting at spaces is the key.
    const QByteArray userFile = "[127.0.0.1]:" + QByteArray::number(peer.port()) + " ssh-ed25519 "
        + readFile(otherKey.filePath("k.pub")).simplified().split(' ').value(1) + '\n';
    ASSERT_TRUE(QDir().mkpath(home.filePath(".ssh")));
    QFile known(home.filePath(".ssh/known_hosts"));
    ASSERT_TRUE(known.open(QIODevice::WriteOnly));
    known.write(userFile);
    known.close();
    // The command's own file holds the peer's real key from the first run. Without it, the refusal
    // can only come from the user's file.
    QFile::remove(home.filePath("orvane_known_hosts"));
    run = runCli(login + QStringList{"--", "whoami"}, {}, env);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("changed")) << run.err.toStdString();
    // Compares the whole content, so neither a replaced key nor an added line would go unnoticed.
    EXPECT_EQ(readFile(home.filePath(".ssh/known_hosts")), userFile) << "the user's file is never written";
}
