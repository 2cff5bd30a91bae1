// Logging in to a real sshd: each method of the engine's order, and the failures.
#include "ssh_test_support.h"

#include "platform/ssh/ssh_algorithms.h"
#include "platform/ssh/ssh_prompt_request.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvane::platform;
using namespace orvane::test;

namespace {

// A key as a user may have pasted it: Windows line ends, blank lines around.
QByteArray pastedOnWindows(QByteArray text)
{
    // Expects bare line feeds: "a\nb" becomes "a\r\nb", while text that already had Windows line
    // ends would come out with "\r\r\n".
    text.replace("\n", "\r\n");
    return "\r\n  \r\n" + text + "\r\n\r\n  ";
}

// Options for a user of a server on `port` that is not an SSH server.
SshConnectOptions strangerAt(quint16 port, const QTemporaryDir& dir)
{
    // No password, key or host key policy is set: the tests that use these options expect the
    // attempt to end before a login is reached.
    SshConnectOptions options;
    options.target.host = QStringLiteral("127.0.0.1");
    options.target.port = port;
    options.target.credentials.user = QStringLiteral("nobody");
    // The path lies inside the caller's temporary folder, which is removed with `dir`, so `dir`
    // has to outlive the connection attempt.
    options.knownHostsPath = dir.filePath("known_hosts");
    return options;
}

} // namespace

TEST(SshLogin, PasswordLoginRunsACommandWithItsOutputAndExitStatus)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshClient client;
    SshError error;
    ASSERT_TRUE(connectAndWait(client, passwordOptions(peer, dir.filePath("known_hosts")), &error))
        << error.message.toStdString();

    // One command checks three things: whoami shows which user the server logged in, the text on
    // stderr must stay out of `output`, and the exit status has to come through as it is.
    const SshExecResult result = execAndWait(client, "echo out-$(whoami); echo noise >&2; exit 7");
    // ok() is about the run and not the command's verdict: it holds here although the command
    // exits with 7.
    EXPECT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.output, "out-" + SshTestUser::get().name.toUtf8() + "\n");
    EXPECT_EQ(result.exitStatus, 7);
    // The server lists ChaCha20 first; our preference decides, AES-GCM where the CPU has AES.
    if (SshAlgorithms::cpuHasAes()) {
        EXPECT_TRUE(logShows(peer, QStringLiteral("client->server cipher: aes128-gcm@openssh.com")));
    }
}

TEST(SshLogin, EveryKindOfStoredKeyLogsIn)
{
    // One sshd and one known_hosts file serve all the cases, so the log check at the end covers
    // every login made here.
    SshPeer peer;
    ORVANE_START_PEER(peer);
    const SshTestUser& user = SshTestUser::get();
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString file;
        QByteArray passphrase;
        bool pasted;
    };
    // The second and third case use the same key and pass phrase and differ only in the pasting,
    // so a failure of the third alone points at the handling of line ends and blanks.
    const Case cases[] = {
        {"ed25519 (OpenSSH format)", user.keyEd25519, {}, false},
        {"ed25519 with pass phrase", user.keyEd25519Passphrase, user.passphrase.toUtf8(), false},
        {"ed25519 with pass phrase, pasted on Windows", user.keyEd25519Passphrase, user.passphrase.toUtf8(), true},
        {"RSA in PEM format", user.keyRsaPem, {}, false},
        {"ECDSA (OpenSSH format)", user.keyEcdsa, {}, false},
    };
    for (const Case& c : cases) {
        // The trace names the case in a failure message. It matters because a failed ASSERT inside
        // the loop leaves the whole test, and the cases after it do not run.
        SCOPED_TRACE(c.name);
        SshConnectOptions options;
        options.knownHostsPath = dir.filePath("known_hosts");
        options.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
        options.target = keyEndpoint(peer, c.file, c.passphrase);
        // keyEndpoint has already filled in one key. Only its text is replaced here, so the pass
        // phrase set with it stays in place.
        if (c.pasted)
            options.target.credentials.keys.first().text = pastedOnWindows(readFile(c.file));
        SshClient client;
        SshError error;
        ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
        EXPECT_EQ(execAndWait(client, "whoami").output, user.name.toUtf8() + "\n");
    }
    // Only public-key logins happened: no password went to the server.
    EXPECT_FALSE(peer.readLog().contains("Accepted password"));
}

