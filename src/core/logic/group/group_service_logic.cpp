/*
 * Keeps the groups in memory sorted by the sort key of their names and reloads them from the box
 * after each successful write. Adding and updating also call autoSyncCloud, while deleting only
 * reloads. Lookups by id use the loaded list.
 */
#include "core/logic/group/group_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/common/record_lookup.h"
#include "core/logic/config/auto_sync_cloud.h"
#include "core/logic/group/group_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/storage/box_names.h"
#include "platform/pinyin/pinyin_converter.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orvane::core {

GroupServiceLogic::GroupServiceLogic()
    : m_hosts(HostServiceLogic::instance()),
      m_box(QString::fromLatin1(BoxNames::groups))
{
    reload();
}

QList<GroupModel> GroupServiceLogic::sortedByName(QList<GroupModel> groups)
{
    // Converting a name costs a transliteration: do it once per group.
    std::vector<std::pair<QString, qsizetype>> keys;
    keys.reserve(size_t(groups.size()));
    for (qsizetype i = 0; i < groups.size(); ++i)
        keys.emplace_back(platform::PinyinConverter::sortKey(groups.at(i).name), i);
    // Sorting pairs of key and original index leaves the groups in place; stability keeps groups
    // with equal keys in box order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<GroupModel> sorted;
    sorted.reserve(groups.size());
    // Keys "b" and "a" at indexes 0 and 1 sort to indexes 1, 0, so groups[1] is moved out first.
    // Each index occurs once, so no moved-from group is read.
    for (const auto& entry : keys)
        sorted.append(std::move(groups[entry.second]));
    return sorted;
}

void GroupServiceLogic::reload()
{
    m_state.groups.assign(sortedByName(m_box.values<GroupModel>()));
}

void GroupServiceLogic::reloadAndSync()
{
    // Reloading first means the list already holds the write when autoSyncCloud runs.
    reload();
    autoSyncCloud();
}

StoreStatus GroupServiceLogic::addGroup(const GroupModel& group)
{
    return whenStored(m_box.save(group), [this] { reloadAndSync(); });
}

StoreStatus GroupServiceLogic::updateGroup(GroupModel& group)
{
    // The group as last loaded goes along with the edit; it is empty when the id is not in the
    // list.
    return whenStored(m_box.saveEdit(group, getGroupById(group.id)), [this] { reloadAndSync(); });
}

StoreStatus GroupServiceLogic::deleteGroup(const QString& id)
{
    return whenStored(m_box.remove(id), [this] { reload(); });
}

std::optional<GroupModel> GroupServiceLogic::getGroupById(const QString& id) const
{
    return findById(m_state.groups.items(), id);
}

} // namespace orvane::core
