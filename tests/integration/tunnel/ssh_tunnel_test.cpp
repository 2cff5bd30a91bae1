// Port forwards relayed on the connection's thread, against a real sshd and
// real TCP peers on loopback: byte-for-byte delivery, half-closed streams,
// targets that refuse, listeners that cannot bind, stop and loss.
#include "integration/ssh/ssh_test_support.h"
#include "support/tcp_test_peers.h"

#include "platform/ssh/ssh_tunnel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace orvane::platform;
using namespace orvane::test;

namespace {

using Kind = SshTunnelRoute::Kind;

SshTunnelRoute routeOf(Kind kind, quint16 listenPort, quint16 targetPort)
{
    // Both ends are on loopback. For a remote route the listener belongs to sshd, but that runs on
    // this machine too, so a test can reach `bound` in the same way for both kinds.
    return {kind, QStringLiteral("127.0.0.1"), listenPort, QStringLiteral("127.0.0.1"), targetPort};
}

const char* kindName(Kind kind)
{
    return kind == Kind::Local ? "local" : "remote";
}

// Records what a tunnel reports while the watch lives.
struct TunnelWatch {
    // The lambdas write into this object through `this`, with `context` as their receiver: when
    // the watch goes, `context` goes with it and the connections are cut. For the same reason a
    // watch must stay where it was built.
    explicit TunnelWatch(SshTunnel* tunnel) : tunnel(tunnel)
    {
        QObject::connect(tunnel, &SshTunnel::listening, &context, [this](quint16 port) { bound = port; });
        QObject::connect(tunnel, &SshTunnel::failed, &context, [this](const QString& e) { failure = e; });
        QObject::connect(tunnel, &SshTunnel::connectionFailed, &context,
                         [this](const QString& e) { connectionFailures.append(e); });
        QObject::connect(tunnel, &SshTunnel::closed, &context, [this](const QString& r) {
            closed = true;
            closeReason = r;
        });
    }
    // A failure ends the wait early, so a tunnel that cannot listen does not use up the whole
    // timeout. The second test of `bound` then tells success from failure.
    bool waitListening() { return waitUntil([&] { return bound != 0 || !failure.isEmpty(); }) && bound != 0; }

    QObject context;
    // Not owned: the watch does not delete the tunnel.
    SshTunnel* tunnel;
    // 0 until the tunnel reports its port, which is why waitListening can use it as the sign for
    // "not yet".
    quint16 bound = 0;
    QString failure;
    QStringList connectionFailures;
    bool closed = false;
    QString closeReason;
};

// A test connected to one sshd.
class SshTunnelTest : public ::testing::Test {
protected:
    // False has two meanings, told apart by startError: it is filled when sshd did not start and
    // stays empty when the login failed.
    bool connect(const QStringList& sshdConfig = {})
    {
        if (!peer.start(sshdConfig)) {
            startError = peer.error();
            return false;
        }
        return connectAndWait(client, passwordOptions(peer, dir.filePath("known_hosts")));
    }

    // Members are destroyed in reverse order, so the client goes first, while its sshd and the
    // folder with its known_hosts still exist.
    SshPeer peer;
    QTemporaryDir dir;
    SshClient client;
    QString startError;
};

// A macro because FAIL() returns from the function it stands in, which has to be the test itself.
// It takes variable arguments because the preprocessor splits a braced list such as {a, b} at the
// comma, and __VA_ARGS__ joins it again.
#define CONNECT_OR_SKIP(...)                                                              \
    do {                                                                                  \
        if (!connect(__VA_ARGS__)) {                                                      \
            if (!startError.isEmpty())                                                    \
                ORVANE_SKIP_OR_FAIL(startError.toStdString());                            \
            FAIL() << "no connection";                                                    \
        }                                                                                 \
    } while (0)

} // namespace

