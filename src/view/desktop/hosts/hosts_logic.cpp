/*
 * Carries out the actions of the hosts list: ticking, searching, opening terminals and pinging.
 * Pings run either singly through getPing, which reports to a callback, or through pingShown,
 * whose queue startPingBatches drains a few batches at a time. Both paths share the set of
 * addresses being pinged and the result table.
 */
#include "view/desktop/hosts/hosts_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/hosts/host_service_logic.h"
#include "platform/net/ping.h"
#include "platform/registry/registry.h"
#include "view/desktop/menu/menu_logic.h"
#include "view/desktop/term/term_logic.h"

namespace orvane::view {

HostsLogic& HostsLogic::instance()
{
    return platform::Registry::instance().get<HostsLogic>();
}

void HostsLogic::newConnectTerm(const QString& hostId)
{
    const auto host = core::HostServiceLogic::instance().getHostById(hostId);
    // An id that no longer belongs to a host is skipped, so batchConnect simply goes on to the
    // next one.
    if (!host)
        return;
    TermLogic::instance().createTerm(*host, core::Pane::Main);
    MenuLogic::instance().go(QStringLiteral("term"), QStringLiteral("/term"));
}

void HostsLogic::setSelected(const QString& hostId, bool selected)
{
    QStringList ids = state.selectedHosts.value();
    // Removing first keeps each id in the list once. Ticking A again in [A, B] gives [B, A].
    ids.removeAll(hostId);
    if (selected)
        ids.append(hostId);
    state.selectedHosts.set(ids);
}

void HostsLogic::batchConnect()
{
    const QStringList ids = state.selectedHosts.value();
    for (const QString& id : ids)
        newConnectTerm(id);
    state.selectedHosts.set(QStringList());
}

void HostsLogic::setSearchText(const QString& text)
{
    state.searchController.set(text);
    // The field keeps the text as typed, while filtering uses it without outer spaces: " web "
    // searches for "web".
    state.keyword.set(text.trimmed());
}

void HostsLogic::getPing(const QString& address, std::function<void(int)> done)
{
    m_pinging.insert(address);
    platform::Ping::start(address, this, [this, address, done = std::move(done)](const platform::PingReply& reply) {
        m_pinging.remove(address);
        // The callback receives -1 after an error, and any earlier result for the address stays in
        // the table.
        int value = -1;
        if (reply.outcome == platform::PingReply::Outcome::Error) {
            core::printConsole(QStringLiteral("Ping error: ") + reply.error);
        } else {
            value = reply.milliseconds();
            QHash<QString, int> results = state.pingResults.value();
            results.insert(address, value);
            state.pingResults.set(results);
        }
        if (done)
            done(value);
    });
}

void HostsLogic::pingShown(const QStringList& addresses)
{
    const QHash<QString, int>& results = state.pingResults.value();
    QSet<QString> queued;
    // Each call replaces the waiting queue, so addresses from an earlier call that have not
    // started are dropped unless listed again; batches under way carry on.
    m_pingQueue.clear();
    for (const QString& address : addresses) {
        if (address.isEmpty() || results.contains(address) || m_pinging.contains(address) || queued.contains(address))
            continue;
        queued.insert(address);
        m_pingQueue << address;
    }
    startPingBatches();
}

void HostsLogic::startPingBatches()
{
    // With a limit of 2 and a batch size of 3, for example, 8 addresses start as 3 and 3, and the
    // last 2 follow when either batch returns.
    while (m_batchesInFlight < pingBatchesInFlight && !m_pingQueue.isEmpty()) {
        const QStringList batch = m_pingQueue.mid(0, pingBatchSize);
        m_pingQueue.remove(0, batch.size());
        // Marked before the batch starts, so a pingShown call in the meantime does not queue them
        // again.
        for (const QString& address : batch)
            m_pinging.insert(address);
        ++m_batchesInFlight;
        platform::Ping::startMany(batch, this, [this, batch](const QHash<QString, platform::PingReply>& replies) {
            // Frees the slot that the startPingBatches call at the end may fill.
            --m_batchesInFlight;
            QHash<QString, int> results = state.pingResults.value();
            for (const QString& address : batch) {
                m_pinging.remove(address);
                const platform::PingReply reply = replies.value(address);
                // A failed address gets no entry, so a later pingShown can try it again.
                if (reply.outcome == platform::PingReply::Outcome::Error)
                    core::printConsole(QStringLiteral("Ping error: ") + reply.error);
                else
                    results.insert(address, reply.milliseconds());
            }
            // Stored once per batch and before the signal, because the list reads the table when
            // it refreshes those cells.
            state.pingResults.set(results);
            emit pingsArrived(batch);
            startPingBatches();
        });
    }
}

void HostsLogic::clearPings()
{
    state.pingResults.set(QHash<QString, int>());
    emit pingsArrived(QStringList());
}

} // namespace orvane::view
