#pragma once

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace orvane::test {

/// A TCP server on loopback that accepts every connection and never writes a
/// byte: a host that takes the connection but does not speak SSH. The
/// accepted sockets stay open until the listener goes.
class SilentListener {
public:
    SilentListener();
    /// False when no loopback port could be had.
    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    /// Connections accepted so far.
    int accepted() const { return int(m_sockets.size()); }
    /// Accepted connections the client has not closed yet.
    int openConnections() const;

private:
    QTcpServer m_server;
    QList<QTcpSocket*> m_sockets;
};

} // namespace orvane::test
