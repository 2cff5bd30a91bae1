/*
 * Builds the full note list: the notes are sorted in a local list first, so observers get them
 * already in order.
 */
#include "core/logic/note/notes_state.h"

#include "core/storage/box.h"

#include <algorithm>

namespace orvane::core {

void NotesState::fetchNotes(const Box& box)
{
    QList<NoteModel> all = box.valuesAs<NoteModel>();
    std::stable_sort(all.begin(), all.end(),
                     [](const NoteModel& a, const NoteModel& b) { return a.updatedAt > b.updatedAt; });
    notes.assign(std::move(all));
}

} // namespace orvane::core