TEST(SshLogin, AMissingOrWrongPassPhraseIsAskedForAgainUntilItOpensTheKey)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    const SshTestUser& user = SshTestUser::get();
    struct Case {
        const char* name;
        QByteArray stored;
        QStringList typed;  // answers given in turn; the last one opens the key
    };
    // The stored pass phrase decides whether the first question is a retry. With "missing" nothing
    // was tried yet, so round 0 is a first question; with "wrong" the stored one has already
    // failed, so round 0 counts as a retry.
    const Case cases[] = {
        {"missing", {}, {user.passphrase}},
        {"wrong", "not the pass phrase", {user.passphrase}},
        {"wrong, then wrong again", "not the pass phrase", {QStringLiteral("nor this"), user.passphrase}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case means that each login meets an unknown host key, which
        // AcceptNew takes without a question. The prompts counted below are then about the key
        // alone.
        QTemporaryDir dir;
        SshConnectOptions options;
        options.knownHostsPath = dir.filePath("known_hosts");
        options.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
        options.target = keyEndpoint(peer, user.keyEd25519Passphrase, c.stored);
        SshClient client;
        QList<SshPromptInfo> rounds;
        // The round is recorded before it is answered, so size() - 1 is its own index: the first
        // question gets typed[0], the second typed[1]. A question too many gets an empty string
        // from value(), and the count below then fails.
        QObject::connect(&client, &SshClient::promptRequested, &client, [&](SshPromptRequest* request) {
            rounds.append(request->info());
            request->answer({c.typed.value(rounds.size() - 1)});
        });
        SshError error;
        ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
        // As many questions as typed answers, no more and no fewer: two for "wrong, then wrong
        // again", one for the others.
        ASSERT_EQ(rounds.size(), c.typed.size());
        for (qsizetype i = 0; i < rounds.size(); ++i) {
            EXPECT_EQ(rounds.at(i).purpose, SshPromptInfo::Purpose::KeyPassphrase);
            EXPECT_EQ(rounds.at(i).prompts.size(), 1);
            // Asked again only because the one before was wrong.
            EXPECT_EQ(rounds.at(i).retry, i > 0 || !c.stored.isEmpty()) << i;
        }
        EXPECT_EQ(execAndWait(client, "whoami").output, user.name.toUtf8() + "\n");
    }
    EXPECT_TRUE(logShows(peer, QStringLiteral("Accepted publickey")));
}

TEST(SshLogin, AKeyThatIsNoKeyIsAClearErrorBeforeAnyConnection)
{
    SshConnectOptions options;
    options.knownHostsPath = QStringLiteral("/nonexistent/known_hosts");
    options.target.host = QStringLiteral("127.0.0.1");
    options.target.port = 1;  // never reached: the key fails first
    options.target.credentials.user = QStringLiteral("nobody");
    // The text has the BEGIN and END lines of a key file but names no known key type, so it is the
    // format check that has to turn it down.
    options.target.credentials.keys.append(SshCredentials::PrivateKey{"-----BEGIN SOMETHING-----\nabc\n-----END SOMETHING-----\n", {}});
    SshClient client;
    SshError error;
    EXPECT_FALSE(connectAndWait(client, options, &error));
    // This kind proves the order: had the engine connected first, port 1 would have given a Socket
    // error instead.
    EXPECT_EQ(error.kind, SshError::Kind::Other);
    EXPECT_TRUE(error.message.contains(QLatin1String("not in OpenSSH or PEM format"))) << error.message.toStdString();
}

TEST(SshLogin, AStoredPasswordAnswersTheServersPasswordQuestionBeforeAnyoneIsAsked)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshConnectOptions options = passwordOptions(peer, dir.filePath("known_hosts"));
    // passwordOptions leaves this method off, so without this line the server's question would not
    // come up at all.
    options.target.credentials.keyboardInteractive = true;  // the window's sessions offer it
    SshClient client;
    int rounds = 0;
    // No question is expected. One that comes is counted and cancelled, so that the attempt ends
    // instead of waiting for an answer nobody gives.
    QObject::connect(&client, &SshClient::promptRequested, &client, [&](SshPromptRequest* request) {
        ++rounds;
        request->cancel();
    });
    SshError error;
    ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
    EXPECT_EQ(rounds, 0);
    EXPECT_TRUE(logShows(peer, QStringLiteral("Accepted keyboard-interactive/pam")));
    // The peer was started for this test, so its whole log belongs to this one login, and a
    // refused try by either method would show in it.
    EXPECT_FALSE(peer.readLog().contains(QLatin1String("Failed keyboard-interactive")));
    EXPECT_FALSE(peer.readLog().contains(QLatin1String("Failed password")));
}

