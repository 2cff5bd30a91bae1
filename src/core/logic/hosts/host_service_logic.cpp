#include "core/logic/hosts/host_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/common/record_lookup.h"
#include "core/logic/config/auto_sync_cloud.h"
#include "core/logic/hosts/host_state.h"
#include "core/storage/box_names.h"

#include <algorithm>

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

StoreStatus HostServiceLogic::updateHost(HostModel& host)
{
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
    QList<HostModel> kept;
    for (const HostModel& host : m_box.values<HostModel>()) {
        if (!groupId.isEmpty() && host.groupId != groupId)
            continue;
        const bool matches = keyword.isEmpty() || host.name.contains(keyword) ||
                             host.ipAddress.contains(keyword) ||
                             (host.remark && host.remark->contains(keyword));
        if (matches)
            kept.append(host);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const HostModel& a, const HostModel& b) {
        return a.order.value_or(0) < b.order.value_or(0);
    });
    return kept;
}

} // namespace orvane::core
