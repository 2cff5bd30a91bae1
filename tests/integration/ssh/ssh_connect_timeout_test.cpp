// The time limit of a connection attempt: hosts that take the TCP connection
// and never speak SSH, at each place of a chain, and questions to the user
// that may take longer than the limit.
#include "ssh_test_support.h"

#include "platform/ssh/ssh_host_key_question.h"
#include "platform/ssh/ssh_prompt_request.h"
#include "support/silent_listener.h"
#include "support/stalling_relay.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvane::platform;
using namespace orvane::test;

namespace {

// Points an SSH client with a limit of one second at servers that stall at different stages, and
// checks which error it reports and where in the chain it places it. Silent listeners stall before
// the greeting, a small TCP server stalls just after it, and a relay stalls once the login is
// done. The question test instead delays the user's answers beyond the limit and expects success.
// Clients and the in-process servers depend on the event loop, which the waiting helpers keep
// running, so signals are connected before connectAndWait() is called.
SshEndpoint silentEndpoint(const SilentListener& silent)
{
    SshEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = silent.port();
    endpoint.credentials.user = QStringLiteral("nobody");
    return endpoint;
}

} // namespace

TEST(SshConnectTimeout, ASilentHostFailsTheAttemptAsATimeoutNamingItsPlaceInTheChain)
{
    SshPeer hop;
    SshPeer target;
    ORVANE_START_PEER(hop);
    ORVANE_START_PEER(target);
    SilentListener silent;
    ASSERT_TRUE(silent.listening());
    const QString address = QStringLiteral("127.0.0.1:%1").arg(silent.port());
    struct Case {
        const char* name;
        QList<SshEndpoint> jumps;
        SshEndpoint target;
        // 0 stands for the target and 1 for the first jump host, as in SshError::hop.
        int hop;
        QString message;
        QStringList events;
    };
    // The third case puts a working jump host before the silent target, so its message must start
    // with the plain address, without the "Jump host" prefix.
    const Case cases[] = {
        {"silent target", {}, silentEndpoint(silent), 0,
         QStringLiteral("%1 did not complete the SSH handshake within 1 s").arg(address), {}},
        {"silent first jump host", {silentEndpoint(silent)}, passwordEndpoint(target), 1,
         QStringLiteral("Jump host 1 (%1) did not complete the SSH handshake within 1 s").arg(address),
         {"connecting 1"}},
        {"silent target behind a jump host", {passwordEndpoint(hop)}, silentEndpoint(silent), 0,
         QStringLiteral("%1 did not complete the SSH handshake within 1 s").arg(address),
         {"connecting 1", "connected 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps host keys recorded by one case out of the next.
        QTemporaryDir dir;
        SshConnectOptions options;
        options.knownHostsPath = dir.filePath("known_hosts");
        options.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
        options.connectTimeoutSeconds = 1;
        options.jumpHosts = c.jumps;
        options.target = c.target;
        // One listener serves all the cases and its count keeps growing, so each case compares
        // with the count at its own start.
        const int acceptedBefore = silent.accepted();
        SshClient client;
        QStringList events;
        QObject::connect(&client, &SshClient::hopConnecting, &client, [&](int n) { events << QStringLiteral("connecting %1").arg(n); });
        QObject::connect(&client, &SshClient::hopConnected, &client, [&](int n) { events << QStringLiteral("connected %1").arg(n); });
        // No expected list contains this event, so it must not fire while the target stays silent,
        // even after the jump host has connected.
        QObject::connect(&client, &SshClient::targetConnecting, &client, [&] { events << QStringLiteral("target"); });
        SshError error;
        EXPECT_FALSE(connectAndWait(client, options, &error));
        EXPECT_EQ(error.kind, SshError::Kind::Timeout) << error.message.toStdString();
        EXPECT_EQ(error.hop, c.hop);
        EXPECT_TRUE(error.message.startsWith(c.message)) << error.message.toStdString();
        EXPECT_EQ(events, c.events);
        EXPECT_GT(silent.accepted(), acceptedBefore) << "the silent host was reached";
        EXPECT_TRUE(client.isClosed());
    }
}

// The clock stops while the user reads a host key or answers a prompt, and
// starts again from zero after the answer.
TEST(SshConnectTimeout, QuestionsToTheUserMayTakeLongerThanTheLimit)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshConnectOptions options = passwordOptions(peer, dir.filePath("known_hosts"));
    options.hostKeyPolicy = SshHostKeyPolicy::Ask;
    options.target.credentials.keyboardInteractive = true;
    // No stored password, so the user is asked.
    options.target.credentials.password.clear();
    options.connectTimeoutSeconds = 1;
    // Each of the two answers takes 2.5 s against a limit of 1 s, so the attempt would fail if the
    // clock ran on during either one.
    const int slowAnswerMs = 2500;
    SshClient client;
    int questions = 0;
    QObject::connect(&client, &SshClient::hostKeyQuestion, &client, [&](SshHostKeyQuestion* question) {
        ++questions;
        // The timer lets the handler return at once, and with the question as context it does not
        // fire if the question is destroyed first.
        QTimer::singleShot(slowAnswerMs, question, [question] { question->accept(); });
    });
    QObject::connect(&client, &SshClient::promptRequested, &client, [&](SshPromptRequest* request) {
        ++questions;
        QTimer::singleShot(slowAnswerMs, request, [request] {
            // One answer is needed for each prompt, so the password is repeated as often as the
            // server asks.
            request->answer(QStringList(request->info().prompts.size(), SshTestUser::get().password));
        });
    });
    SshError error;
    ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
    // Exactly one host key question and one login prompt; a second round of either would raise the
    // count.
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(logShows(peer, QStringLiteral("Accepted keyboard-interactive/pam")));
}

// A server that sends its greeting and then nothing is not called silent.
TEST(SshConnectTimeout, AServerThatStopsAfterItsGreetingIsNamedAsSuch)
{
    QTcpServer server;
    // Port 0 lets the system choose a free port, which is read back below for the target.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // The accepted socket belongs to the server object, so it stays open after the greeting and
    // the client sees silence rather than a disconnect.
    QObject::connect(&server, &QTcpServer::newConnection, &server,
                     [&server] { server.nextPendingConnection()->write("SSH-2.0-Stalls_1.0\r\n"); });
    QTemporaryDir dir;
    SshConnectOptions options;
    options.knownHostsPath = dir.filePath("known_hosts");
    options.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
    options.connectTimeoutSeconds = 1;
    options.target.host = QStringLiteral("127.0.0.1");
    options.target.port = server.serverPort();
    options.target.credentials.user = QStringLiteral("nobody");
    SshClient client;
    SshError error;
    EXPECT_FALSE(connectAndWait(client, options, &error));
    EXPECT_EQ(error.kind, SshError::Kind::Timeout);
    EXPECT_TRUE(error.message.contains(QStringLiteral("sent its SSH greeting but did not complete the handshake within 1 s")))
        << error.message.toStdString();
}

// A host that stops answering once logged in (a relay that goes on taking
// bytes and passes none back): the command's channel fails within the limit
// instead of waiting for ever.
TEST(SshConnectTimeout, AHostThatStopsAnsweringAfterTheLogInFailsTheCommandWithinTheLimit)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    StallingRelay relay(peer.port());
    ASSERT_TRUE(relay.listening());
    QTemporaryDir dir;
    SshConnectOptions options = passwordOptions(peer, dir.filePath("known_hosts"));
    // The login goes through the relay, which can then cut off the answers while the TCP
    // connection stays up.
    options.target.port = relay.port();
    options.connectTimeoutSeconds = 1;
    SshClient client;
    SshError error;
    ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
    // Shows that commands pass through the relay, so the failure below comes from the stall.
    EXPECT_EQ(execAndWait(client, "echo through").output, "through\n");

    relay.stall();
    const SshExecResult stalled = execAndWait(client, "echo never");
    EXPECT_FALSE(stalled.ok());
    // The limit set for connecting also covers the start of a command, and the message gives the
    // same 1 s.
    EXPECT_EQ(stalled.error, QStringLiteral("The host did not start the command within 1 s")) << stalled.error.toStdString();
}
