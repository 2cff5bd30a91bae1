// The user's own OpenSSH set-up against a real sshd: an ssh-agent started
// here (keys added with ssh-add) logs in first and can be forwarded to the
// host; keys trusted in an OpenSSH known_hosts file (plain, hashed,
// "[host]:port") are trusted without a question, never written to.
#include "ssh_test_support.h"

#include "platform/ssh/known_hosts_file.h"
#include "platform/ssh/ssh_host_key_question.h"
#include "platform/ssh/ssh_prompt_request.h"
#include "platform/ssh/ssh_shell.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::platform;
using namespace orvane::test;

namespace {

// The test user on `peer` with no key and no password of the client's own.
SshConnectOptions agentOptions(const SshPeer& peer, const QTemporaryDir& dir, const QString& agentSocket)
{
    SshConnectOptions options;
    options.knownHostsPath = dir.filePath(QStringLiteral("known_hosts"));
    options.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
    options.target.host = QStringLiteral("127.0.0.1");
    options.target.port = quint16(peer.port());
    options.target.credentials.user = SshTestUser::get().name;
    options.target.credentials.agentSocket = agentSocket;
    return options;
}

// The SHA-256 fingerprint of a public key file as ssh-keygen prints it.
QString fingerprintOf(const QString& publicKeyFile)
{
    // A public key line reads "type base64 comment". Field 1 is decoded first, because the
    // fingerprint is taken over the key's raw bytes. With fewer than two fields, as for an
    // unreadable file, the result is empty.
    const QList<QByteArray> fields = readFile(publicKeyFile).simplified().split(' ');
    return fields.size() >= 2 ? KnownHostsFile::fingerprint(QByteArray::fromBase64(fields.at(1))) : QString();
}

// What a shell prints for `command` before it exits.
QString shellOutput(SshClient& client, const QByteArray& command)
{
    SshShell* shell = client.openShell("dumb", 200, 24);
    QByteArray output;
    bool closed = false;
    QObject::connect(shell, &SshChannel::dataReceived, [&](const QByteArray& data) { output += data; });
    QObject::connect(shell, &SshChannel::closed, [&] { closed = true; });
    // The command goes out only once the shell is open. The added "exit" ends the shell, which
    // brings the closed signal that the wait below looks for; if that takes over 20 seconds, the
    // output so far is returned.
    QObject::connect(shell, &SshChannel::opened, [&] { shell->write(command + "; exit\n"); });
    waitUntil([&] { return closed; }, 20000);
    return QString::fromUtf8(output);
}

} // namespace

TEST(SshAgent, AKeyOnlyTheAgentHoldsLogsInBeforeAnyPrompt)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    SshAgentProcess agent;
    ORVANE_START_AGENT(agent);
    ASSERT_TRUE(agent.add(SshTestUser::get().keyEd25519));
    QTemporaryDir dir;

    SshConnectOptions options = agentOptions(peer, dir, agent.socket());
    options.target.credentials.keyboardInteractive = true;  // the server offers it; the agent comes first
    SshClient client;
    int prompts = 0;
    QObject::connect(&client, &SshClient::promptRequested, &client, [&](SshPromptRequest* r) {
        ++prompts;
        // If a prompt did come, declining lets the attempt go on instead of waiting for an answer,
        // and the count below then fails the test.
        r->decline();
    });
    SshError error;
    ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(execAndWait(client, "whoami").output, SshTestUser::get().name.toUtf8() + "\n");
    // A signature made by the agent is an ordinary public-key login to sshd. As the options hold
    // no key, this line can only come from the agent's.
    EXPECT_TRUE(logShows(peer, QStringLiteral("Accepted publickey")));
}

TEST(SshAgent, AnAgentWithoutTheKeyOrNoAgentAtAllFallsThroughToTheOtherMethods)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    // An agent that holds only a key the server does not know.
    QTemporaryDir keys;
    const QString stranger = keys.filePath(QStringLiteral("stranger"));
    QProcess keygen;
    // -N "" gives the key an empty pass phrase, so neither ssh-keygen nor the later ssh-add has to
    // ask for one.
    keygen.start(QStringLiteral("ssh-keygen"), {"-q", "-N", "", "-t", "ed25519", "-f", stranger});
    ASSERT_TRUE(keygen.waitForFinished(30000) && keygen.exitCode() == 0);
    SshAgentProcess strangerAgent;
    ORVANE_START_AGENT(strangerAgent);
    ASSERT_TRUE(strangerAgent.add(stranger));

    // The first socket leads to an agent whose key the server rejects, the second is a path where
    // no socket exists.
    for (const QString& socket : {strangerAgent.socket(), keys.filePath(QStringLiteral("no-agent-here.sock"))}) {
        SCOPED_TRACE(socket.toStdString());
        QTemporaryDir dir;
        SshConnectOptions options = agentOptions(peer, dir, socket);
        SshClient denied;
        SshError error;
        // With no other credential the attempt has to fail, and as Authentication in both cases: a
        // missing agent is not reported as a Socket error.
        EXPECT_FALSE(connectAndWait(denied, options, &error));
        EXPECT_EQ(error.kind, SshError::Kind::Authentication) << error.message.toStdString();

        // Only the password is added, so a login now shows that the useless agent did not end the
        // attempt before the next method had its turn.
        options.target.credentials.password = SshTestUser::get().password;
        SshClient withPassword;
        EXPECT_TRUE(connectAndWait(withPassword, options, &error)) << error.message.toStdString();
    }
}

