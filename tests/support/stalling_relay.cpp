/*
 * Passes bytes both ways between clients and a loopback target, with one outgoing socket per
 * accepted client. Once m_stalled is set, replies are read and thrown away while requests still go
 * through.
 */
#include "support/stalling_relay.h"

namespace orvane::test {

StallingRelay::StallingRelay(quint16 targetPort) : m_target(targetPort)
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            auto* server = new QTcpSocket(&m_server);
            m_sockets << client << server;
            QObject::connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
            QObject::connect(server, &QTcpSocket::readyRead, client, [this, client, server] {
                const QByteArray bytes = server->readAll();
                if (!m_stalled)
                    client->write(bytes);
            });
            QObject::connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
            server->connectToHost(QHostAddress::LocalHost, m_target);
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

StallingRelay::~StallingRelay()
{
    // The sockets are children of m_server, which deletes them when it is destroyed after this
    // body, so only the connections are dropped here.
    for (QTcpSocket* socket : std::as_const(m_sockets))
        socket->abort();
}

} // namespace orvane::test
