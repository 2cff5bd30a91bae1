// A connection's life against real sshd instances: jump chains, the shell, a
// crashed host.
#include "ssh_test_support.h"

#include "platform/ssh/ssh_shell.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvane::platform;
using namespace orvane::test;

namespace {

// True when `log` shows a direct-tcpip channel opened to `port`.
bool forwardedTo(const QString& log, int port)
{
    return log.contains(QRegularExpression(QStringLiteral("request_direct_tcpip: .*target 127\\.0\\.0\\.1 port %1\\b").arg(port)));
}

} // namespace

TEST(SshConnection, ATwoHopChainReachesTheTargetThroughEachHopWithItsOwnCredentials)
{
    SshPeer first;
    SshPeer second;
    SshPeer target;
    ORVANE_START_PEER(first);
    ORVANE_START_PEER(second);
    ORVANE_START_PEER(target);
    const SshTestUser& user = SshTestUser::get();
    QTemporaryDir dir;
    SshConnectOptions options;
    options.knownHostsPath = dir.filePath("known_hosts");
    options.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
    options.jumpHosts = {passwordEndpoint(first), keyEndpoint(second, user.keyEd25519)};
    options.target = keyEndpoint(target, user.keyRsaPem);

    SshClient client;
    QStringList events;
    QObject::connect(&client, &SshClient::hopConnecting, &client, [&](int hop) { events << QStringLiteral("connecting %1").arg(hop); });
    QObject::connect(&client, &SshClient::hopConnected, &client, [&](int hop) { events << QStringLiteral("connected %1").arg(hop); });
    QObject::connect(&client, &SshClient::targetConnecting, &client, [&] { events << QStringLiteral("target"); });
    SshError error;
    ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
    EXPECT_EQ(events, QStringList({"connecting 1", "connected 1", "connecting 2", "connected 2", "target"}));
    EXPECT_EQ(execAndWait(client, "echo through").output, "through\n");

    // Each hop carried the next one; the target saw only the last hop.
    EXPECT_TRUE(logShows(first, QStringLiteral("request_direct_tcpip")));
    EXPECT_TRUE(logShows(second, QStringLiteral("request_direct_tcpip")));
    EXPECT_TRUE(forwardedTo(first.readLog(), second.port())) << first.readLog().toStdString();
    EXPECT_TRUE(forwardedTo(second.readLog(), target.port()));
    EXPECT_FALSE(forwardedTo(first.readLog(), target.port()));
    EXPECT_TRUE(logShows(first, QStringLiteral("Accepted password")));
    EXPECT_TRUE(logShows(second, QStringLiteral("Accepted publickey")));
    EXPECT_TRUE(logShows(target, QStringLiteral("Accepted publickey")));
    // Every hop's key was recorded under its own address.
    const QByteArray knownHosts = readFile(options.knownHostsPath);
    for (const SshPeer* peer : {&first, &second, &target})
        EXPECT_TRUE(knownHosts.contains(QStringLiteral("[127.0.0.1]:%1 ").arg(peer->port()).toUtf8()));
}

TEST(SshConnection, AJumpHostThatRefusesTheLoginFailsTheAttemptAsAnAuthenticationFailure)
{
    SshPeer first;
    SshPeer target;
    ORVANE_START_PEER(first);
    ORVANE_START_PEER(target);
    QTemporaryDir dir;
    SshConnectOptions options = passwordOptions(target, dir.filePath("known_hosts"));
    SshEndpoint hop = passwordEndpoint(first);
    hop.credentials.password = QStringLiteral("wrong");
    options.jumpHosts = {hop};
    SshClient client;
    SshError error;
    EXPECT_FALSE(connectAndWait(client, options, &error));
    EXPECT_EQ(error.kind, SshError::Kind::Authentication);
    EXPECT_EQ(error.hop, 1);
    EXPECT_FALSE(target.readLog().contains("Accepted"));
}

