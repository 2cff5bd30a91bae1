// TCP over the connection against a real sshd: direct-tcpip and tcpip-forward.
#include "ssh_test_support.h"

#include "platform/ssh/ssh_remote_forward.h"
#include "platform/ssh/ssh_tcp_channel.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace orvane::platform;
using namespace orvane::test;

namespace {

// An echo service on loopback: sends back what it reads, hangs up at end of file.
class EchoServer {
public:
    // Port 0 lets the system choose a free port, which port() then reports. The socket handlers
    // use the socket itself as context, so they end with it, and each connection is served
    // independently of the others.
    EchoServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->write(socket->readAll()); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The peer has finished sending. What is still buffered goes back first;
            // disconnectFromHost() then waits until pending writes are out before it closes, so
            // the tail of the stream is not lost.
            QObject::connect(socket, &QTcpSocket::readChannelFinished, socket, [socket] {
                socket->write(socket->readAll());
                socket->disconnectFromHost();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

// The fixed seed gives the same bytes on every run. The buffer is filled in 32-bit words, so size
// has to be a multiple of 4: 6 MiB is 6291456 bytes, or 1572864 words. A remainder would stay
// uninitialized.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// The system picks the port, and the probe stops listening when it is destroyed on return. Nothing
// reserves the port afterwards, which suits both uses here: a port where connecting fails, and one
// the server is asked to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

TEST(SshForward, ADirectTcpipChannelCarriesDataBothWaysAndEndsWithTheStream)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    EchoServer echo;
    QTemporaryDir dir;
    SshClient client;
    ASSERT_TRUE(connectAndWait(client, passwordOptions(peer, dir.filePath("known_hosts"))));

    SshTcpChannel* channel = client.openDirectTcpip(QStringLiteral("127.0.0.1"), echo.port());
    QByteArray received;
    bool eof = false;
    bool closed = false;
    QObject::connect(channel, &SshChannel::dataReceived, channel, [&](const QByteArray& data) { received += data; });
    QObject::connect(channel, &SshChannel::eofReceived, channel, [&] { eof = true; });
    QObject::connect(channel, &SshChannel::closed, channel, [&] { closed = true; });
    // Several megabytes: more than any window, so flow control has to work.
    const QByteArray payload = randomBytes(6 * 1024 * 1024);
    channel->write(payload);
    // The limit is a generous 60 s because the payload crosses the connection twice.
    ASSERT_TRUE(waitUntil([&] { return received.size() >= payload.size(); }, 60000)) << received.size();
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing megabytes of binary
    // data.
    EXPECT_TRUE(received == payload);
    // End of file travels to the service, which hangs up: the channel closes.
    channel->sendEof();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(eof);
    // Checked again after the close: the service's last write at end of file must not have added
    // or repeated anything.
    EXPECT_EQ(received.size(), payload.size());
}

TEST(SshForward, AChannelToAClosedPortFailsToOpen)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshClient client;
    ASSERT_TRUE(connectAndWait(client, passwordOptions(peer, dir.filePath("known_hosts"))));
    SshTcpChannel* channel = client.openDirectTcpip(QStringLiteral("127.0.0.1"), freePort());
    QString error;
    // Connected after the channel was requested, so the test relies on the failure being reported
    // later, from the event loop, and not from inside openDirectTcpip().
    QObject::connect(channel, &SshChannel::failed, channel, [&](const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }));
    EXPECT_EQ(channel->state(), SshChannel::State::Closed);
    // A refused channel ends alone and leaves the connection up.
    EXPECT_FALSE(client.isClosed());
}

TEST(SshForward, ARemoteForwardHandsOverEachConnectionTheServerAccepts)
{
    SshPeer peer;
    ORVANE_START_PEER(peer);
    QTemporaryDir dir;
    SshClient client;
    ASSERT_TRUE(connectAndWait(client, passwordOptions(peer, dir.filePath("known_hosts"))));
    const quint16 port = freePort();
    SshRemoteForward* forward = client.listenRemote(QStringLiteral("127.0.0.1"), port);
    // 0 means not listening yet; the wait below ends once the signal has delivered a real port.
    quint16 bound = 0;
    QObject::connect(forward, &SshRemoteForward::listening, forward, [&](quint16 p) { bound = p; });
    // Echo every incoming channel back to where it came from.
    QList<SshTcpChannel*> incoming;
    QObject::connect(forward, &SshRemoteForward::incoming, forward, [&](SshTcpChannel* channel) {
        incoming.append(channel);
        QObject::connect(channel, &SshChannel::dataReceived, channel, [channel](const QByteArray& data) { channel->write(data); });
        // When the local socket goes away at the end of a loop round, end of file arrives here and
        // the channel is closed in turn.
        QObject::connect(channel, &SshChannel::eofReceived, channel, [channel] { channel->close(); });
    });
    ASSERT_TRUE(waitUntil([&] { return bound != 0; }));
    EXPECT_EQ(bound, port);

    for (const QByteArray& message : {QByteArray("first connection"), QByteArray("second connection")}) {
        // A new socket each round, so the second message needs a second accepted connection and
        // therefore a second incoming channel.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(message);
        QByteArray echoed;
        // TCP may deliver the echo in pieces, so each poll adds to what came before until the full
        // length is there.
        ASSERT_TRUE(waitUntil([&] {
            echoed += socket.readAll();
            return echoed.size() >= message.size();
        })) << echoed.toStdString();
        EXPECT_EQ(echoed, message);
    }
    // An assertion, because first() below must not be called on an empty list.
    ASSERT_EQ(incoming.size(), 2);
    EXPECT_EQ(incoming.first()->originHost(), QStringLiteral("127.0.0.1"));

    // Closed: the server stops listening.
    bool closed = false;
    QObject::connect(forward, &SshRemoteForward::closed, forward, [&] { closed = true; });
    forward->close();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    // connectToHost() moves the socket out of the unconnected state, so finding it there means the
    // attempt has failed. Had something accepted it, the socket would stay connected and the wait
    // would run out.
    EXPECT_TRUE(waitUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
}

TEST(SshForward, ARemoteForwardTheServerRefusesFails)
{
    SshPeer peer;
    // sshd takes the first value of a keyword: a Match block overrides.
    ORVANE_START_PEER(peer, {QStringLiteral("Match all"), QStringLiteral("AllowTcpForwarding local")});
    QTemporaryDir dir;
    SshClient client;
    ASSERT_TRUE(connectAndWait(client, passwordOptions(peer, dir.filePath("known_hosts"))));
    // With forwarding limited to "local", sshd turns down the request to listen on its side. The
    // port itself is free, so the refusal comes from the configuration and not from a port in use.
    SshRemoteForward* forward = client.listenRemote(QStringLiteral("127.0.0.1"), freePort());
    QString error;
    QObject::connect(forward, &SshRemoteForward::failed, forward, [&](const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }));
    EXPECT_EQ(forward->state(), SshRemoteForward::State::Closed);
    // The connection itself goes on.
    EXPECT_EQ(execAndWait(client, "echo still").output, "still\n");
}
