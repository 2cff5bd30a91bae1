#pragma once

#include "view/desktop/hosts/hosts_state.h"

#include <QObject>
#include <QSet>

#include <functional>

namespace orvane::view {

/// The hosts list's controller: opens hosts as terminal tabs (one or a
/// ticked batch) and pings addresses. Registered once and kept for the
/// rest of the process, so its state survives page changes.
class HostsLogic : public QObject {
    Q_OBJECT
public:
    HostsState state;

    static HostsLogic& instance();

    /// Opens the host with `hostId` in a new terminal tab, selects the
    /// "term" menu entry and shows the terminal page. An unknown id does
    /// nothing.
    void newConnectTerm(const QString& hostId);

    /// Ticks (adds to the end of `selectedHosts`) or unticks the host.
    void setSelected(const QString& hostId, bool selected);
    /// Opens every ticked host that still exists, in the order ticked, then
    /// clears the ticks.
    void batchConnect();

    /// Sets the search text; `keyword` becomes it without surrounding blanks.
    void setSearchText(const QString& text);

    /// Pings `address` once without blocking. A reply or no reply stores the
    /// time in whole milliseconds (or -1) in `pingResults` and passes it to
    /// `done`; an error prints "Ping error: …" on the console, stores nothing
    /// and passes -1.
    void getPing(const QString& address, std::function<void(int)> done = {});
    /// Starts `getPing` for `address` unless it has a stored result or a
    /// ping of it is already running.
    void ensurePinged(const QString& address);
    /// Forgets every ping result, so that every shown address is pinged again.
    void clearPings();
    /// True while a ping of `address` runs.
    bool pinging(const QString& address) const { return m_pinging.contains(address); }

private:
    QSet<QString> m_pinging;
};

} // namespace orvane::view
