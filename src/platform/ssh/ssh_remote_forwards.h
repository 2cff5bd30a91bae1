#pragma once

#include <QByteArray>
#include <QString>

#include <libssh/libssh.h>

#include <functional>
#include <map>
#include <memory>

namespace orvane::platform {

class SshIoChannel;

/// The ports the target listens on for one connection ("tcpip-forward"
/// global requests) and the connections it forwards from them. Lives on the
/// connection's I/O thread, owned and driven by `SshConnectionWorker`; the
/// interface thread's handle on one listener is `SshRemoteForward`.
///
/// `listen` and `cancel` only note what is wanted; `drive` sends it, one
/// global request at a time (libssh keeps a single one in flight), and takes
/// the connections the target has accepted. Each of those reaches
/// `onIncoming` as an open channel with an id of its own, for the owner's
/// channel table; a connection to a port no longer listened on is closed.
/// Every listener ends with exactly one of `onFailed` or `onClosed`.
class SshRemoteForwards {
public:
    /// Ids given to incoming channels, apart from the ones the client picks.
    static constexpr quint64 kIncomingIdBase = quint64(1) << 62;

    SshRemoteForwards();
    ~SshRemoteForwards();
    SshRemoteForwards(const SshRemoteForwards&) = delete;
    SshRemoteForwards& operator=(const SshRemoteForwards&) = delete;

    /// Asks the target to listen on `address`:`port` (port 0: the target
    /// picks one; an empty address: the server's default) for listener `id`.
    void listen(quint64 id, const QString& address, quint16 port);
    /// Ends listener `id`: cancelled on the target when it listens, or as
    /// soon as the target has answered its request.
    void cancel(quint64 id);

    /// Advances the global requests and takes incoming connections on
    /// `session`, the authenticated target. Returns true when anything moved.
    bool drive(ssh_session session);
    /// The connection has gone: reports each listener failed (while still
    /// requesting) or closed without touching libssh, and forgets them all.
    void abandon(const QString& reason);
    /// Forgets the listeners that have ended.
    void removeFinished();

    /// The target listens; `boundPort` is the port it took.
    std::function<void(quint64 id, quint16 boundPort)> onListening;
    /// The target refused to listen.
    std::function<void(quint64 id, const QString& error)> onFailed;
    /// A listener has ended (cancelled, or the connection went).
    std::function<void(quint64 id)> onClosed;
    /// The target accepted a connection on listener `forward`: `io` is open
    /// and `channel` is the id it goes by from now on.
    std::function<void(quint64 forward, quint64 channel, std::unique_ptr<SshIoChannel> io,
                       const QString& originHost, quint16 originPort)>
        onIncoming;

private:
    struct Forward {
        enum class State { Requesting, Listening, Cancelling, Done };
        State state = State::Requesting;
        QByteArray address;
        int port = 0;
        int boundPort = 0;
        bool cancelWanted = false;
    };

    bool driveRequests(ssh_session session);
    bool acceptIncoming(ssh_session session);

    std::map<quint64, Forward> m_forwards;
    quint64 m_globalRequest = 0;  // the listener whose global request is in flight
    quint64 m_nextIncoming = kIncomingIdBase;
};

} // namespace orvane::platform
