#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/command_group_model.h"
#include "core/model/command_model.h"
#include "core/storage/store_status.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

class CommandState;

/// Owns the command snippets (box `commands`) and snippet groups (box
/// `commandGroups`). Writes go to the box first; the lists are reloaded only
/// after a successful write. Add, update and delete leave every snippet in
/// `commands`; a view that shows one group loads it again afterwards.
///
/// Created by the first asker; creating it registers `CommandState` and
/// `CommandViewState`, loads the groups and then the snippets of the view
/// state's `currentGroupId`. The snippet list builds its rows from
/// `commands` and rebuilds them on its `changed` signal.
class CommandServiceLogic : public CatalogueService<CommandServiceLogic, CommandState> {
public:
    CommandServiceLogic();

    /// Sets `commands` to the snippets of group `groupId` ("0": the top
    /// level, which also holds snippets stored without a group).
    void fetchCommandByGroupId(const QString& groupId);
    /// The same selection, leaving the state as it is.
    QList<CommandModel> listCommandByGroupId(const QString& groupId);
    /// Every stored snippet in key order, leaving the state as it is (the
    /// snippets page's search looks through all groups).
    QList<CommandModel> listAllCommands();
    /// The first snippet of `commands` (only those loaded) with `id`.
    std::optional<CommandModel> getCommandById(const QString& id) const;

    /// Stores the snippet, loads all snippets, runs the sync check.
    StoreStatus addCommand(const CommandModel& snippet);
    /// Stores an edited snippet; when `commands` holds its id, `snippet`
    /// gets that snippet's version + 1, otherwise it keeps its own. Loads
    /// all snippets, runs the sync check.
    StoreStatus updateCommand(CommandModel& snippet);
    /// Removes the snippet and loads all snippets. No sync check.
    StoreStatus deleteCommand(const QString& id);

    /// Stores the group, reloads the groups, runs the sync check.
    StoreStatus addCommandGroup(const CommandGroupModel& group);
    /// Raises `group.version` by one (from the value it carries), stores it,
    /// reloads the groups, runs the sync check.
    StoreStatus updateCommandGroup(CommandGroupModel& group);
    /// Removes the group; its snippets keep its id.
    StoreStatus deleteCommandGroup(const QString& id);

    /// Reads both boxes again (after a restore wrote them directly).
    void reload();

private:
    void loadAllCommands();
    void reloadGroups();

    CatalogueBox m_commands;
    CatalogueBox m_groups;
};

} // namespace orvane::core
