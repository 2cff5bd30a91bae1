#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/note_model.h"
#include "core/storage/store_status.h"

#include <QString>

#include <functional>
#include <optional>

namespace orvane::core {

class NotesState;

/// Owns the notes (box `notes`). Writes go to the box first; after a
/// successful write the list is fully reloaded (so a filtered or searched
/// list shows all notes again; the notes page re-applies its filter).
///
/// Created by the first asker; creating it registers `NotesState` and does
/// a full reload.
class NotesServiceLogic : public CatalogueService<NotesServiceLogic, NotesState> {
public:
    NotesServiceLogic();

    /// Every note, newest first.
    void fetchNotes();
    /// "" or "all": every note, newest first. Otherwise the notes whose
    /// `groupId` is `groupId`, in key order; when the box holds no note at
    /// all the list is left as it is.
    void fetchNotesByGroupId(const QString& groupId);
    /// "": every note again. Otherwise the notes whose title or plain text
    /// contains `keyword` (exactly, case-sensitively), in key order.
    void fetchNotesByKeyword(const QString& keyword);
    /// The first note of the list with `id`, or nothing.
    std::optional<NoteModel> getNoteById(const QString& id) const;

    /// Stores the note, reloads all notes, runs the sync check.
    StoreStatus addNote(const NoteModel& note);
    /// Stores an edited note; when the list holds its id, `note` gets that
    /// note's version + 1, otherwise it keeps its own. Reloads all notes,
    /// runs the sync check.
    StoreStatus updateNote(NoteModel& note);
    /// Removes the note and reloads all notes. No sync check.
    StoreStatus deleteNote(const QString& id);

private:
    void listWhere(const std::function<bool(const NoteModel&)>& keep);

    CatalogueBox m_box;
};

} // namespace orvane::core