TEST(SshLogin, AStoredKeyIsTriedBeforeKeyboardInteractive)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshConnectOptions options;
    options.knownHostsPath = dir.filePath("known_hosts");
    options.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
    // The key has no pass phrase, so a prompt could only come from keyboard-interactive, and a
    // count of zero shows that the key was enough.
    options.target = keyEndpoint(peer, SshTestUser::get().keyEd25519);
    options.target.credentials.keyboardInteractive = true;
    SshClient client;
    int rounds = 0;
    QObject::connect(&client, &SshClient::promptRequested, &client, [&](SshPromptRequest* request) {
        ++rounds;
        request->cancel();
    });
    SshError error;
    ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
    EXPECT_EQ(rounds, 0);
    EXPECT_TRUE(logShows(peer, QStringLiteral("Accepted publickey")));
}

TEST(SshLogin, ARefusedStoredPasswordAsksTheUserWhoseAnswerOrCancelDecides)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    enum class Reply { Right, Cancel, Decline };
    for (const Reply reply : {Reply::Right, Reply::Cancel, Reply::Decline}) {
        SCOPED_TRACE(int(reply));
        QTemporaryDir dir;
        SshConnectOptions options = passwordOptions(peer, dir.filePath("known_hosts"));
        options.target.credentials.keyboardInteractive = true;
        // Replaces the valid password from passwordOptions, so the server refuses the stored one
        // and the user has to be asked.
        options.target.credentials.password = QStringLiteral("an old password");
        SshClient client;
        QList<SshPromptInfo> rounds;
        QObject::connect(&client, &SshClient::promptRequested, &client, [&](SshPromptRequest* request) {
            rounds.append(request->info());
            if (reply == Reply::Right)
                request->answer({SshTestUser::get().password});
            else if (reply == Reply::Cancel)
                request->cancel();
            else
                request->decline();
        });
        // The same sshd serves all three replies, so its log still holds the lines of earlier
        // rounds. The size before connecting marks where this round begins.
        const qsizetype logBefore = peer.readLog().size();
        SshError error;
        const bool connected = connectAndWait(client, options, &error);
        ASSERT_EQ(rounds.size(), 1);
        // Tells the server's own question apart from one for a key's pass phrase, which has the
        // purpose KeyPassphrase.
        EXPECT_EQ(rounds.first().purpose, SshPromptInfo::Purpose::Server);
        // The first letter is left out so that both "Password" and "password" match.
        EXPECT_TRUE(rounds.first().prompts.first().text.contains(QLatin1String("assword")));
        if (reply == Reply::Right) {
            EXPECT_TRUE(connected) << error.message.toStdString();
            EXPECT_TRUE(logShows(peer, QStringLiteral("Accepted keyboard-interactive/pam")));
            // The checks below are for attempts that end without a login.
            continue;
        }
        EXPECT_FALSE(connected);
        // Cancel and Decline both end without a connection but are reported differently: Cancel as
        // an attempt the user broke off, Decline as a login that failed.
        if (reply == Reply::Cancel) {
            EXPECT_EQ(error.kind, SshError::Kind::Other);
            EXPECT_TRUE(error.message.contains(QLatin1String("cancelled"))) << error.message.toStdString();
        } else {
            EXPECT_EQ(error.kind, SshError::Kind::Authentication);
        }
        // The refused password went to the server once only: not the same
        // password again by the password method, and after Cancel nothing
        // more (an empty answer would count as another failed log-in).
        QTest::qWait(500);
        // That a line is missing cannot be waited for, so the half second above gives sshd time to
        // write late ones. mid() then drops what earlier rounds logged.
        const QString log = peer.readLog().mid(logBefore);
        EXPECT_FALSE(log.contains(QLatin1String("Failed password"))) << log.toStdString();
        if (reply == Reply::Cancel) {
            // The one failure is the stored password, given as the answer to the server's
            // question. A second would mean that Cancel had sent an answer as well.
            EXPECT_EQ(log.count(QLatin1String("Failed keyboard-interactive/pam")), 1) << log.toStdString();
        }
    }
}

