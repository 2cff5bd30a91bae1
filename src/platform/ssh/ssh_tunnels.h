#pragma once

#include "platform/ssh/ssh_tunnel_route.h"

#include <QString>

#include <libssh/libssh.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace orvane::platform {

class SshIoChannel;
class SshRemoteForwards;
class SshSocketRelay;

/// The port forwards of one connection and every connection they carry,
/// relayed on the connection's I/O thread (no byte crosses to the interface
/// thread). Owned and driven by `SshConnectionWorker`; the interface thread's
/// handle on one tunnel is `SshTunnel`.
///
/// A local tunnel binds its listener at `start` and opens a "direct-tcpip"
/// channel per accepted connection; a remote tunnel asks the host to listen
/// (through `SshRemoteForwards`, under the tunnel's id) and connects each
/// incoming channel to its target here. A connection whose channel or
/// target cannot be reached is closed alone; the tunnel goes on until it is
/// stopped or the connection ends, which closes its listener and its
/// connections at once. Every tunnel ends with exactly one of `onFailed`
/// (it never listened) or `onClosed`.
class SshTunnels {
public:
    /// `wake` asks the I/O loop for another pass.
    SshTunnels(SshRemoteForwards& forwards, std::function<void()> wake);
    ~SshTunnels();
    SshTunnels(const SshTunnels&) = delete;
    SshTunnels& operator=(const SshTunnels&) = delete;

    /// Starts tunnel `id`; its addresses are numeric (names are looked up
    /// before they reach the I/O thread).
    void start(quint64 id, const SshTunnelRoute& route);
    /// Stops tunnel `id`: the listener closes (or the host stops listening)
    /// and its open connections end.
    void stop(quint64 id);

    /// True when the remote listener `forward` belongs to a tunnel.
    bool ownsForward(quint64 forward) const;
    void forwardListening(quint64 forward, quint16 boundPort);
    void forwardFailed(quint64 forward, const QString& error);
    void forwardClosed(quint64 forward);
    /// A connection the host accepted on a tunnel's remote listener.
    void forwardIncoming(quint64 forward, std::unique_ptr<SshIoChannel> io);

    /// Accepts on the listeners, finishes outgoing connects and relays on
    /// `session`, the authenticated target. Returns true when anything moved.
    bool drive(ssh_session session);
    /// The connection has gone: every tunnel ends (failed while starting,
    /// closed otherwise) without touching libssh.
    void abandon(const QString& reason);
    void removeFinished();

    std::function<void(quint64 id, quint16 boundPort)> onListening;
    std::function<void(quint64 id, const QString& error)> onFailed;
    /// One connection of the tunnel could not be carried; the tunnel goes on.
    std::function<void(quint64 id, const QString& error)> onConnectionFailed;
    /// Open connections and bytes carried to and from the targets so far.
    std::function<void(quint64 id, int open, qint64 toTarget, qint64 fromTarget)> onStats;
    std::function<void(quint64 id, const QString& reason)> onClosed;

private:
    struct Link;
    struct Tunnel;

    void bindListener(quint64 id, Tunnel& tunnel);
    bool acceptConnections(Tunnel& tunnel, ssh_session session);
    bool finishConnect(quint64 id, Tunnel& tunnel, Link& link);
    void endTunnel(quint64 id, Tunnel& tunnel, const QString& reason);
    void reportStats();

    SshRemoteForwards& m_forwards;
    std::function<void()> m_wake;
    std::map<quint64, Tunnel> m_tunnels;
    std::unique_ptr<QTimer> m_statsTimer;
};

} // namespace orvane::platform
