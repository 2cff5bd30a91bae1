#pragma once

#include "core/model/note_model.h"
#include "platform/registry/observable.h"

namespace orvane::core {

class Box;

/// The notes the notes page lists.
class NotesState {
public:
    /// The notes last listed: after a full reload all of them, newest
    /// `updatedAt` first; after a group filter or a search, in key order.
    platform::ObservableList<NoteModel> notes;

    /// Full reload: every note of `box`, newest `updatedAt` first (notes
    /// updated at the same instant keep their key order).
    void fetchNotes(const Box& box);
};

} // namespace orvane::core