TEST(SshLogin, AWrongPasswordFailsWithAllMethodsRejected)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshConnectOptions options = passwordOptions(peer, dir.filePath("known_hosts"));
    // Keyboard-interactive stays off here, so the refused password is the only thing to try and no
    // prompt handler is needed.
    options.target.credentials.password = QStringLiteral("certainly-not-it");
    SshClient client;
    SshError error;
    EXPECT_FALSE(connectAndWait(client, options, &error));
    EXPECT_EQ(error.kind, SshError::Kind::Authentication);
    EXPECT_EQ(error.message, QStringLiteral("All authentication methods failed"));
    EXPECT_TRUE(client.isClosed());
}

TEST(SshLogin, AClosedPortIsASocketError)
{
    int port = 0;
    {
        // Listening on port 0 lets the system pick a free port. The probe closes at the end of
        // this block, so by the time the client connects nothing listens there.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QTemporaryDir dir;
    SshClient client;
    SshError error;
    EXPECT_FALSE(connectAndWait(client, strangerAt(quint16(port), dir), &error));
    EXPECT_EQ(error.kind, SshError::Kind::Socket);
    // The reason comes from the system as "Connection refused" or similar, so only the telling
    // word is compared, in any case.
    EXPECT_TRUE(error.message.contains(QLatin1String("refused"), Qt::CaseInsensitive)) << error.message.toStdString();
}

TEST(SshLogin, GarbageInsteadOfABannerFailsPromptly)
{
    // Bytes without a line end (a binary service), and a text service that
    // answers with lines that are no SSH banner and hangs up.
    QByteArray binary(1024, '\0');
    // Setting the top bit keeps every byte at 0x80 or above, so no '\n' (0x0A) can occur. The
    // first bytes are 0x80, 0xA5 and 0xCA, and as 37 is odd, all 128 values come up before the
    // pattern repeats.
    for (qsizetype i = 0; i < binary.size(); ++i)
        binary[i] = char(0x80 | (i * 37 % 128));
    // The greeting with a NUL is built with an explicit length, because a QByteArray made from the
    // bare literal would stop at the NUL.
    const QList<QPair<const char*, QByteArray>> cases = {
        {"binary", binary},
        {"text, then closed", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"},
        {"a greeting holding a NUL, then closed", QByteArray("SSH-2.0-Open\0SSH\r\n", 19)},
    };
    for (const auto& [name, garbage] : cases) {
        SCOPED_TRACE(name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        // Follows from the data: the binary block has no line end, so its socket stays open and
        // the client must give up by itself. The two texts have one, and their server hangs up.
        const bool hangUp = garbage.contains('\n');
        // The server lives on this thread, so the handler runs only while connectAndWait lets
        // events through.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, garbage, hangUp] {
            QTcpSocket* socket = server.nextPendingConnection();
            socket->write(garbage);
            // disconnectFromHost first sends what write() has queued, so the client gets the whole
            // text before the close.
            if (hangUp)
                socket->disconnectFromHost();
        });
        QTemporaryDir dir;
        SshClient client;
        SshError error;
        EXPECT_FALSE(connectAndWait(client, strangerAt(server.serverPort(), dir), &error));
        EXPECT_NE(error.kind, SshError::Kind::None);
        // The exact kind and text may differ between the cases. What counts is that the client saw
        // the bad data and did not just run out of time.
        EXPECT_NE(error.message, QStringLiteral("timed out"));
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST(SshLogin, AnAttemptThatIsClosedFailsAsCancelled)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshClient client;
    bool failed = false;
    SshError error;
    // Connected before the attempt starts, so the failure is caught however early it comes. The
    // error is copied because the reference is valid only during the call.
    QObject::connect(&client, &SshClient::failed, &client, [&](const SshError& e) {
        failed = true;
        error = e;
    });
    client.connectToHost(passwordOptions(peer, dir.filePath("known_hosts")));
    // Follows connectToHost directly, with no wait between them, so the attempt is closed while
    // still under way.
    client.close();
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    EXPECT_TRUE(error.message.contains(QLatin1String("cancelled")));
}
