/*
 * Carries out the actions of the notes page and its editors by passing them to the core services
 * and keeping the shared view state. Pages do not call each other: they set the search, the filter
 * or the open note here, and observers of the state react. Writes go through storedOrToast(),
 * which turns a failed status into a toast and a false result, so callers need not report the
 * error again.
 */
#include "view/desktop/note/notes_logic.h"

#include "core/common/date_time.h"
#include "core/logic/note/note_groups_service_logic.h"
#include "core/logic/note/note_groups_state.h"
#include "core/logic/note/notes_service_logic.h"
#include "core/logic/note/notes_state.h"
#include "platform/registry/registry.h"
#include "view/common/widget/toast.h"
#include "view/desktop/note/note_dialogs.h"

#include <QUuid>
#include <QCoreApplication>

namespace orvane::view {

namespace {

bool storedOrToast(const core::StoreStatus& status)
{
    if (!status.ok())
        showToastFlat(QCoreApplication::translate("NotesLogic", "保存失败"), status.error(), ToastKind::Error);
    return status.ok();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

NotesLogic& NotesLogic::instance()
{
    return platform::Registry::instance().get<NotesLogic>();
}

void NotesLogic::searchNotes(const QString& keyword)
{
    core::NotesServiceLogic::instance().fetchNotesByKeyword(keyword);
}

void NotesLogic::filterNotesByGroup(const QString& groupId)
{
    core::NotesServiceLogic::instance().fetchNotesByGroupId(groupId);
}

// The group is taken from the filter as it stands at the call, and both times start equal. The id
// is made here, before anything is stored.
core::NoteModel NotesLogic::createNewNote(core::NoteModel::Type type) const
{
    core::NoteModel note;
    note.id = newId();
    note.title = QCoreApplication::translate("NotesLogic", "新建笔记");
    note.createdAt = core::DateTime::now();
    note.updatedAt = note.createdAt;
    note.groupId = state.groupFilter.value();
    note.type = type;
    return note;
}

// The note must be set before the flag: NotesPage reacts to the flag by building an editor from
// currentNote, and the other order would give it the previous note or none.
void NotesLogic::openEditor(const core::NoteModel& note)
{
    state.currentNote.set(note);
    state.editorOpen.set(true);
}

void NotesLogic::closeEditor()
{
    state.editorOpen.set(false);
}

// The service works on the caller's note itself, so changes it makes there reach the caller.
// currentNote follows just when the write succeeded and it is the same note. The list is fetched
// again even after a failure.
bool NotesLogic::updateNote(core::NoteModel& note)
{
    const bool stored = storedOrToast(core::NotesServiceLogic::instance().updateNote(note));
    if (stored && state.currentNote.value() && state.currentNote.value()->id == note.id)
        state.currentNote.set(note);
    searchNotes(state.keyword.value());
    return stored;
}

bool NotesLogic::deleteNote(const QString& id)
{
    const bool deleted = storedOrToast(core::NotesServiceLogic::instance().deleteNote(id));
    searchNotes(state.keyword.value());
    return deleted;
}

// Takes the note by value, so the caller's copy keeps its old group whatever the outcome.
bool NotesLogic::changeGroup(core::NoteModel note, const QString& groupId)
{
    note.groupId = groupId;
    return storedOrToast(core::NotesServiceLogic::instance().updateNote(note));
}

bool NotesLogic::addGroup(const QString& name)
{
    if (name.isEmpty())
        return false;
    core::NoteGroupModel group;
    group.id = newId();
    group.name = name;
    group.createdAt = core::DateTime::now();
    group.updatedAt = group.createdAt;
    return storedOrToast(core::NoteGroupsServiceLogic::instance().addGroup(group));
}

// False means that nothing was stored: the name was empty or unchanged, the group is gone, or the
// write failed. Only the last shows a toast.
bool NotesLogic::renameGroup(const QString& id, const QString& name)
{
    auto& groups = core::NoteGroupsServiceLogic::instance();
    std::optional<core::NoteGroupModel> group = groups.getGroupById(id);
    if (name.isEmpty() || !group || group->name == name)
        return false;
    group->name = name;
    group->updatedAt = core::DateTime::now();
    return storedOrToast(groups.updateGroup(*group));
}

// The listed notes are checked before the store is touched. HoldsNotes comes without a toast, so
// telling the user is up to the caller; Failed has already shown one.
NotesLogic::GroupDeletion NotesLogic::deleteGroup(const QString& id)
{
    for (const core::NoteModel& note : core::NotesServiceLogic::instance().state().notes) {
        if (note.groupId == id)
            return GroupDeletion::HoldsNotes;
    }
    return storedOrToast(core::NoteGroupsServiceLogic::instance().deleteGroup(id)) ? GroupDeletion::Deleted
                                                                                   : GroupDeletion::Failed;
}

void NotesLogic::addGroupDialog(QWidget* context)
{
    NoteDialogs::newGroup(context);
}

} // namespace orvane::view
