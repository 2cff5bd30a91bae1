#pragma once

#include "core/model/command_model.h"
#include "platform/registry/observable.h"

#include <QString>

#include <optional>

namespace orvane::core {

/// The state the snippets page and its dialogs share (one instance in the
/// registry). Its `currentGroupId` also decides which group the snippet
/// service loads first.
class CommandViewState {
public:
    /// The snippet shown in the snippet form; absent: the form creates one.
    platform::Observable<std::optional<CommandModel>> editingCommand;
    /// The snippet whose send dialog is open.
    platform::Observable<std::optional<CommandModel>> selectedCommand;
    /// Tab of the add dialog: 0 the snippet form, 1 the group management.
    platform::Observable<int> addSelectedTab{0};
    /// The group being browsed; "0" is the top level.
    platform::Observable<QString> currentGroupId{QStringLiteral("0")};
    /// The name of the group being browsed.
    platform::Observable<QString> currentGroupName;

    /// The registered instance (created on first use).
    static CommandViewState& instance();
};

} // namespace orvane::core
