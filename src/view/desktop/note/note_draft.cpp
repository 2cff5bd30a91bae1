/*
 * Tracks unsaved changes to one note and decides when they are stored. Any change sets a flag and
 * starts a one-shot timer; the timer, the program's quitting and the owner all end in `save`,
 * which first pulls the body from the editor through `m_writeBody`. What that callback reads must
 * therefore still exist at every save.
 */
#include "view/desktop/note/note_draft.h"

#include "core/common/date_time.h"
#include "view/desktop/note/notes_logic.h"

#include <QCoreApplication>

namespace orvane::view {

NoteDraft::NoteDraft(core::NoteModel note, std::function<void(core::NoteModel&)> writeBody, QObject* parent)
    : QObject(parent), m_note(std::move(note)), m_writeBody(std::move(writeBody))
{
    m_autosave.setSingleShot(true);
    m_autosave.setInterval(autosaveMs);
    connect(&m_autosave, &QTimer::timeout, this, &NoteDraft::saveIfChanged);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &NoteDraft::saveIfChanged);
}

void NoteDraft::setTitle(const QString& title)
{
    if (m_note.title == title)
        return;
    m_note.title = title;
    touch();
}

void NoteDraft::touch()
{
    m_changed = true;
    // Counted from the first unsaved change, so steady typing still saves.
    if (!m_autosave.isActive())
        m_autosave.start();
}

bool NoteDraft::save()
{
    // Stopped so that the next change starts a full interval of its own.
    m_autosave.stop();
    m_writeBody(m_note);
    m_note.updatedAt = core::DateTime::now();
    const bool stored = NotesLogic::instance().updateNote(m_note);
    // After a failed store the flag stays set, so a later `saveIfChanged` tries again.
    if (stored)
        m_changed = false;
    return stored;
}

bool NoteDraft::saveIfChanged()
{
    return m_changed ? save() : true;
}

} // namespace orvane::view
