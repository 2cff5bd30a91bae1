#pragma once

#include "core/model/note_group_model.h"
#include "platform/registry/observable.h"

namespace orvane::core {

/// The note groups the notes page shows.
class NoteGroupsState {
public:
    /// Every note group of the box, in key order.
    platform::ObservableList<NoteGroupModel> noteGroups;
};

} // namespace orvane::core
