#pragma once

#include "core/model/note_model.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace orvane::view {

/// The note an editor works on, and when it is stored. Nothing typed is
/// lost: a change is stored within `autosaveMs` while the user goes on
/// typing, and whatever is left unsaved is stored when the editor is left
/// by any way (its owner calls `saveIfChanged` from its destructor) and when
/// the program quits.
class NoteDraft : public QObject {
    Q_OBJECT
public:
    static constexpr int autosaveMs = 5000;

    /// `writeBody` puts the editor's body into the note (content, plain text).
    NoteDraft(core::NoteModel note, std::function<void(core::NoteModel&)> writeBody, QObject* parent = nullptr);

    const core::NoteModel& note() const { return m_note; }
    bool changed() const { return m_changed; }
    void setTitle(const QString& title);
    /// The body changed.
    void touch();
    /// Stores the note now, changed or not.
    bool save();
    bool saveIfChanged();

private:
    core::NoteModel m_note;
    std::function<void(core::NoteModel&)> m_writeBody;
    QTimer m_autosave;
    bool m_changed = false;
};

} // namespace orvane::view
