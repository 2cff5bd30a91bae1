// orvane-cli cloud against orvane-server on loopback: a store with every
// catalogue filled (the store-v1 fixture) backed up by one machine and
// restored by another (a second store folder that signs in), the dumps
// compared; a wrong sync password; the newest backup by default; sign-out
// ends the token on the server too.
#include "integration/cli/isolated_cli.h"
#include "support/cloud_server_peer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using orvane::test::CloudServerPeer;

// Runs the cloud commands of orvane-cli as separate processes against a server object that each
// test starts for itself. SetUp copies the fixture's store into store 1 and its key into the
// configuration folder; higher store numbers stand for further machines, whose folders start out
// absent. Tests sign a store in with login, move data with sync and compare what catalogues
// returns for two stores. State passes between the processes through the files under m_home and
// through the server, so the order of the calls matters: a store needs a login before it can back
// up, list or restore.
const QString fixture = QStringLiteral(ORVANE_SOURCE_DIR "/tests/data/store-v1");
const QString accountPassword = QStringLiteral("correct horse 1");

// A status of -1 means the process did not exit normally. The output stays as bytes because dumps
// are compared byte for byte.
struct CliRun {
    int status = -1;
    QByteArray out;
    QString err;
};

class CloudCliTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs on a half-built store.
    void SetUp() override
    {
        m_cli = qEnvironmentVariable("ORVANE_CLI");
        ASSERT_FALSE(m_cli.isEmpty()) << "ORVANE_CLI must name the orvane-cli binary";
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        ASSERT_TRUE(server.registerAccount(QStringLiteral("alice"), QStringLiteral("alice@example.com"), accountPassword))
            << server.log().toStdString();
        // The fixture's store with its key where the cli looks for it.
        QDir().mkpath(store(1));
        // Takes plain files only, not subfolders. QFile::copy refuses to overwrite, which is no
        // hindrance in a new temporary folder.
        for (const QString& name : QDir(fixture + QStringLiteral("/store")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(fixture + QStringLiteral("/store/") + name, store(1) + QLatin1Char('/') + name));
        // Must match the XDG_CONFIG_HOME that runIsolatedCli sets, which is "config" under the
        // same home folder. All store numbers therefore share this one key file.
        const QString keyFolder = m_home.filePath(QStringLiteral("config/Orvane"));
        QDir().mkpath(keyFolder);
        QFile(keyFolder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString key = keyFolder + QStringLiteral("/store-secret.key");
        ASSERT_TRUE(QFile::copy(fixture + QStringLiteral("/store-secret.key"), key));
        // A copy can carry over the permissions of the source tree, so they are narrowed to 0600
        // here.
        ASSERT_TRUE(QFile(key).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // Only builds the path, so store(2) is "store2" under the home folder whether or not it
    // exists. SetUp creates store 1 alone.
    QString store(int n) const { return m_home.filePath(QStringLiteral("store%1").arg(n)); }

    // Blocks until the process ends. Variables in `extra` are inserted last and so win over the
    // inherited and the isolating ones.
    CliRun cli(const QStringList& args, const QProcessEnvironment& extra = {})
    {
        const auto run = orvane::test::runIsolatedCli(m_cli, m_home, args, extra);
        return {run.status, run.out, QString::fromUtf8(run.err)};
    }
    static QProcessEnvironment env(std::initializer_list<std::pair<const char*, QString>> values)
    {
        QProcessEnvironment e;
        for (const auto& [name, value] : values)
            e.insert(QString::fromLatin1(name), value);
        return e;
    }
    CliRun login(int n)
    {
        return cli({QStringLiteral("cloud"), QStringLiteral("login"), QStringLiteral("--store"), store(n),
                    QStringLiteral("--server"), server.address(), QStringLiteral("--name"), QStringLiteral("alice")},
                   env({{"ORVANE_CLOUD_PASSWORD", accountPassword}}));
    }
    // Puts `more` after the store option: sync("restore", 3, "p1", {"--id", id}) runs `cloud
    // restore --store <store3> --id <id>` with p1 as the sync password.
    CliRun sync(const char* action, int n, const QString& password, const QStringList& more = {})
    {
        return cli(QStringList{QStringLiteral("cloud"), QString::fromLatin1(action), QStringLiteral("--store"), store(n)} + more,
                   env({{"ORVANE_SYNC_PASSWORD", password}}));
    }
    /// The dump of the eight backed-up catalogues, secrets revealed.
    QByteArray catalogues(int n)
    {
        const CliRun run = cli({QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("--dir"), store(n),
                             QStringLiteral("--reveal-secrets")});
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        static const QList<QByteArray> kept{"hosts", "commands", "certificates", "groups", "commandgroups",
                                            "notes", "note_groups", "forwards"};
        QByteArray out;
        // Each matching line is appended unparsed, so a comparison also covers field order and
        // line order. The empty piece after the last newline parses to an empty object, has no box
        // name and drops out.
        for (const QByteArray& line : run.out.split('\n')) {
            const QByteArray box = QJsonDocument::fromJson(line).object().value(QStringLiteral("box")).toString().toUtf8();
            if (kept.contains(box))
                out += line + '\n';
        }
        return out;
    }

    CloudServerPeer server;
    QTemporaryDir m_home;
    QString m_cli;
};

} // namespace

TEST_F(CloudCliTest, ABackupOfEveryCatalogueRestoresOnASecondMachineAsItWas)
{
    const CliRun signedIn = login(1);
    ASSERT_EQ(signedIn.status, 0) << signedIn.err.toStdString();
    const QByteArray original = catalogues(1);
    // Without this check an empty catalogue would compare equal to an empty one and prove nothing.
    // The pattern, such as {"box":"hosts", expects the box name to be the first field of the line.
    for (const char* box : {"hosts", "commands", "certificates", "groups", "commandgroups", "notes", "note_groups", "forwards"})
        ASSERT_TRUE(original.contains(QByteArray(R"({"box":")") + box + '"')) << "the fixture fills " << box;

    const CliRun backup = sync("backup", 1, QStringLiteral("sync pass"));
    ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
    const CliRun list = cli({QStringLiteral("cloud"), QStringLiteral("list"), QStringLiteral("--store"), store(1)});
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    // Trimming takes off the final newline, which would otherwise add an empty second element for
    // a single backup.
    const QList<QByteArray> lines = list.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << list.out.toStdString();
    // The counts are those of the fixture and change with it. The size itself is left open.
    EXPECT_TRUE(lines[0].contains("\thosts=4 commands=4 certificates=3 groups=3 commandGroups=2 notes=3 noteGroups=2 forwards=2 size="))
        << lines[0].toStdString();

    // The second machine: a fresh store folder signs in to the same account.
    ASSERT_EQ(login(2).status, 0);
    // Tried while store 2 is still empty, so anything a failed restore wrote would show up in the
    // dump.
    const CliRun wrong = sync("restore", 2, QStringLiteral("not it"));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("does not open with this sync password"))) << wrong.err.toStdString();
    EXPECT_TRUE(catalogues(2).isEmpty()) << "a wrong sync password changes nothing";

    const CliRun restore = sync("restore", 2, QStringLiteral("sync pass"));
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    // The dumps reveal secrets, so this also compares the credentials in readable form.
    EXPECT_EQ(catalogues(2), original);
}

TEST_F(CloudCliTest, RestoreTakesTheNewestBackupUnlessAnIdIsGiven)
{
    ASSERT_EQ(login(1).status, 0);
    ASSERT_EQ(sync("backup", 1, QStringLiteral("p1")).status, 0);
    // Listed while there is only one backup, so the first tab-separated field is that backup's id.
    const CliRun first = cli({QStringLiteral("cloud"), QStringLiteral("list"), QStringLiteral("--store"), store(1)});
    const QString firstId = QString::fromUtf8(first.out.split('\t').first());
    // The second backup under another sync password: only the newest opens with it.
    ASSERT_EQ(sync("backup", 1, QStringLiteral("p2")).status, 0);

    ASSERT_EQ(login(2).status, 0);
    // The password tells which backup was taken: p1 fails on the second one and would succeed on
    // the first.
    EXPECT_EQ(sync("restore", 2, QStringLiteral("p1")).status, 1) << "the newest is the second backup";
    EXPECT_EQ(sync("restore", 2, QStringLiteral("p2")).status, 0);
    // A third store, because store 2 already holds the restored data and could not show what --id
    // brings.
    ASSERT_EQ(login(3).status, 0);
    EXPECT_EQ(sync("restore", 3, QStringLiteral("p1"), {QStringLiteral("--id"), firstId}).status, 0);
    EXPECT_EQ(catalogues(3), catalogues(1));
}

TEST_F(CloudCliTest, TheCommandsRefuseWhatTheyCannotDoWithAClearErrorAndStatusOne)
{
    struct Case {
        const char* what;
        QStringList args;
        QString err;
    };
    const Case cases[] = {
        {"backup signed out", {QStringLiteral("backup")}, QStringLiteral("not signed in")},
        {"list signed out", {QStringLiteral("list")}, QStringLiteral("not signed in")},
        {"a plain-http server elsewhere", {QStringLiteral("login"), QStringLiteral("--server"), QStringLiteral("ftp://127.0.0.1"), QStringLiteral("--name"), QStringLiteral("alice")},
         QStringLiteral("not a server address")},
    };
    // The action has to come right after "cloud", with the store option between it and the case's
    // other arguments: {"list"} becomes `cloud list --store <store9>`.
    for (const Case& c : cases) {
        // A fresh store: the fixture's own holds a signed-in account.
        const CliRun run = cli(QStringList{QStringLiteral("cloud")} + c.args.mid(0, 1) +
                            QStringList{QStringLiteral("--store"), store(9)} + c.args.mid(1));
        EXPECT_NE(run.status, 0) << c.what;
        EXPECT_TRUE(run.err.contains(c.err)) << c.what << ": " << run.err.toStdString();
    }
    // Spelled out because login always sends the right account password.
    const CliRun badPassword = cli({QStringLiteral("cloud"), QStringLiteral("login"), QStringLiteral("--store"), store(1),
                                 QStringLiteral("--server"), server.address(), QStringLiteral("--name"), QStringLiteral("alice")},
                                env({{"ORVANE_CLOUD_PASSWORD", QStringLiteral("wrong")}}));
    EXPECT_EQ(badPassword.status, 1);
    EXPECT_TRUE(badPassword.err.contains(QStringLiteral("the server refused"))) << badPassword.err.toStdString();

    // With the server gone, a backup fails and says so.
    ASSERT_EQ(login(1).status, 0);
    // Killed only after the login, so the failure comes from the absent server and not from a
    // missing account.
    server.kill();
    const CliRun down = sync("backup", 1, QStringLiteral("p"));
    EXPECT_EQ(down.status, 1);
    EXPECT_TRUE(down.err.contains(QStringLiteral("no usable answer"))) << down.err.toStdString();
}

TEST_F(CloudCliTest, SignOutForgetsTheAccountHereAndEndsItsTokenOnTheServer)
{
    ASSERT_EQ(login(1).status, 0);
    // The log's length at this point marks where to search from, so the logout line must have been
    // written after it.
    const QByteArray before = server.log();
    ASSERT_EQ(sync("backup", 1, QStringLiteral("p")).status, 0);
    const CliRun out = cli({QStringLiteral("cloud"), QStringLiteral("logout"), QStringLiteral("--store"), store(1)});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    EXPECT_TRUE(server.log().mid(before.size()).contains("POST /user/logout 200"));
    const CliRun list = cli({QStringLiteral("cloud"), QStringLiteral("list"), QStringLiteral("--store"), store(1)});
    EXPECT_EQ(list.status, 1);
    // Signed in again, a backup without a sync password in the environment
    // and none stored asks for one; no answer refuses.
    ASSERT_EQ(login(1).status, 0);
    // Bypasses sync, which would set the password variable. Standard input is closed, so the
    // prompt meets the end of input instead of hanging.
    const CliRun asked = cli({QStringLiteral("cloud"), QStringLiteral("backup"), QStringLiteral("--store"), store(1)});
    EXPECT_EQ(asked.status, 1);
    EXPECT_TRUE(asked.err.contains(QStringLiteral("no sync password"))) << asked.err.toStdString();
}
