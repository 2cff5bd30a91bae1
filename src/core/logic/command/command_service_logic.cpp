/*
 * Keeps the published snippet and group lists in step with their two storage boxes. Each change
 * goes to a box first, and the follow-up handed to whenStored then refills the list from that box,
 * so the lists are not patched in place. Adding and updating also run the cloud sync check;
 * deleting does not.
 */
#include "core/logic/command/command_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/command/command_state.h"
#include "core/logic/command/command_view_state.h"
#include "core/logic/common/record_lookup.h"
#include "core/logic/config/auto_sync_cloud.h"
#include "core/storage/box_names.h"

namespace orvane::core {

CommandServiceLogic::CommandServiceLogic()
    : m_commands(QString::fromLatin1(BoxNames::commands)),
      m_groups(QString::fromLatin1(BoxNames::commandGroups))
{
    // Copied before reloadGroups publishes, so a listener that switches groups meanwhile does not
    // change which snippets load first.
    const QString firstGroup = CommandViewState::instance().currentGroupId.value();
    m_commands.box();
    m_groups.box();
    reloadGroups();
    fetchCommandByGroupId(firstGroup);
}

// Filters the whole box on each call and does not check that the group exists: an unknown id gives
// an empty list.
QList<CommandModel> CommandServiceLogic::listCommandByGroupId(const QString& groupId)
{
    QList<CommandModel> selected;
    for (const CommandModel& snippet : m_commands.values<CommandModel>()) {
        // A snippet without a group sits at the top level, as the field's
        // default says; otherwise no view could ever show it.
        if (snippet.groupId.value_or(QStringLiteral("0")) == groupId)
            selected.append(snippet);
    }
    return selected;
}

QList<CommandModel> CommandServiceLogic::listAllCommands()
{
    return m_commands.values<CommandModel>();
}

void CommandServiceLogic::fetchCommandByGroupId(const QString& groupId)
{
    m_state.commands.assign(listCommandByGroupId(groupId));
}

std::optional<CommandModel> CommandServiceLogic::getCommandById(const QString& id) const
{
    return findById(m_state.commands.items(), id);
}

void CommandServiceLogic::loadAllCommands()
{
    m_state.commands.assign(listAllCommands());
}

void CommandServiceLogic::reloadGroups()
{
    m_state.commandGroups.assign(m_groups.values<CommandGroupModel>());
}

StoreStatus CommandServiceLogic::addCommand(const CommandModel& snippet)
{
    return whenStored(m_commands.save(snippet), [this] {
        loadAllCommands();
        autoSyncCloud();
    });
}

StoreStatus CommandServiceLogic::updateCommand(CommandModel& snippet)
{
    // The version comes from the loaded list, not the box. With version 4 loaded, an edit carrying
    // 2 is stored as 5; if the snippet is not in the loaded list, it stays 2.
    return whenStored(m_commands.saveEdit(snippet, getCommandById(snippet.id)), [this] {
        loadAllCommands();
        autoSyncCloud();
    });
}

StoreStatus CommandServiceLogic::deleteCommand(const QString& id)
{
    return whenStored(m_commands.remove(id), [this] { loadAllCommands(); });
}

StoreStatus CommandServiceLogic::addCommandGroup(const CommandGroupModel& group)
{
    return whenStored(m_groups.save(group), [this] {
        reloadGroups();
        autoSyncCloud();
    });
}

StoreStatus CommandServiceLogic::updateCommandGroup(CommandGroupModel& group)
{
    // Unlike a snippet update, this counts from the caller's copy: a group passed with version 3
    // is stored as 4.
    return whenStored(m_groups.saveWithVersion(group, group.version + 1), [this] {
        reloadGroups();
        autoSyncCloud();
    });
}

StoreStatus CommandServiceLogic::deleteCommandGroup(const QString& id)
{
    // Snippets of the removed group do not move to the top level, because only a missing group id
    // counts as "0".
    return whenStored(m_groups.remove(id), [this] { reloadGroups(); });
}

// Replaces a single-group selection with all snippets and runs no sync check.
void CommandServiceLogic::reload()
{
    loadAllCommands();
    reloadGroups();
}

} // namespace orvane::core
