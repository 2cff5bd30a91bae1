/*
 * Keeps one entry per port-forward rule for a session and drives each from starting to running,
 * failed or stopped. A change of the session's status to connected starts the saved rules marked
 * as running, and leaving that status deletes the tunnels. Signals from a tunnel come back by rule
 * uuid and end in `finish` or `fail`, which update the entry before they emit. Entries stay in the
 * map after their tunnel has ended, so the last state and reason can still be read. Whether a rule
 * starts at the next connect is kept in the rule store, not here.
 */
#include "core/session/session_tunnels.h"

#include "core/common/util/error_log.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/forward/forward_state.h"
#include "core/session/term_model.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_tunnel.h"

namespace orvane::core {

using platform::SshTunnel;
using platform::SshTunnelRoute;

namespace {
// Falls back to the uuid so that a log line about an unnamed rule can still be matched to it.
QString ruleLabel(const ForwardModel& rule)
{
    return rule.name.isEmpty() ? rule.uuid : rule.name;
}
} // namespace

// Only changes of the status are followed, and the present one is not read, so attach before the
// session connects if its saved rules are to start with that connection. `session` must not be
// null.
SessionTunnels::SessionTunnels(TermModel* session) : QObject(session), m_session(session)
{
    setObjectName(QStringLiteral("SessionTunnels"));
    connect(&session->status, &platform::ObservableBase::changed, this, &SessionTunnels::onStatusChanged);
    connect(&ForwardServiceLogic::instance().state().forwards, &platform::ObservableBase::changed, this,
            &SessionTunnels::updateHasRules);
    updateHasRules();
}

void SessionTunnels::updateHasRules()
{
    hasRules.set(!ForwardServiceLogic::instance().getForwardsByHostUUID(m_session->host().id).isEmpty());
}

SessionTunnels* SessionTunnels::attach(TermModel* session)
{
    if (SessionTunnels* existing = of(session))
        return existing;
    return new SessionTunnels(session);
}

// Finds the child by type and by the object name set in the constructor; change both places
// together, or `attach` would create a second set of tunnels.
SessionTunnels* SessionTunnels::of(const TermModel* session)
{
    return session ? session->findChild<SessionTunnels*>(QStringLiteral("SessionTunnels"), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

std::optional<SshTunnelRoute> SessionTunnels::routeOf(const ForwardModel& rule, QString* error)
{
    const auto local = platform::parsePort(rule.localPort.trimmed());
    const auto remote = platform::parsePort(rule.remotePort.trimmed());
    if (!local || !remote) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a port").arg(!local ? rule.localPort : rule.remotePort);
        return std::nullopt;
    }
    SshTunnelRoute route;
    if (rule.type == ForwardModel::Type::local) {
        route = {SshTunnelRoute::Kind::Local, rule.localIP.trimmed(), *local, rule.remoteHost.trimmed(), *remote};
    } else {
        route = {SshTunnelRoute::Kind::Remote, rule.remoteHost.trimmed(), *remote, rule.localIP.trimmed(), *local};
    }
    return route;
}

void SessionTunnels::onStatusChanged()
{
    const bool connected = m_session->status.value() == SessionStatus::Connected;
    // A move between Disconnected and Connecting leaves this flag as it was, so only entering or
    // leaving Connected has an effect.
    if (connected == m_connected)
        return;
    m_connected = connected;
    if (connected) {
        startAll();
        return;
    }
    // The connection went (or the shell ended): every tunnel ends with it.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->tunnel)
            delete it->tunnel.data();
        // Unlike `stop`, this stores nothing: the rule keeps `isRunning` and `startAll` brings it
        // back at the next connect.
        if (it->run.state == Run::State::Running || it->run.state == Run::State::Starting)
            finish(it.key(), QStringLiteral("The connection ended"), false);
    }
}

void SessionTunnels::startAll()
{
    for (const ForwardModel& rule : ForwardServiceLogic::instance().getForwardsByHostUUID(m_session->host().id)) {
        if (rule.isRunning)
            start(rule, false);
    }
}

void SessionTunnels::storeRunning(const QString& uuid, bool running)
{
    for (ForwardModel rule : ForwardServiceLogic::instance().getForwardsByHostUUID(m_session->host().id)) {
        // A rule that already has the wanted value is not written again. A failed write is only
        // logged and does not affect the tunnel.
        if (rule.uuid != uuid || rule.isRunning == running)
            continue;
        rule.isRunning = running;
        if (const StoreStatus status = ForwardServiceLogic::instance().addForward(rule); !status.ok())
            logErrorToFile(QStringLiteral("Tunnel %1 could not be stored: %2").arg(ruleLabel(rule), status.error()));
    }
}

void SessionTunnels::start(const ForwardModel& rule, bool byUser)
{
    if (isActive(rule.uuid))
        return;
    // Reuses the entry of an earlier run. The fresh `run` is in the Starting state with zero
    // figures, which makes `isActive` true and turns a second `start` away.
    Entry& entry = m_entries[rule.uuid];
    entry.rule = rule;
    entry.run = {};
    entry.byUser = byUser;
    if (byUser)
        storeRunning(rule.uuid, true);
    QString error;
    const std::optional<SshTunnelRoute> route = routeOf(rule, &error);
    if (!route)
        return fail(rule, error, false);
    platform::SshClient* client = m_session->client();
    if (!client || client->isClosed() || m_session->status.value() != SessionStatus::Connected)
        return fail(rule, QStringLiteral("The session is not connected"), false);

    SshTunnel* tunnel = client->openTunnel(*route);
    entry.tunnel = tunnel;
    const QString uuid = rule.uuid;
    // The handlers capture the uuid and look the entry up each time, because a reference into the
    // hash could dangle once another rule is inserted.
    connect(tunnel, &SshTunnel::listening, this, [this, uuid] {
        Entry& e = m_entries[uuid];
        e.run.state = Run::State::Running;
        emit runChanged(uuid);
        emit started(uuid, e.rule.name, e.byUser);
    });
    connect(tunnel, &SshTunnel::failed, this, [this, uuid, tunnel](const QString& why) {
        const Entry& e = m_entries[uuid];
        // A remote listener refused while the connection lives: the host's settings.
        const bool refused = tunnel->route().kind == SshTunnelRoute::Kind::Remote && m_session->client()
                             && !m_session->client()->isClosed();
        fail(e.rule, why, refused);
    });
    // One forwarded connection failing does not end the tunnel: it is logged and the run keeps its
    // state.
    connect(tunnel, &SshTunnel::connectionFailed, this, [this, uuid](const QString& why) {
        logErrorToFile(QStringLiteral("Tunnel %1: %2").arg(ruleLabel(m_entries[uuid].rule), why));
    });
    // The figures are copied into the run, so they can still be read after the tunnel object is
    // gone.
    connect(tunnel, &SshTunnel::statsChanged, this, [this, uuid, tunnel] {
        Run& run = m_entries[uuid].run;
        run.openConnections = tunnel->openConnections();
        run.bytesToTarget = tunnel->bytesToTarget();
        run.bytesFromTarget = tunnel->bytesFromTarget();
        emit runChanged(uuid);
    });
    connect(tunnel, &SshTunnel::closed, this,
            [this, uuid](const QString& reason) { finish(uuid, reason, false); });
    emit runChanged(uuid);
}

void SessionTunnels::stop(const QString& uuid)
{
    const auto it = m_entries.find(uuid);
    if (it == m_entries.end() || !isActive(uuid))
        return;
    if (it->tunnel)
        delete it->tunnel.data();
    storeRunning(uuid, false);
    finish(uuid, QStringLiteral("Stopped"), true);
}

void SessionTunnels::finish(const QString& uuid, const QString& reason, bool byUser)
{
    Entry& entry = m_entries[uuid];
    // Ends a run once: a close reported after a failure or a stop must not overwrite the first
    // reason or emit `stopped` again. The byte counts are kept, while the open connections drop to
    // zero.
    if (entry.run.state == Run::State::Stopped || entry.run.state == Run::State::Failed)
        return;
    entry.run.state = Run::State::Stopped;
    entry.run.error = reason;
    entry.run.openConnections = 0;
    emit runChanged(uuid);
    emit stopped(uuid, entry.rule.name, reason, byUser);
}

// A rule the user started keeps its stored `isRunning` even when it fails here, so the next
// connect tries it once more; if that fails too, it is stored as stopped.
void SessionTunnels::fail(const ForwardModel& rule, const QString& error, bool refusedByHost)
{
    Entry& entry = m_entries[rule.uuid];
    entry.run.state = Run::State::Failed;
    entry.run.error = error;
    entry.run.refusedByHost = refusedByHost;
    logErrorToFile(QStringLiteral("Tunnel %1 could not start: %2").arg(ruleLabel(rule), error));
    // Failed when the connect started it: not again at the next connect.
    if (!entry.byUser)
        storeRunning(rule.uuid, false);
    emit runChanged(rule.uuid);
    emit failed(rule.uuid, rule.name, error, refusedByHost);
}

std::optional<SessionTunnels::Run> SessionTunnels::run(const QString& uuid) const
{
    const auto it = m_entries.constFind(uuid);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return it->run;
}

// Being in the map is not enough, since failed and stopped runs stay there.
bool SessionTunnels::isActive(const QString& uuid) const
{
    const auto it = m_entries.constFind(uuid);
    return it != m_entries.constEnd()
           && (it->run.state == Run::State::Starting || it->run.state == Run::State::Running);
}

} // namespace orvane::core