TEST(SshAgent, TheAgentIsForwardedToTheShellOnlyWhenAsked)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    SshAgentProcess agent;
    ORVANE_START_AGENT(agent);
    const QString key = SshTestUser::get().keyEd25519;
    ASSERT_TRUE(agent.add(key));
    const QString fingerprint = fingerprintOf(key + QStringLiteral(".pub"));
    // An empty fingerprint would be found in any output, and the checks below would mean nothing,
    // so the prefix is tested first.
    ASSERT_TRUE(fingerprint.startsWith(QStringLiteral("SHA256:")));

    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forwarded" : "not forwarded");
        QTemporaryDir dir;
        SshConnectOptions options = agentOptions(peer, dir, agent.socket());
        // The login uses the agent in both passes; this flag decides only whether the shell on the
        // host can reach it.
        options.target.credentials.forwardAgent = forward;
        SshClient client;
        SshError error;
        ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
        // Twice: each request is a channel of its own to the agent.
        const QString output = shellOutput(client, "ssh-add -l; ssh-add -l; echo status=$?");
        if (forward) {
            // `ssh-add -l` prints one line per key and the agent holds one key, so two calls show
            // the fingerprint twice. A terminal may echo the typed line as well, but that holds
            // "status=$?", never "status=0".
            EXPECT_EQ(output.count(fingerprint), 2) << output.toStdString();
            EXPECT_TRUE(output.contains(QStringLiteral("status=0"))) << output.toStdString();
        } else {
            EXPECT_FALSE(output.contains(fingerprint)) << output.toStdString();
            // ssh-add exits with 2 when it cannot contact an agent. $? is the status of the second
            // call.
            EXPECT_TRUE(output.contains(QStringLiteral("status=2"))) << output.toStdString();
        }
    }
}

// A host already in the user's OpenSSH known_hosts is not asked about, in
// each form OpenSSH writes; the file is never changed; a different key
// recorded there, or a revoked one, refuses the connection.
TEST(SshKnownHosts, KeysTheUserTrustsInOpenSshAreTrustedWithoutAQuestion)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    const QList<QByteArray> hostKey = readFile(peer.hostKeyPublicPath()).simplified().split(' ');
    ASSERT_GE(hostKey.size(), 2);
    const QByteArray type = hostKey.at(0);
    const QByteArray blob = hostKey.at(1);
    const QByteArray pattern = "[127.0.0.1]:" + QByteArray::number(peer.port());
    const QByteArray salt = QByteArray("0123456789abcdefghij");
    // The hashed form is "|1|salt|hash", both parts in base64, where the hash is an HMAC-SHA1 of
    // the bracketed name with the salt as its key. The 20 bytes of salt match the length of a
    // SHA-1 digest.
    const QByteArray hashed = "|1|" + salt.toBase64() + '|'
        + QMessageAuthenticationCode::hash(pattern, salt, QCryptographicHash::Sha1).toBase64();
    QTemporaryDir otherKey;
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"), {"-q", "-N", "", "-t", "ed25519", "-f", otherKey.filePath("k")});
    ASSERT_TRUE(keygen.waitForFinished(30000) && keygen.exitCode() == 0);
    const QByteArray otherBlob = readFile(otherKey.filePath("k.pub")).simplified().split(' ').value(1);

    struct Case {
        const char* name;
        QByteArray userFile;
        bool connects;
        const char* error;
    };
    // The revoked case lists the same key twice, first as trusted for this host and then as
    // revoked for "*": the revocation has to win although the trusting line comes first.
    const Case cases[] = {
        {"plain [host]:port", pattern + ' ' + type + ' ' + blob + '\n', true, nullptr},
        {"among other names, with a comment", "# mine\ndesk.invalid,127.0.0.91," + pattern + ' ' + type + ' ' + blob + " me@desk\n", true, nullptr},
        {"hashed", hashed + ' ' + type + ' ' + blob + '\n', true, nullptr},
        {"another key for the host", pattern + " ssh-ed25519 " + otherBlob + '\n', false, "has changed"},
        {"revoked", pattern + ' ' + type + ' ' + blob + "\n@revoked * " + type + ' ' + blob + '\n', false, "revoked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString userFile = dir.filePath(QStringLiteral("home/.ssh/known_hosts"));
        // QFile creates the file but not its folders, so home/.ssh has to exist before the open.
        QDir().mkpath(QFileInfo(userFile).absolutePath());
        QFile f(userFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.userFile);
        f.close();
        SshConnectOptions options = passwordOptions(peer, dir.filePath(QStringLiteral("orvane/known_hosts")));
        // Replaces the AcceptNew of passwordOptions, which would let an unknown key in silently.
        // With Ask, a key not found in the user's file would raise a question, and the handler
        // would reject it.
        options.hostKeyPolicy = SshHostKeyPolicy::Ask;
        options.trustedKnownHostsPaths = {userFile};
        SshClient client;
        int questions = 0;
        QObject::connect(&client, &SshClient::hostKeyQuestion, &client, [&](SshHostKeyQuestion* q) {
            ++questions;
            q->reject();
        });
        SshError error;
        EXPECT_EQ(connectAndWait(client, options, &error), c.connects) << error.message.toStdString();
        // Holds for the refused cases too: a changed or revoked key ends the attempt without
        // offering the user a choice.
        EXPECT_EQ(questions, 0);
        if (c.error) {
            EXPECT_TRUE(error.message.contains(QLatin1String(c.error))) << error.message.toStdString();
        }
        EXPECT_EQ(readFile(userFile), c.userFile);  // read, never written
        // The client's own file does not come into being: a key trusted through the user's file is
        // not copied over, and a refused one is not recorded.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("orvane/known_hosts"))));
    }
}