TEST(SshConnection, TheShellRunsOnAPseudoTerminalThatFollowsResizes)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshClient client;
    ASSERT_TRUE(connectAndWait(client, passwordOptions(peer, dir.filePath("known_hosts"))));
    SshShell* shell = client.openShell("xterm-256color", 80, 24);
    QByteArray output;
    bool closed = false;
    QObject::connect(shell, &SshChannel::dataReceived, shell, [&](const QByteArray& data) { output += data; });
    QObject::connect(shell, &SshChannel::closed, shell, [&] { closed = true; });

    shell->write("echo term=$TERM; stty size\n");
    EXPECT_TRUE(waitUntil([&] { return output.contains("term=xterm-256color") && output.contains("24 80"); }))
        << output.toStdString();
    shell->resize(100, 30);
    shell->write("stty size\n");
    EXPECT_TRUE(waitUntil([&] { return output.contains("30 100"); })) << output.toStdString();
    shell->write("exit 3\n");
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_EQ(shell->exitStatus(), 3);
    EXPECT_FALSE(client.isClosed());
}

TEST(SshConnection, AKilledServerClosesTheConnectionWithinAboutASecond)
{
    for (const bool throughJumpHost : {false, true}) {
        SCOPED_TRACE(throughJumpHost ? "through a jump host" : "direct");
        SshPeer hop;
        SshPeer peer;
        ORVANE_START_PEER(peer);
        QTemporaryDir dir;
        SshConnectOptions options = passwordOptions(peer, dir.filePath("known_hosts"));
        if (throughJumpHost) {
            ORVANE_START_PEER(hop);
            options.jumpHosts = {passwordEndpoint(hop)};
        }
        SshClient client;
        ASSERT_TRUE(connectAndWait(client, options));
        SshShell* shell = client.openShell("xterm-256color", 80, 24);
        bool shellClosed = false;
        QObject::connect(shell, &SshChannel::closed, shell, [&] { shellClosed = true; });
        ASSERT_TRUE(waitUntil([&] { return shell->state() == SshChannel::State::Open; }));

        bool closed = false;
        QObject::connect(&client, &SshClient::closed, &client, [&] { closed = true; });
        // The target crashes; on the chained case, so does the jump host's session to it.
        peer.kill();
        EXPECT_TRUE(waitUntil([&] { return closed; }, 3000));
        EXPECT_TRUE(client.isClosed());
        EXPECT_TRUE(shellClosed);
    }
}

// A process that exits with a connection open, without destroying its client
// (the desktop connection broke, or the client is held by an object that is
// destroyed only after the exit handlers): the connection ends before
// OpenSSL's exit handler, so nothing uses OpenSSL after it has gone. The
// child is a fork of this test; its client is destroyed by a static that
// outlives OpenSSL's exit handler.
TEST(SshConnection, ExitingWithAConnectionOpenEndsItBeforeTheCryptoLibraryGoes)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            static std::unique_ptr<SshClient> kept;
            kept = std::make_unique<SshClient>();
            SshError error;
            if (!connectAndWait(*kept, passwordOptions(peer, dir.filePath(QStringLiteral("known_hosts"))), &error))
                std::_Exit(3);
            if (execAndWait(*kept, "echo alive").output != "alive\n")
                std::_Exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SshConnection, AClosedChainLeavesNoSocketOpen)
{
    // Each hop beyond the first runs over a socket pair bridged to the
    // previous hop; closing the connection closes both ends of every pair.
    SshPeer first;
    SshPeer target;
    ORVANE_START_PEER(first);
    ORVANE_START_PEER(target);
    const SshTestUser& user = SshTestUser::get();
    QTemporaryDir dir;
    SshConnectOptions options;
    options.knownHostsPath = dir.filePath("known_hosts");
    options.hostKeyPolicy = SshHostKeyPolicy::AcceptNew;
    options.jumpHosts = {keyEndpoint(first, user.keyEd25519)};
    options.target = keyEndpoint(target, user.keyEd25519);
    const auto openFds = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(); };
    const qsizetype before = openFds();
    for (int round = 0; round < 3; ++round) {
        SshClient client;
        SshError error;
        // Logging in to the target already carried the key exchange and the
        // login through the bridged pair.
        ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
        client.close();
    }
    EXPECT_EQ(openFds(), before);
}
