#pragma once

#include "core/model/host_model.h"
#include "core/session/pane.h"
#include "core/session/term_model.h"
#include "platform/registry/observable.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace orvane::core {

/// Which sessions are open, in which pane, and which one each pane shows.
struct SessionState {
    /// Keys of the main pane's sessions, in opening order.
    platform::ObservableList<QString> terms;
    /// Keys of the split pane's sessions, in opening order.
    platform::ObservableList<QString> splitTerms;
    /// The main pane's current session; an emptied pane keeps its last key.
    platform::Observable<QString> currentKey{QString()};
    platform::Observable<QString> currentSplitKey{QString()};

    platform::ObservableList<QString>& keys(Pane pane) { return pane == Pane::Main ? terms : splitTerms; }
    const platform::ObservableList<QString>& keys(Pane pane) const { return pane == Pane::Main ? terms : splitTerms; }
    platform::Observable<QString>& current(Pane pane) { return pane == Pane::Main ? currentKey : currentSplitKey; }
    const platform::Observable<QString>& current(Pane pane) const
    {
        return pane == Pane::Main ? currentKey : currentSplitKey;
    }
};

/// Owns every open session: opens them in the main or the split pane,
/// switches and closes them. Headless: the terminal page observes `state`
/// and the signals and asks the manager to act; tunnels, monitor probes,
/// the recorder and ZMODEM attach to the sessions it hands out.
///
/// Sessions find jump hosts, keys and the host key file through the
/// catalogue services and the store folder unless `setEnvironment` gave
/// another source.
class SessionManager : public QObject {
    Q_OBJECT
public:
    SessionState state;

    SessionManager();
    static SessionManager& instance();

    /// A session key: a random UUID, "&&", the host id, "_", the user name.
    static QString makeKey(const HostModel& host);
    /// Lookups over the catalogue services; the known_hosts file in the store folder.
    static TermModel::Environment catalogueEnvironment();
    /// Replaces the lookups of sessions opened from now on.
    void setEnvironment(TermModel::Environment environment) { m_environment = std::move(environment); }

    /// Opens a session to `host` in `pane` and makes it the pane's current
    /// one; its first attempt starts from the event loop, after
    /// `sessionOpened` has let observers attach. The host's
    /// `lastConnection` is stored.
    TermModel* open(HostModel host, Pane pane);
    /// Closes the session and everything on it; the pane's first remaining
    /// session becomes current when the closed one was.
    void close(const QString& key);
    /// Closes the main pane's sessions other than `key`.
    void closeOthers(const QString& key);
    /// A second session to the host of main-pane session `key`, in `pane`.
    TermModel* duplicate(const QString& key, Pane pane);
    /// The next / previous main-pane session becomes current, wrapping round.
    void switchToNext();
    void switchToPrevious();

    TermModel* session(const QString& key) const { return m_sessions.value(key); }
    TermModel* current(Pane pane) const;
    /// Every open session, main pane first, in opening order.
    QList<TermModel*> sessions() const;
    /// True when both panes are empty.
    bool empty() const { return state.terms.isEmpty() && state.splitTerms.isEmpty(); }

signals:
    /// Emitted when a session was opened, before its first attempt starts
    /// (answer its questions, attach to it).
    void sessionOpened(orvane::core::TermModel* session, orvane::core::Pane pane);
    /// Emitted after a session wrote output into its terminal.
    void dataWritten(const QString& key, const QString& piece);
    /// Emitted when a host's `lastConnection` could not be stored.
    void hostNotSaved(const QString& error);

private:
    /// Sessions shown in a pane probe their host at the full rate, the others slower.
    void updateShown();

    QHash<QString, TermModel*> m_sessions;
    std::optional<TermModel::Environment> m_environment;
};

} // namespace orvane::core
