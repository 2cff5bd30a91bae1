/*
 * Keeps the table of open sessions in step with the observable key lists and current keys that say
 * what each pane holds. Opening and closing both change the table first, because a changed current
 * key makes updateShown() walk it. A key left in the state after its session has gone finds
 * nothing in the table and yields null. Switching changes only the current key, while duplicating
 * and closing the others are built on open() and close().
 */
#include "core/session/session_manager.h"

#include "core/session/session_tunnels.h"
#include "core/session/session_zmodem.h"
#include "core/session/sftp/session_files.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/config/settings.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/session/monitor/session_monitor.h"
#include "core/storage/hive_helper.h"
#include "platform/registry/registry.h"
#include "platform/ssh/ssh_user_files.h"

#include <QDir>
#include <QTimer>
#include <QUuid>

namespace orvane::core {

SessionManager::SessionManager()
{
    connect(&state.currentKey, &platform::ObservableBase::changed, this, &SessionManager::updateShown);
    connect(&state.currentSplitKey, &platform::ObservableBase::changed, this, &SessionManager::updateShown);
}

void SessionManager::updateShown()
{
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it)
        it.value()->monitor()->setShown(it.key() == state.currentKey.value() || it.key() == state.currentSplitKey.value());
}

SessionManager& SessionManager::instance()
{
    return platform::Registry::instance().get<SessionManager>();
}

QString SessionManager::makeKey(const HostModel& host)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("&&") + host.id + QLatin1Char('_')
        + host.username;
}

TermModel::Environment SessionManager::catalogueEnvironment()
{
    TermModel::Environment env;
    // The lookups ask the catalogue when they are called, so a session sees hosts and certificates
    // as they are then; the paths, socket and timeout are fixed when the environment is built.
    env.findHost = [](const QString& id) { return HostServiceLogic::instance().getHostById(id); };
    env.findCertificate = [](const QString& id) { return CertificateServiceLogic::instance().getCertificateById(id); };
    env.knownHostsPath = QDir(HiveHelper::instance().folder()).filePath(QStringLiteral("known_hosts"));
    env.trustedKnownHostsPaths = QStringList{platform::SshUserFiles::knownHostsPath()};
    env.agentSocket = platform::SshUserFiles::agentSocket();
    env.connectTimeoutSeconds = int(Settings::get(Settings::connectTimeout));
    return env;
}

TermModel* SessionManager::current(Pane pane) const
{
    return session(pane == Pane::Main ? state.currentKey.value() : state.currentSplitKey.value());
}

QList<TermModel*> SessionManager::sessions() const
{
    QList<TermModel*> all;
    for (const QString& key : state.terms.items() + state.splitTerms.items())
        all.append(m_sessions.value(key));
    return all;
}

TermModel* SessionManager::open(HostModel host, Pane pane)
{
    const QString key = makeKey(host);
    host.lastConnection = DateTime::now();
    HostModel stored = host;
    // A failed save is only reported; the session opens all the same.
    if (const StoreStatus status = HostServiceLogic::instance().updateHost(stored); !status.ok())
        emit hostNotSaved(status.error());
    auto* session = new TermModel(host, key, m_environment.value_or(catalogueEnvironment()), this);
    // The session must be in the table before its key reaches the state, or an observer that looks
    // the key up would get null.
    m_sessions.insert(key, session);
    connect(session, &TermModel::dataWritten, this, &SessionManager::dataWritten);
    if (pane == Pane::Main) {
        state.terms.append(key);
        state.currentKey.set(key);
    } else {
        state.splitTerms.append(key);
        state.currentSplitKey.set(key);
    }
    // Attached before the first attempt: SessionTunnels acts on a change to Connected and would
    // miss one that came earlier.
    SessionTunnels::attach(session);
    SessionFiles::attach(session);
    SessionZmodem::attach(session);
    emit sessionOpened(session, pane);
    // With the session as context, the call is dropped if the session is destroyed before the
    // event loop gets to it.
    QTimer::singleShot(0, session, &TermModel::reConnect);
    return session;
}

void SessionManager::close(const QString& key)
{
    // Taken out first, so lookups by this key already give null while the lists and current keys
    // change. An unknown or already closed key ends here.
    TermModel* session = m_sessions.take(key);
    if (!session)
        return;
    if (const qsizetype at = state.terms.items().indexOf(key); at >= 0)
        state.terms.removeAt(at);
    if (const qsizetype at = state.splitTerms.items().indexOf(key); at >= 0)
        state.splitTerms.removeAt(at);
    session->close();
    // Deferred, so a close asked for from one of the session's own signals can still return
    // through it.
    session->deleteLater();
    if (state.currentKey.value() == key && !state.terms.isEmpty())
        state.currentKey.set(state.terms.at(0));
    if (state.currentSplitKey.value() == key && !state.splitTerms.isEmpty())
        state.currentSplitKey.set(state.splitTerms.at(0));
}

void SessionManager::closeOthers(const QString& key)
{
    // A copy, since close() removes from the list being walked.
    const QList<QString> keys = state.terms.items();
    for (const QString& other : keys) {
        if (other != key)
            close(other);
    }
}

TermModel* SessionManager::duplicate(const QString& key, Pane pane)
{
    if (!state.terms.items().contains(key))
        return nullptr;
    return open(m_sessions.value(key)->host(), pane);
}

void SessionManager::switchToNext()
{
    const QList<QString>& keys = state.terms.items();
    if (keys.isEmpty())
        return;
    const qsizetype at = keys.indexOf(state.currentKey.value());
    state.currentKey.set(at < 0 ? keys.first() : keys.at((at + 1) % keys.size()));
}

void SessionManager::switchToPrevious()
{
    const QList<QString>& keys = state.terms.items();
    if (keys.isEmpty())
        return;
    const qsizetype at = keys.indexOf(state.currentKey.value());
    // Adding the size keeps the dividend from going negative: with three keys, position 0 gives (0
    // - 1 + 3) % 3 = 2.
    state.currentKey.set(at < 0 ? keys.last() : keys.at((at - 1 + keys.size()) % keys.size()));
}

} // namespace orvane::core
