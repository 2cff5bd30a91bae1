#pragma once

#include "core/model/command_group_model.h"
#include "core/model/command_model.h"
#include "platform/registry/observable.h"

namespace orvane::core {

/// The snippets and snippet groups as the snippet views see them.
class CommandState {
public:
    /// The snippets last loaded, in key order: one group's after
    /// `fetchCommandByGroupId`, all of them after any add, update or delete.
    platform::ObservableList<CommandModel> commands;
    /// Every snippet group, in key order.
    platform::ObservableList<CommandGroupModel> commandGroups;
};

} // namespace orvane::core
