/*
 * Serves the note groups from an observable list that mirrors the box. Adding and updating share
 * one follow-up, a reload and then the cloud sync check, while deleting only reloads.
 */
#include "core/logic/note/note_groups_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/common/record_lookup.h"
#include "core/logic/config/auto_sync_cloud.h"
#include "core/logic/note/note_groups_state.h"
#include "core/storage/box_names.h"

namespace orvane::core {

NoteGroupsServiceLogic::NoteGroupsServiceLogic()
    : m_box(QString::fromLatin1(BoxNames::noteGroups))
{
    reload();
}

void NoteGroupsServiceLogic::reload()
{
    m_state.noteGroups.assign(m_box.values<NoteGroupModel>());
}

void NoteGroupsServiceLogic::reloadAndSync()
{
    // The reload comes first, so the list already holds the stored change when the sync check
    // starts.
    reload();
    autoSyncCloud();
}

std::optional<NoteGroupModel> NoteGroupsServiceLogic::getGroupById(const QString& id) const
{
    return findById(m_state.noteGroups.items(), id);
}

StoreStatus NoteGroupsServiceLogic::addGroup(const NoteGroupModel& group)
{
    return whenStored(m_box.save(group), [this] { reloadAndSync(); });
}

StoreStatus NoteGroupsServiceLogic::updateGroup(NoteGroupModel& group)
{
    // The list still holds the group as it was before the edit, which gives the version to count
    // up from.
    return whenStored(m_box.saveEdit(group, getGroupById(group.id)), [this] { reloadAndSync(); });
}

StoreStatus NoteGroupsServiceLogic::deleteGroup(const QString& id)
{
    return whenStored(m_box.remove(id), [this] { reload(); });
}

} // namespace orvane::core
