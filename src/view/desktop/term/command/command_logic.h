#pragma once

#include "api/market.h"

#include "core/logic/command/command_view_state.h"
#include "core/model/command_group_model.h"
#include "core/model/command_model.h"

#include <nlohmann/json.hpp>

#include <QObject>

#include <optional>

namespace orvane::view {

/// Controller of the snippets page and its dialogs (`AddCommand`,
/// `CommandInfo`, `CommandGroup`, `UseCommand`). They all share its `state`,
/// the registered `core::CommandViewState`, so a rebuilt panel shows the
/// same group; the snippets and groups themselves live in the snippet
/// service, which every action here drives.
class CommandLogic : public QObject {
    Q_OBJECT
public:
    /// The outcome of deleting a group.
    enum class GroupDeletion { Deleted, HoldsSnippets, Failed };

    core::CommandViewState& state;

    CommandLogic();
    static CommandLogic& instance();

    /// Shows tab `index` of the add dialog: 0 the snippet form, 1 the groups.
    void changeAddSelectedTab(int index);

    /// Browses `group`: its snippets only, under a row leading back.
    void openGroup(const core::CommandGroupModel& group);
    /// Browses the top level: every group, then the top-level snippets.
    void openTopLevel();
    /// Loads the snippets of the browsed group again.
    void reload();

    /// Saves the snippet form: a new snippet when `state.editingCommand` is
    /// absent, else the edited one (its version raised). The placeholders
    /// are taken from `code`. Reloads the browsed group. False, with a
    /// toast, when the store refused.
    bool saveCommand(const QString& name, const QString& code, const QString& groupId);
    /// Deletes `snippet` when a user is signed in (otherwise a warning toast
    /// and nothing else), reloads the browsed group and tells the command
    /// market that the snippet is no longer used.
    void deleteCommand(const core::CommandModel& snippet);

    /// Saves a group: a new one when `group` is absent, else renamed. False,
    /// with a toast, when the store refused.
    bool saveGroup(const std::optional<core::CommandGroupModel>& group, const QString& name);
    /// Deletes group `id` unless it still holds snippets.
    GroupDeletion deleteGroup(const QString& id);

    /// The command market's request body for sharing `snippet` in category `classId`.
    static api::ShareRequest shareBody(const core::CommandModel& snippet, qint64 classId);
};

} // namespace orvane::view
