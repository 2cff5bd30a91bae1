#pragma once

#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace orvane::test {

/// A TCP relay on loopback to a server that can go silent: once `stall` is
/// called, what the server sends is read and dropped (the connection stays
/// open and takes the client's bytes), as a host that stops answering after
/// the log-in. Runs on the thread that owns it; that thread's event loop
/// must run (waitUntil does).
class StallingRelay {
public:
    explicit StallingRelay(quint16 targetPort);
    ~StallingRelay();
    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    /// From now on nothing more from the server reaches any client.
    void stall() { m_stalled = true; }

private:
    QTcpServer m_server;
    quint16 m_target;
    bool m_stalled = false;
    QList<QTcpSocket*> m_sockets;
};

} // namespace orvane::test
