#pragma once

#include "core/model/note_group_model.h"
#include "core/model/note_model.h"
#include "core/storage/store_status.h"
#include "view/desktop/note/notes_state.h"

#include <QObject>

namespace orvane::view {

/// Controller of the notes page and its editors, over the notes and note
/// groups services. Registered once; its `state` outlives the page.
class NotesLogic : public QObject {
    Q_OBJECT
public:
    /// How deleting a group ended.
    enum class GroupDeletion { Deleted, HoldsNotes, Failed };

    NotesState state;

    static NotesLogic& instance();

    void searchNotes(const QString& keyword);
    void filterNotesByGroup(const QString& groupId);
    /// A new note of `type` in the group of the filter, not stored yet.
    core::NoteModel createNewNote(core::NoteModel::Type type) const;
    void openEditor(const core::NoteModel& note);
    void closeEditor();
    /// Stores the note (its `version` raised when it was listed) and lists
    /// the notes of the search again. A failure is shown as a toast.
    bool updateNote(core::NoteModel& note);
    bool deleteNote(const QString& id);
    /// Moves `note` to group `groupId` ("all": no group) and stores it.
    bool changeGroup(core::NoteModel note, const QString& groupId);

    /// A new group named `name` (not empty). False, with a toast, on failure.
    bool addGroup(const QString& name);
    /// Renames a group; an empty name is ignored.
    bool renameGroup(const QString& id, const QString& name);
    /// Deletes a group unless a note of the listed notes is in it.
    GroupDeletion deleteGroup(const QString& id);

    /// Shows the new-group dialog.
    void addGroupDialog(QWidget* context);
};

} // namespace orvane::view
