#pragma once

#include "core/model/group_model.h"
#include "platform/registry/observable.h"

namespace orvane::core {

/// The host groups as the screens see them.
class GroupState {
public:
    /// Every group of the box, ordered by the pinyin sort key of its name.
    platform::ObservableList<GroupModel> groups;
};

} // namespace orvane::core
