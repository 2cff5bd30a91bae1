#pragma once

#include "core/model/forward_model.h"
#include "platform/registry/observable.h"
#include "platform/ssh/ssh_tunnel_route.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace orvane::platform {
class SshTunnel;
}

namespace orvane::core {

class TermModel;

/// The port forwards of one session. The saved rules of the session's host
/// that the user left running (`isRunning`) start when the session has
/// connected; one that fails there is stored as stopped, so it does not fail
/// again at every connect. Rules are also started and stopped one by one
/// from the tunnel dialog, which stores what the user chose. A tunnel lives as long as the session's connection: when it ends
/// or the session disconnects, every listener closes at once.
///
/// Created with the session (`attach`) and found from it (`of`); a child of
/// the session.
class SessionTunnels : public QObject {
    Q_OBJECT
public:
    /// What one rule's tunnel is doing in this session.
    struct Run {
        enum class State { Starting, Running, Failed, Stopped };
        State state = State::Starting;
        /// Why it failed or stopped ("" while it runs).
        QString error;
        /// True when the host refused to listen (its forwarding settings).
        bool refusedByHost = false;
        int openConnections = 0;
        qint64 bytesToTarget = 0;
        qint64 bytesFromTarget = 0;
    };

    static SessionTunnels* attach(TermModel* session);

    /// True while the session's host has at least one saved rule.
    platform::Observable<bool> hasRules{false};
    /// The tunnels of `session`; null for a session without them.
    static SessionTunnels* of(const TermModel* session);

    /// Starts the rules of the session's host left running (on connecting).
    void startAll();
    /// Starts `rule` on the session's connection; a rule already starting or
    /// running is left as it is. Reports through `started` or `failed`.
    /// `byUser`: the user started it now (stored as running), not the connect.
    void start(const ForwardModel& rule, bool byUser = true);
    /// Stops the tunnel of rule `uuid`: its listener and open connections
    /// end, and the rule is stored as stopped.
    void stop(const QString& uuid);

    /// The run of rule `uuid` in this session, if it was started.
    std::optional<Run> run(const QString& uuid) const;
    /// True while the rule's tunnel is starting or running.
    bool isActive(const QString& uuid) const;

    /// The tunnel a rule describes; empty with `error` set when a port is not a number.
    static std::optional<platform::SshTunnelRoute> routeOf(const ForwardModel& rule, QString* error);

signals:
    /// The rule's listener is bound (here, or on the host); `byUser` when
    /// the user started it, not the connect.
    void started(const QString& uuid, const QString& name, bool byUser);
    /// The rule's tunnel could not start.
    void failed(const QString& uuid, const QString& name, const QString& error, bool refusedByHost);
    /// A tunnel that ran has ended: stopped by the user (`byUser`), or its
    /// connection went.
    void stopped(const QString& uuid, const QString& name, const QString& reason, bool byUser);
    /// Anything of a rule's run changed (state or figures).
    void runChanged(const QString& uuid);

private:
    explicit SessionTunnels(TermModel* session);

    struct Entry {
        ForwardModel rule;
        Run run;
        QPointer<platform::SshTunnel> tunnel;
        bool byUser = false;
    };

    /// Stores whether rule `uuid` is to run on the next connect.
    void storeRunning(const QString& uuid, bool running);

    void onStatusChanged();
    void updateHasRules();
    void finish(const QString& uuid, const QString& reason, bool byUser);
    void fail(const ForwardModel& rule, const QString& error, bool refusedByHost);

    TermModel* m_session;
    QHash<QString, Entry> m_entries;
    bool m_connected = false;
};

} // namespace orvane::core