TEST_F(SshTunnelTest, HundredConcurrentConnectionsArriveByteForByteBothWays)
{
    CONNECT_OR_SKIP();
    ThreadedTcpServer echo(ThreadedTcpServer::echo());
    ASSERT_TRUE(echo.listening());
    for (const Kind kind : {Kind::Local, Kind::Remote}) {
        SCOPED_TRACE(kindName(kind));
        TunnelWatch watch(client.openTunnel(routeOf(kind, tcp::freePort(), echo.port())));
        ASSERT_TRUE(watch.waitListening()) << watch.failure.toStdString();

        constexpr int kConnections = 100;
        // 192 KiB is 196608 bytes, so the 100 connections carry 19660800 bytes each way, the
        // figure both counters have to reach.
        constexpr qsizetype kSize = 192 * 1024;
        // The client threads only count mismatches, in an atomic because they run side by side.
        // The sum is judged afterwards on the test's own thread.
        const int mismatches = offThread<int>([&] {
            std::atomic<int> wrong{0};
            std::vector<std::thread> clients;
            for (int i = 0; i < kConnections; ++i) {
                clients.emplace_back([&, i] {
                    // Each connection sends a pattern with its own seed, so bytes delivered to the
                    // wrong connection show up as a mismatch. `i` is captured by value because the
                    // loop goes on while the thread runs.
                    const QByteArray sent = patternBytes(kSize, quint32(i + 1));
                    if (tcp::exchange(watch.bound, sent) != sent)
                        ++wrong;
                });
            }
            // Every thread is joined before `wrong` is read, and before it goes out of scope, as
            // the threads hold references to it.
            for (std::thread& thread : clients)
                thread.join();
            return wrong.load();
        });
        EXPECT_EQ(mismatches, 0);
        // Every connection ends, and the figures add up.
        EXPECT_TRUE(waitUntil([&] {
            return watch.tunnel->openConnections() == 0 && watch.tunnel->bytesFromTarget() == kConnections * kSize;
        })) << watch.tunnel->openConnections() << " open, " << watch.tunnel->bytesFromTarget();
        // Needs no wait of its own: the echo can only send back what has reached it, so this
        // counter is complete once the other one is.
        EXPECT_EQ(watch.tunnel->bytesToTarget(), kConnections * kSize);
        EXPECT_TRUE(watch.connectionFailures.isEmpty());
        watch.tunnel->stop();
        // The round ends only after the tunnel has reported its end, so the remote round starts
        // with the local tunnel closed.
        ASSERT_TRUE(waitUntil([&] { return watch.closed; }));
    }
}

