#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/note_group_model.h"
#include "core/storage/store_status.h"

#include <QString>

#include <optional>

namespace orvane::core {

class NoteGroupsState;

/// Owns the note groups (box `note_groups`). Writes go to the box first;
/// the list is reloaded only after a successful write.
///
/// Created by the first asker; creating it registers `NoteGroupsState` and
/// loads the groups.
class NoteGroupsServiceLogic : public CatalogueService<NoteGroupsServiceLogic, NoteGroupsState> {
public:
    NoteGroupsServiceLogic();

    /// The first group of the list with `id`, or nothing.
    std::optional<NoteGroupModel> getGroupById(const QString& id) const;
    /// Stores the group, reloads, runs the sync check.
    StoreStatus addGroup(const NoteGroupModel& group);
    /// Stores an edited group; when the list holds its id, `group` gets that
    /// group's version + 1. Reloads, runs the sync check.
    StoreStatus updateGroup(NoteGroupModel& group);
    /// Removes the group; its notes keep its id.
    StoreStatus deleteGroup(const QString& id);

    /// Reads the box again (after a restore wrote it directly).
    void reload();

private:
    void reloadAndSync();

    CatalogueBox m_box;
};

} // namespace orvane::core
