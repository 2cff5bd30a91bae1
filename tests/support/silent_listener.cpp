/*
 * Accepts loopback connections through Qt's event loop and keeps each socket without reading or
 * writing, so both connection counts change only while that loop runs.
 */
#include "support/silent_listener.h"

namespace orvane::test {

SilentListener::SilentListener()
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            m_sockets.append(socket);  // children of the server, closed with it
    });
    // Port 0 lets the kernel pick.
    m_server.listen(QHostAddress::LocalHost, 0);
}

int SilentListener::openConnections() const
{
    int open = 0;
    for (const QTcpSocket* socket : m_sockets)
        open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

} // namespace orvane::test