TEST_F(SshTunnelTest, EachDirectionEndsOnItsOwn)
{
    CONNECT_OR_SKIP();
    // The client closes its side first; the target answers after reading to the end.
    ThreadedTcpServer answersAtEnd([](int fd) {
        // Returns only when the client's end of stream has come through the tunnel. The answer
        // then has to travel back over a connection that is already closed in the other direction.
        const QByteArray request = tcp::readToEnd(fd);
        tcp::sendAll(fd, "read " + QByteArray::number(request.size()) + " bytes");
    });
    // The target speaks, closes its side, and still reads what comes after.
    std::promise<QByteArray> heardAfterClosing;
    ThreadedTcpServer closesFirst([&](int fd) {
        tcp::sendAll(fd, "hello, and goodbye");
        tcp::shutdownWrite(fd);
        // Gets past readToEnd only if the tunnel still carries the client's bytes after the target
        // has closed its own side.
        heardAfterClosing.set_value(tcp::readToEnd(fd));
    });
    for (const Kind kind : {Kind::Local, Kind::Remote}) {
        SCOPED_TRACE(kindName(kind));
        TunnelWatch first(client.openTunnel(routeOf(kind, tcp::freePort(), answersAtEnd.port())));
        ASSERT_TRUE(first.waitListening()) << first.failure.toStdString();
        // The expected answer names the size sent, so a stream cut short would show as a smaller
        // number.
        const QByteArray answer =
            offThread<QByteArray>([&] { return tcp::exchange(first.bound, patternBytes(300000, 7)); });
        EXPECT_EQ(answer, "read 300000 bytes");

        // A promise can be set only once, and the handler sets it for every connection, so each
        // kind needs a new one. It has to be in place before the client connects.
        heardAfterClosing = {};
        TunnelWatch second(client.openTunnel(routeOf(kind, tcp::freePort(), closesFirst.port())));
        ASSERT_TRUE(second.waitListening()) << second.failure.toStdString();
        const QByteArray greeting = offThread<QByteArray>([&] {
            const int fd = tcp::connectLoopback(second.bound);
            const QByteArray heard = tcp::readToEnd(fd);  // ends: the target closed its side
            tcp::sendAll(fd, "still talking");
            tcp::shutdownWrite(fd);
            tcp::close(fd);
            return heard;
        });
        EXPECT_EQ(greeting, "hello, and goodbye");
        auto heard = heardAfterClosing.get_future();
        // Polling with a zero wait keeps a limit on the test. get() alone would block for good if
        // the bytes did not arrive.
        ASSERT_TRUE(waitUntil([&] { return heard.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_EQ(heard.get(), "still talking");
        first.tunnel->stop();
        second.tunnel->stop();
    }
}

TEST_F(SshTunnelTest, AConnectionWhoseTargetRefusesIsDroppedAloneAndTheTunnelGoesOn)
{
    CONNECT_OR_SKIP();
    for (const Kind kind : {Kind::Local, Kind::Remote}) {
        SCOPED_TRACE(kindName(kind));
        // The port is free and nothing listens on it yet, so the first connection to the target is
        // refused.
        const quint16 targetPort = tcp::freePort();
        TunnelWatch watch(client.openTunnel(routeOf(kind, tcp::freePort(), targetPort)));
        ASSERT_TRUE(watch.waitListening()) << watch.failure.toStdString();
        const QByteArray refusedReply = offThread<QByteArray>([&] {
            // This connect succeeds, because it reaches the tunnel's own listener. The target's
            // refusal shows only as a stream that ends without a byte.
            const int fd = tcp::connectLoopback(watch.bound);
            const QByteArray reply = tcp::readToEnd(fd);
            tcp::close(fd);
            return reply;
        });
        EXPECT_TRUE(refusedReply.isEmpty());
        ASSERT_TRUE(waitUntil([&] { return !watch.connectionFailures.isEmpty(); }));
        // The message has to name the target's port, so that a user can tell which end refused.
        EXPECT_TRUE(watch.connectionFailures.first().contains(QString::number(targetPort)))
            << watch.connectionFailures.first().toStdString();

        // The target comes up: the same tunnel now carries connections.
        ThreadedTcpServer echo(ThreadedTcpServer::echo(), targetPort);
        // Takes the very port that refused before, as the route is fixed when the tunnel opens.
        ASSERT_TRUE(echo.listening());
        const QByteArray echoed = offThread<QByteArray>([&] { return tcp::exchange(watch.bound, "ping"); });
        EXPECT_EQ(echoed, "ping");
        EXPECT_EQ(watch.tunnel->state(), SshTunnel::State::Listening);
        watch.tunnel->stop();
        ASSERT_TRUE(waitUntil([&] { return watch.closed; }));
    }
}

TEST_F(SshTunnelTest, ATunnelThatCannotListenFailsWithTheReason)
{
    CONNECT_OR_SKIP();
    // Holds its port for the whole test, so neither kind of tunnel can bind it.
    ThreadedTcpServer occupant(ThreadedTcpServer::echo());
    struct Case {
        SshTunnelRoute route;
        const char* reason;
    };
    // Port 9 as the target plays no part, as no listener comes up to take a connection. The
    // reasons differ because a local bind fails with the system's own text, while an SSH server's
    // refusal of a forward carries no cause.
    const Case cases[] = {
        {routeOf(Kind::Local, occupant.port(), 9), "Address already in use"},
        // The host's own port is taken by the occupant too.
        {routeOf(Kind::Remote, occupant.port(), 9), "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route.describe().toStdString());
        TunnelWatch watch(client.openTunnel(c.route));
        ASSERT_TRUE(waitUntil([&] { return !watch.failure.isEmpty(); }));
        EXPECT_TRUE(watch.failure.contains(QLatin1String(c.reason))) << watch.failure.toStdString();
        // Failed is final for the tunnel only; the same client opens the next case's tunnel.
        EXPECT_EQ(watch.tunnel->state(), SshTunnel::State::Failed);
    }
    // The connection itself goes on.
    EXPECT_EQ(execAndWait(client, "echo still").output, "still\n");
}

TEST_F(SshTunnelTest, WhatTheServerForbidsFailsPerDirection)
{
    // sshd takes the first value of a keyword: a Match block overrides.
    CONNECT_OR_SKIP({QStringLiteral("Match all"), QStringLiteral("AllowTcpForwarding no")});
    ThreadedTcpServer echo(ThreadedTcpServer::echo());
    // For a remote route it is the server that has to listen, so its refusal fails the whole
    // tunnel before any connection is made.
    TunnelWatch remote(client.openTunnel(routeOf(Kind::Remote, tcp::freePort(), echo.port())));
    ASSERT_TRUE(waitUntil([&] { return !remote.failure.isEmpty(); }));
    EXPECT_TRUE(remote.failure.contains(QLatin1String("refused"))) << remote.failure.toStdString();

    // A local tunnel listens here, but the host opens no channel for it.
    TunnelWatch local(client.openTunnel(routeOf(Kind::Local, tcp::freePort(), echo.port())));
    // For a local route the listener is on this side and needs no leave from the server. The ban
    // shows only when a connection asks for a channel, so it costs that connection and not the
    // tunnel.
    ASSERT_TRUE(local.waitListening());
    const QByteArray reply = offThread<QByteArray>([&] { return tcp::exchange(local.bound, "anyone?"); });
    EXPECT_TRUE(reply.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !local.connectionFailures.isEmpty(); }));
    EXPECT_EQ(local.tunnel->state(), SshTunnel::State::Listening);
    // Zero covers both tunnels, as they share this target.
    EXPECT_EQ(echo.accepted(), 0);
}

TEST_F(SshTunnelTest, StopAndLossEndTheListenerAndItsConnectionsAtOnce)
{
    CONNECT_OR_SKIP();
    ThreadedTcpServer echo(ThreadedTcpServer::echo());
    // The loss comes last because it kills the sshd that all the rounds share, and no tunnel could
    // be opened after it.
    for (const bool lose : {false, true}) {
        for (const Kind kind : {Kind::Local, Kind::Remote}) {
            SCOPED_TRACE(std::string(kindName(kind)) + (lose ? ", connection lost" : ", stopped"));
            if (lose && client.isClosed())
                break;
            TunnelWatch watch(client.openTunnel(routeOf(kind, tcp::freePort(), echo.port())));
            ASSERT_TRUE(watch.waitListening()) << watch.failure.toStdString();
            // One connection open and in use while the tunnel ends.
            const int fd = offThread<int>([&] {
                // Getting "open" back shows that the connection is relayed in both directions
                // before the tunnel ends. -1 stands for a failed exchange, since assertions belong
                // on the test's thread.
                const int socket = tcp::connectLoopback(watch.bound);
                tcp::sendAll(socket, "open");
                return tcp::readExactly(socket, 4) == "open" ? socket : -1;
            });
            ASSERT_GE(fd, 0);
            if (lose)
                peer.kill();
            else
                watch.tunnel->stop();
            ASSERT_TRUE(waitUntil([&] { return watch.closed; }));
            // The echoed "open" was already read, so nothing may be left. The call returns only
            // because the tunnel's end also closes this connection.
            const QByteArray rest = offThread<QByteArray>([&] { return tcp::readToEnd(fd); });
            EXPECT_TRUE(rest.isEmpty());
            tcp::close(fd);
            if (kind == Kind::Local || !lose) {
                // Polled and not asked once, so that a listener which goes a moment after `closed`
                // is reported still passes.
                EXPECT_TRUE(waitUntil([&] { return tcp::refused(watch.bound); }));
            }
            if (lose)
                break;
        }
    }
}

TEST(SshTunnelChain, BothKindsRunThroughTwoJumpHosts)
{
    SshPeer first, second, target;
    ORVANE_START_PEER(first);
    ORVANE_START_PEER(second);
    ORVANE_START_PEER(target);
    QTemporaryDir dir;
    // The options describe the final host. The tunnels belong to that connection, so the server
    // side of both routes is `target` and not one of the jump hosts.
    SshConnectOptions options = passwordOptions(target, dir.filePath("known_hosts"));
    // Each host has its own login: the jump hosts take the test user's password through their
    // endpoints, just as the target does.
    options.jumpHosts = {passwordEndpoint(first), passwordEndpoint(second)};
    SshClient client;
    SshError error;
    ASSERT_TRUE(connectAndWait(client, options, &error)) << error.message.toStdString();
    ThreadedTcpServer echo(ThreadedTcpServer::echo());
    for (const Kind kind : {Kind::Local, Kind::Remote}) {
        SCOPED_TRACE(kindName(kind));
        TunnelWatch watch(client.openTunnel(routeOf(kind, tcp::freePort(), echo.port())));
        ASSERT_TRUE(watch.waitListening()) << watch.failure.toStdString();
        // 3 MiB is 3145728 bytes on a single connection, a long stream where the fixture's test
        // uses many short ones.
        const QByteArray payload = patternBytes(3 * 1024 * 1024, 11);
        const QByteArray echoed = offThread<QByteArray>([&] { return tcp::exchange(watch.bound, payload); });
        // Compared inside EXPECT_TRUE so that a failure prints only the size received and not
        // megabytes of data.
        EXPECT_TRUE(echoed == payload) << echoed.size();
        watch.tunnel->stop();
    }
}
