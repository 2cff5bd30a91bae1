// Host keys against real sshd instances: first contact, answers, a changed key.
#include "ssh_test_support.h"

#include "platform/ssh/ssh_host_key_question.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::platform;
using namespace orvane::test;

namespace {

// The fingerprint as OpenSSH's own tool prints it.
QString opensshFingerprint(const QString& publicKeyFile)
{
    // The tool prints the key size, the fingerprint, the comment and the type, separated by
    // spaces. Section 1, counted from 0, is the fingerprint with its "SHA256:" prefix, the form
    // the client's own text is compared with.
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"),
                                                QStringLiteral("-f"), publicKeyFile});
    keygen.waitForFinished();
    return QString::fromUtf8(keygen.readAllStandardOutput()).section(QLatin1Char(' '), 1, 1);
}

} // namespace

TEST(SshHostKey, AFirstKeyIsAskedAboutAndRecordedOnlyWhenAccepted)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    // Nothing here creates the "store" directory, so recording the key has to create it too.
    const QString knownHosts = dir.filePath("store/known_hosts");
    SshConnectOptions options = passwordOptions(peer, knownHosts);
    options.hostKeyPolicy = SshHostKeyPolicy::Ask;

    // The refusal comes first on purpose: the second round is asked again only if the first
    // recorded nothing. In the other order the key would already be known.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "refused");
        SshClient client;
        QList<SshHostKeyInfo> asked;
        QObject::connect(&client, &SshClient::hostKeyQuestion, &client, [&](SshHostKeyQuestion* question) {
            // The details are copied out, as the checks run after the attempt has ended.
            asked.append(question->info());
            accept ? question->accept() : question->reject();
        });
        SshError error;
        EXPECT_EQ(connectAndWait(client, options, &error), accept) << error.message.toStdString();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(asked.first().port, peer.port());
        EXPECT_EQ(asked.first().keyType, QStringLiteral("ssh-ed25519"));
        EXPECT_EQ(asked.first().fingerprint, opensshFingerprint(peer.hostKeyPublicPath()));
        EXPECT_EQ(QFile::exists(knownHosts), accept);
        if (!accept) {
            EXPECT_EQ(error.kind, SshError::Kind::Other);
        }
    }
    const QByteArray recorded = readFile(knownHosts);
    EXPECT_TRUE(recorded.startsWith(QStringLiteral("[127.0.0.1]:%1 ssh-ed25519 ").arg(peer.port()).toUtf8()));
    // Masking with the two read bits must leave nothing: neither the group nor others may read the
    // file.
    EXPECT_EQ(QFile(knownHosts).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Known now: no question the next time.
    SshClient again;
    int questions = 0;
    QObject::connect(&again, &SshClient::hostKeyQuestion, &again, [&](SshHostKeyQuestion* q) {
        ++questions;
        // An unexpected question is still answered, so the attempt fails promptly instead of
        // waiting for a reply.
        q->reject();
    });
    EXPECT_TRUE(connectAndWait(again, options));
    EXPECT_EQ(questions, 0);
}

TEST(SshHostKey, AChangedKeyIsRefusedNamingTheAddressAndBothFingerprints)
{
    SshPeer first;
    SshPeer second;
    ORVANE_START_PEER(first);
    ORVANE_START_PEER(second);
    QTemporaryDir dir;
    const QString knownHosts = dir.filePath("known_hosts");
    // The second server's address was known with the first server's key.
    QFile file(knownHosts);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A public key file holds the type, the base64 key and a comment; field 1 is the key.
    const QByteArray firstKey = readFile(first.hostKeyPublicPath()).split(' ').value(1);
    file.write("[127.0.0.1]:" + QByteArray::number(second.port()) + " ssh-ed25519 " + firstKey + "\n");
    // Closing writes the buffered line to disk before the client reads the file.
    file.close();

    SshClient client;
    SshError error;
    EXPECT_FALSE(connectAndWait(client, passwordOptions(second, knownHosts), &error));
    EXPECT_EQ(error.kind, SshError::Kind::Other);
    EXPECT_TRUE(error.message.contains(QStringLiteral("127.0.0.1:%1").arg(second.port()))) << error.message.toStdString();
    // The recorded key's fingerprint comes from the first server, the offered one's from the
    // second, and the message must show both so that the user can compare them.
    EXPECT_TRUE(error.message.contains(opensshFingerprint(first.hostKeyPublicPath())));
    EXPECT_TRUE(error.message.contains(opensshFingerprint(second.hostKeyPublicPath())));
    // Refused before any login was tried.
    EXPECT_FALSE(second.readLog().contains("Accepted"));
}
