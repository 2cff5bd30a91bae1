#pragma once

#include "core/model/note_model.h"

#include <QWidget>

class QComboBox;
class QTextEdit;
class QToolButton;

namespace orvane::view {

class NoteDraft;

/// The rich-text note editor: the note's Delta in a `QTextEdit`, a centred
/// row of formatting buttons above it. Ctrl+click opens a link; a click on a
/// check box ticks it.
class NoteEditorPage : public QWidget {
    Q_OBJECT
public:
    NoteEditorPage(const core::NoteModel& note, QWidget* parent = nullptr);
    /// Stores what is unsaved.
    ~NoteEditorPage() override;

    QTextEdit* editor() const { return m_editor; }
    NoteDraft* draft() const { return m_draft; }
    /// The back arrow: saves and closes.
    void back();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildToolbar();
    QToolButton* addButton(QWidget* bar, const QString& text, const QString& toolTip, const QKeySequence& keys,
                           std::function<void()> action, bool checkable = true);
    void updateToolbar();
    void askLink();
    void pickColor();

    NoteDraft* m_draft = nullptr;
    QTextEdit* m_editor = nullptr;
    QComboBox* m_heading = nullptr;
    QHash<QString, QToolButton*> m_buttons;
};

} // namespace orvane::view
