#pragma once

#include "core/model/note_model.h"

#include <QTimer>
#include <QWidget>

class QLineEdit;
class QsciScintilla;

namespace orvane::view {

class MarkdownPreview;
class NoteDraft;

/// The Markdown note editor: the source with colouring, line numbers and
/// folding under headings on the left, the live preview on the right.
class NoteEditorMarkdownPage : public QWidget {
    Q_OBJECT
public:
    NoteEditorMarkdownPage(const core::NoteModel& note, QWidget* parent = nullptr);
    /// Stores what is unsaved.
    ~NoteEditorMarkdownPage() override;

    QsciScintilla* editor() const { return m_editor; }
    MarkdownPreview* preview() const { return m_preview; }
    NoteDraft* draft() const { return m_draft; }
    /// The back arrow: saves and closes.
    void back();

private:
    void updateFolding();

    NoteDraft* m_draft = nullptr;
    QsciScintilla* m_editor = nullptr;
    MarkdownPreview* m_preview = nullptr;
    QTimer m_foldTimer;
};

} // namespace orvane::view
