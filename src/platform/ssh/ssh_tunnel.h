#pragma once

#include "platform/ssh/ssh_tunnel_route.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace orvane::platform {

class SshClient;

/// A port forward running on a connection (`SshClient::openTunnel`). The
/// connections it carries are relayed on the connection's I/O thread; this
/// handle reports the tunnel's state and figures on the interface thread.
/// Destroying it, or `stop`, ends the tunnel and its connections.
class SshTunnel : public QObject {
    Q_OBJECT
public:
    enum class State { Starting, Listening, Failed, Closed };

    ~SshTunnel() override;

    const SshTunnelRoute& route() const { return m_route; }
    State state() const { return m_state; }
    /// The port listened on (the one chosen when 0 was asked for).
    quint16 boundPort() const { return m_boundPort; }
    /// Why it failed or ended.
    QString errorString() const { return m_error; }
    int openConnections() const { return m_open; }
    qint64 bytesToTarget() const { return m_toTarget; }
    qint64 bytesFromTarget() const { return m_fromTarget; }

    /// Closes the listener (or has the host stop listening) and every
    /// connection of the tunnel.
    void stop();

signals:
    /// The listener is bound here, or the host accepted to listen.
    void listening(quint16 boundPort);
    /// The tunnel could not start (port in use, refused by the host, the
    /// connection failed); it is over.
    void failed(const QString& error);
    /// One connection could not reach its target; the tunnel goes on.
    void connectionFailed(const QString& error);
    /// Open connections or bytes carried changed (at most twice a second).
    void statsChanged();
    /// A tunnel that listened has ended (stopped, or the connection went).
    void closed(const QString& reason);

private:
    friend class SshClient;
    SshTunnel(SshClient* client, quint64 id, SshTunnelRoute route, QObject* parent);

    QPointer<SshClient> m_client;
    quint64 m_id;
    SshTunnelRoute m_route;
    State m_state = State::Starting;
    quint16 m_boundPort = 0;
    QString m_error;
    int m_open = 0;
    qint64 m_toTarget = 0;
    qint64 m_fromTarget = 0;
    bool m_stopWanted = false;  // stopped while a name was still being looked up
};

} // namespace orvane::platform
