// The host key file: lookups against the lines OpenSSH and we write, and recording.
#include "platform/ssh/known_hosts_file.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::platform;

namespace {

struct Key {
    QByteArray type;
    QByteArray blob;
    QString fingerprint;  // as ssh-keygen prints it
};

int runKeygen(const QStringList& args)
{
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"), args);
    return keygen.waitForFinished(60000) ? keygen.exitCode() : -1;
}

Key generateHostKey(const QTemporaryDir& dir, const QString& name, const QString& type)
{
    const QString file = dir.filePath(name);
    runKeygen({"-q", "-N", "", "-t", type, "-f", file});
    QFile pub(file + ".pub");
    pub.open(QIODevice::ReadOnly);
    const QList<QByteArray> fields = pub.readAll().split(' ');
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"), {"-l", "-E", "sha256", "-f", file + ".pub"});
    keygen.waitForFinished();
    return {fields.value(0), QByteArray::fromBase64(fields.value(1)),
            QString::fromUtf8(keygen.readAllStandardOutput()).section(' ', 1, 1)};
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray line(const QByteArray& pattern, const Key& key)
{
    return pattern + ' ' + key.type + ' ' + key.blob.toBase64() + '\n';
}

} // namespace

class KnownHostsFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_ed25519 = generateHostKey(*s_dir, "a", "ed25519");
        s_other = generateHostKey(*s_dir, "b", "ed25519");
        s_ecdsa = generateHostKey(*s_dir, "c", "ecdsa");
    }
    static void TearDownTestSuite() { delete s_dir; }

    static QTemporaryDir* s_dir;
    static Key s_ed25519, s_other, s_ecdsa;
};
QTemporaryDir* KnownHostsFileTest::s_dir = nullptr;
Key KnownHostsFileTest::s_ed25519, KnownHostsFileTest::s_other, KnownHostsFileTest::s_ecdsa;

TEST_F(KnownHostsFileTest, FingerprintsAndKeyTypesMatchOpenSsh)
{
    ASSERT_FALSE(s_ed25519.fingerprint.isEmpty());
    EXPECT_EQ(KnownHostsFile::fingerprint(s_ed25519.blob), s_ed25519.fingerprint);
    EXPECT_EQ(KnownHostsFile::fingerprint(s_ecdsa.blob), s_ecdsa.fingerprint);
    EXPECT_EQ(KnownHostsFile::keyType(s_ed25519.blob), "ssh-ed25519");
    EXPECT_EQ(KnownHostsFile::keyType(s_ecdsa.blob), "ecdsa-sha2-nistp256");
    EXPECT_EQ(KnownHostsFile::keyType(QByteArray("\xff\xff\xff\xff", 4)), QByteArray());
}

