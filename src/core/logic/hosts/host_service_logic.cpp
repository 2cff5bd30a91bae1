/*
 * Keeps the in-memory host list in step with the box. Writes pass through `whenStored` with a
 * follow-up that rereads the whole box, and adding or importing then also runs the sync check.
 * `getHostById` answers from the list, while the keyword search reads the box and combines
 * `listOrder` with `matches`.
 */
#include "core/logic/hosts/host_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/common/record_lookup.h"
#include "core/logic/config/auto_sync_cloud.h"
#include "core/logic/hosts/host_state.h"
#include "core/storage/box_names.h"

#include <algorithm>
#include <numeric>

namespace orvane::core {

HostServiceLogic::HostServiceLogic()
    : m_box(QString::fromLatin1(BoxNames::hosts))
{
    reload();
}

void HostServiceLogic::reload()
{
    m_state.hosts.assign(m_box.values<HostModel>());
}

StoreStatus HostServiceLogic::addHost(const HostModel& host)
{
    return whenStored(m_box.save(host), [this] {
        reload();
        autoSyncCloud();
    });
}

StoreStatus HostServiceLogic::saveHosts(const QList<HostModel>& hosts)
{
    return whenStored(m_box.saveAll(hosts), [this] {
        reload();
        autoSyncCloud();
    });
}

StoreStatus HostServiceLogic::updateHost(HostModel& host)
{
    // The previous version comes from the list, not the box, so after a direct write to the box
    // `reload()` has to run before an edit is saved.
    return whenStored(m_box.saveEdit(host, getHostById(host.id)), [this] { reload(); });
}

StoreStatus HostServiceLogic::deleteHost(const QString& id)
{
    return whenStored(m_box.remove(id), [this] { reload(); });
}

std::optional<HostModel> HostServiceLogic::getHostById(const QString& id) const
{
    return findById(m_state.hosts.items(), id);
}

QList<HostModel> HostServiceLogic::fetchHostByGroupIdAndKeyword(const QString& groupId, const QString& keyword)
{
    const QList<HostModel> hosts = m_box.values<HostModel>();
    QList<HostModel> kept;
    // Walking the hosts in display order means `kept` needs no sort of its own.
    for (int i : listOrder(hosts)) {
        if (matches(hosts[i], groupId, keyword))
            kept.append(hosts[i]);
    }
    return kept;
}

bool HostServiceLogic::matches(const HostModel& host, const QString& groupId, const QString& keyword)
{
    if (!groupId.isEmpty() && host.groupId != groupId)
        return false;
    return keyword.isEmpty() || host.name.contains(keyword) || host.ipAddress.contains(keyword) ||
           (host.remark && host.remark->contains(keyword));
}

QList<int> HostServiceLogic::listOrder(const QList<HostModel>& hosts)
{
    // Indexes, not the records: a record is large, and a list may hold thousands.
    QList<int> order(hosts.size());
    std::iota(order.begin(), order.end(), 0);
    // Orders 2, absent, 1, 0 give the indexes 1, 3, 2, 0: absent counts as 0, and the stable sort
    // keeps index 1 ahead of 3.
    std::stable_sort(order.begin(), order.end(), [&hosts](int a, int b) {
        return hosts[a].order.value_or(0) < hosts[b].order.value_or(0);
    });
    return order;
}

} // namespace orvane::core
