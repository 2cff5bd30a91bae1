/*
 * Fills the observable note list in three ways: completely, by group or by keyword. The full load
 * sorts in NotesState, while the two filters read the box again and keep its order. A successful
 * write ends in a full load.
 */
#include "core/logic/note/notes_service_logic.h"

#include "core/common/util/common_util.h"
#include "core/logic/common/record_lookup.h"
#include "core/logic/config/auto_sync_cloud.h"
#include "core/logic/note/notes_state.h"
#include "core/storage/box_names.h"

namespace orvane::core {

NotesServiceLogic::NotesServiceLogic()
    : m_box(QString::fromLatin1(BoxNames::notes))
{
    fetchNotes();
}

void NotesServiceLogic::fetchNotes()
{
    // Without a box the list stays as it was.
    if (const std::shared_ptr<Box> box = m_box.box())
        m_state.fetchNotes(*box);
}

void NotesServiceLogic::listWhere(const std::function<bool(const NoteModel&)>& keep)
{
    QList<NoteModel> kept;
    // The filter runs over the box, not the list, so a second search is not limited to the results
    // of the first.
    for (const NoteModel& note : m_box.values<NoteModel>()) {
        if (keep(note))
            kept.append(note);
    }
    m_state.notes.assign(std::move(kept));
}

void NotesServiceLogic::fetchNotesByGroupId(const QString& groupId)
{
    if (groupId.isEmpty() || groupId == QLatin1String("all")) {
        fetchNotes();
        return;
    }
    if (m_box.isEmpty())
        return;
    listWhere([&groupId](const NoteModel& note) { return note.groupId == groupId; });
}

void NotesServiceLogic::fetchNotesByKeyword(const QString& keyword)
{
    if (keyword.isEmpty()) {
        fetchNotes();
        return;
    }
    listWhere([&keyword](const NoteModel& note) {
        return note.title.contains(keyword) || note.plainText.contains(keyword);
    });
}

std::optional<NoteModel> NotesServiceLogic::getNoteById(const QString& id) const
{
    return findById(m_state.notes.items(), id);
}

StoreStatus NotesServiceLogic::addNote(const NoteModel& note)
{
    return whenStored(m_box.save(note), [this] {
        fetchNotes();
        autoSyncCloud();
    });
}

StoreStatus NotesServiceLogic::updateNote(NoteModel& note)
{
    // The lookup sees just the notes listed now; one that a filter left out keeps the version it
    // carries.
    return whenStored(m_box.saveEdit(note, getNoteById(note.id)), [this] {
        fetchNotes();
        autoSyncCloud();
    });
}

StoreStatus NotesServiceLogic::deleteNote(const QString& id)
{
    return whenStored(m_box.remove(id), [this] { fetchNotes(); });
}

} // namespace orvane::core
