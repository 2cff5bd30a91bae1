#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/group_model.h"
#include "core/storage/store_status.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

class GroupState;
class HostServiceLogic;

/// Owns the host groups (box `groups`). Writes go to the box first; the
/// list is reloaded (and sorted) only after a successful write. The default
/// group is no record: hosts whose `groupId` is "default" belong to it.
///
/// Created by the first asker; creating it registers `GroupState` and asks
/// for the host service.
class GroupServiceLogic : public CatalogueService<GroupServiceLogic, GroupState> {
public:
    GroupServiceLogic();
    HostServiceLogic& hostService() { return m_hosts; }

    /// Stores the group, reloads, then runs the automatic cloud sync check.
    StoreStatus addGroup(const GroupModel& group);
    /// Stores an edited group; when the list holds its id, `group` gets that
    /// group's version + 1. Reloads, then runs the sync check.
    StoreStatus updateGroup(GroupModel& group);
    /// Removes the group. Its hosts keep its id in their `groupId`.
    StoreStatus deleteGroup(const QString& id);
    /// The first group of the list with `id`, or nothing.
    std::optional<GroupModel> getGroupById(const QString& id) const;

    /// `groups` sorted by the lower-cased pinyin of their names, compared
    /// code unit by code unit (alpha, Beta, 测试); equal keys keep their order.
    static QList<GroupModel> sortedByName(QList<GroupModel> groups);

    /// Reads the box again (after a restore wrote it directly).
    void reload();

private:
    void reloadAndSync();

    HostServiceLogic& m_hosts;
    CatalogueBox m_box;
};

} // namespace orvane::core