TEST_F(KnownHostsFileTest, LookupsTellKnownUnknownAndChangedKeys)
{
    using M = KnownHostsFile::Match;
    const struct {
        const char* name;
        QByteArray file;
        QString host;
        quint16 port;
        M match;
    } cases[] = {
        {"empty file", "", "127.0.0.1", 2222, M::Unknown},
        {"recorded with its port", line("[127.0.0.1]:2222", s_ed25519), "127.0.0.1", 2222, M::Known},
        {"port 22 has no brackets", line("server.invalid", s_ed25519), "server.invalid", 22, M::Known},
        {"another port is another host", line("[127.0.0.1]:2222", s_ed25519), "127.0.0.1", 2223, M::Unknown},
        {"bare name does not cover other ports", line("127.0.0.1", s_ed25519), "127.0.0.1", 2222, M::Unknown},
        {"names compare without case", line("Server.Invalid", s_ed25519), "server.invalid", 22, M::Known},
        {"one of a comma list", line("a.invalid,[127.0.0.1]:2222", s_ed25519), "127.0.0.1", 2222, M::Known},
        {"another key of the same type", line("[127.0.0.1]:2222", s_other), "127.0.0.1", 2222, M::Changed},
        {"a key of another type", line("[127.0.0.1]:2222", s_ecdsa), "127.0.0.1", 2222, M::Changed},
        {"known among several", line("[127.0.0.1]:2222", s_ecdsa) + line("[127.0.0.1]:2222", s_ed25519), "127.0.0.1",
         2222, M::Known},
        {"comments, blanks and markers are skipped",
         "# [127.0.0.1]:2222 ssh-ed25519 AAAA\n\n@revoked " + line("[127.0.0.1]:2222", s_other), "127.0.0.1", 2222,
         M::Unknown},
        {"a star", line("127.0.0.*", s_ed25519), "127.0.0.1", 22, M::Known},
        {"a question mark inside the brackets", line("[127.0.0.?]:2222", s_ed25519), "127.0.0.1", 2222, M::Known},
        {"a star does not reach past the brackets", line("127.0.0.*", s_ed25519), "127.0.0.1", 2222, M::Unknown},
        {"another key under a wildcard", line("*.invalid", s_other), "db.invalid", 22, M::Changed},
        {"a negation excludes the host", line("127.0.0.*,!127.0.0.1", s_other), "127.0.0.1", 22, M::Unknown},
        {"... and only that host", line("127.0.0.*,!127.0.0.1", s_other), "127.0.0.2", 22, M::Changed},
        {"a negation alone names no host", line("!127.0.0.1", s_other), "127.0.0.2", 22, M::Unknown},
        {"a line without a key is skipped", "[127.0.0.1]:2222 ssh-ed25519\n", "127.0.0.1", 2222, M::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KnownHostsFile::lookupIn(c.file, c.host, c.port, s_ed25519.blob).match, c.match);
    }
    const KnownHostsFile::Lookup changed = KnownHostsFile::lookupIn(
        line("[127.0.0.1]:2222", s_other) + line("[127.0.0.1]:2222", s_ecdsa), "127.0.0.1", 2222, s_ed25519.blob);
    EXPECT_EQ(changed.recordedFingerprints, QStringList({s_other.fingerprint, s_ecdsa.fingerprint}));
}

TEST_F(KnownHostsFileTest, HashedNamesWrittenByOpenSshAreFound)
{
    const QString path = s_dir->filePath("hashed_known_hosts");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(line("[127.0.0.1]:2222", s_ed25519) + line("server.invalid", s_other));
    file.close();
    ASSERT_EQ(runKeygen({"-q", "-H", "-f", path}), 0);
    const KnownHostsFile hashed(path);
    ASSERT_FALSE(readAll(path).contains("127.0.0.1"));
    EXPECT_EQ(hashed.lookup("127.0.0.1", 2222, s_ed25519.blob).match, KnownHostsFile::Match::Known);
    EXPECT_EQ(hashed.lookup("server.invalid", 22, s_ed25519.blob).match, KnownHostsFile::Match::Changed);
    EXPECT_EQ(hashed.lookup("127.0.0.2", 2222, s_ed25519.blob).match, KnownHostsFile::Match::Unknown);
}

TEST_F(KnownHostsFileTest, RecordingCreatesAPrivateFileAndAppendsOneLinePerKey)
{
    const QString path = s_dir->filePath("store/sub/known_hosts");
    const KnownHostsFile file(path);
    EXPECT_EQ(file.lookup("127.0.0.1", 2222, s_ed25519.blob).match, KnownHostsFile::Match::Unknown);
    QString error;
    ASSERT_TRUE(file.record("127.0.0.1", 2222, s_ed25519.blob, &error)) << error.toStdString();
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // A hand edit left no final line feed: the next key still gets its own line.
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::Append));
    raw.write("# edited");
    raw.close();
    ASSERT_TRUE(file.record("server.invalid", 22, s_other.blob, &error));
    EXPECT_EQ(file.lookup("127.0.0.1", 2222, s_ed25519.blob).match, KnownHostsFile::Match::Known);
    EXPECT_EQ(file.lookup("server.invalid", 22, s_other.blob).match, KnownHostsFile::Match::Known);
    const QList<QByteArray> lines = readAll(path).split('\n');
    ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest after the last line feed
    EXPECT_EQ(lines.at(0), line("[127.0.0.1]:2222", s_ed25519).chopped(1));
    EXPECT_EQ(lines.at(1), "# edited");

    const KnownHostsFile unwritable(QStringLiteral("/proc/no/such/known_hosts"));
    EXPECT_FALSE(unwritable.record("127.0.0.1", 22, s_ed25519.blob, &error));
    EXPECT_FALSE(error.isEmpty());
}
