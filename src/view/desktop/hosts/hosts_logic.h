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
    /// Pings the addresses of the rows on screen: those without a stored
    /// result and not being pinged are queued (replacing what was queued
    /// for rows no longer shown) and pinged in batches, a few batches at a
    /// time. Each batch's results are stored at once and announced by
    /// `pingsArrived`; a failed ping stores nothing and is tried again the
    /// next time its row is shown.
    void pingShown(const QStringList& addresses);
    /// Forgets every ping result, so that every shown address is pinged
    /// again (announced as `pingsArrived` with no addresses).
    void clearPings();
    /// True while a ping of `address` runs.
    bool pinging(const QString& address) const { return m_pinging.contains(address); }

    /// Addresses pinged together by one helper (socket or process).
    static constexpr int pingBatchSize = 32;
    /// Batches in flight at once.
    static constexpr int pingBatchesInFlight = 4;

signals:
    /// Results for `addresses` were stored (all of them when empty).
    void pingsArrived(const QStringList& addresses);

private:
    void startPingBatches();

    QSet<QString> m_pinging;
    QStringList m_pingQueue;
    int m_batchesInFlight = 0;
};

} // namespace orvane::view
