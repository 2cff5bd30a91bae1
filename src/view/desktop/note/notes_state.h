#pragma once

#include "core/model/note_model.h"
#include "platform/registry/observable.h"

#include <optional>

namespace orvane::view {

/// What the notes page shows: the filter, the search, and the note open in
/// an editor. Kept by `NotesLogic` for the whole process, so the page built
/// again on the next visit shows the same.
class NotesState {
public:
    /// The group chosen in the filter ("all" for every group; "" before any).
    platform::Observable<QString> groupFilter;
    /// The search field's text.
    platform::Observable<QString> keyword;
    /// The note open in an editor, as last saved (or as created).
    platform::Observable<std::optional<core::NoteModel>> currentNote;
    /// Whether an editor replaces the page.
    platform::Observable<bool> editorOpen{false};
};

} // namespace orvane::view
