/*
 * Shows a Markdown source editor beside its preview and keeps the draft, the preview and the fold
 * levels in step with the text. A text change marks the draft and renders the preview at once,
 * while folding waits for a timer. The draft gets the text through a callback that reads the
 * editor, so the editor must exist whenever a save runs. Going back saves and then closes through
 * NotesLogic; destruction stores a change that is still unsaved.
 */
#include "view/desktop/note/note_editor_markdown_page.h"

#include "core/common/theme/theme_color_controller.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/code_colors.h"
#include "view/desktop/note/markdown_lexer.h"
#include "view/desktop/note/markdown_preview.h"
#include "view/desktop/note/note_draft.h"
#include "view/desktop/note/note_editor_bar.h"
#include "view/desktop/note/notes_logic.h"

#include <Qsci/qsciscintilla.h>

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSplitter>
#include <QVBoxLayout>

namespace orvane::view {

NoteEditorMarkdownPage::NoteEditorMarkdownPage(const core::NoteModel& note, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoteEditorMarkdownPage"));
    // The draft comes first because the top bar takes it. Its callback reads m_editor, which is
    // still null here, so nothing may store the draft until the editor is made below.
    m_draft = new NoteDraft(
        note,
        [this](core::NoteModel& n) {
            n.content = m_editor->text();
            n.plainText = n.content;
        },
        this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(noteEditorBar(m_draft, [this] { back(); }, this));

    const bool dark = core::ThemeColorController::instance().isDarkMode.value();
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    m_editor = new QsciScintilla(split);
    m_editor->setObjectName(QStringLiteral("MarkdownSource"));
    auto* lexer = new MarkdownLexer(dark, m_editor);
    m_editor->setLexer(lexer);
    m_editor->setUtf8(true);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setWrapMode(QsciScintilla::WrapWord);
    const CodeColors colors = CodeColors::of(dark);
    m_editor->setCaretForegroundColor(AppColors::color(colors.caret));
    m_editor->setMarginType(0, QsciScintilla::NumberMargin);
    m_editor->setMarginsFont(lexer->font(QsciLexerMarkdown::Default));
    m_editor->setMarginsBackgroundColor(lexer->paper(QsciLexerMarkdown::Default));
    m_editor->setMarginsForegroundColor(AppColors::color(colors.lineNumbers));
    m_editor->setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
    m_editor->setFoldMarginColors(lexer->paper(QsciLexerMarkdown::Default), lexer->paper(QsciLexerMarkdown::Default));
    m_editor->setText(note.content);
    // Without this, undo in a freshly opened note could take away the loaded text.
    m_editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    m_preview = new MarkdownPreview(split);
    split->addWidget(m_editor);
    split->addWidget(m_preview);
    split->setSizes({1, 1});
    layout->addWidget(split, 1);

    // The width is measured on a 0 followed by the line count, which leaves room for one more
    // digit: 120 lines give "0120".
    auto fitNumbers = [this] {
        m_editor->setMarginWidth(0, QStringLiteral("0%1").arg(m_editor->lines()));
    };
    fitNumbers();
    updateFolding();
    m_preview->render(note.content);
    connect(m_editor, &QsciScintilla::linesChanged, this, fitNumbers);
    // Fold levels walk every line: once a burst of typing pauses, not per key.
    m_foldTimer.setSingleShot(true);
    m_foldTimer.setInterval(150);
    connect(&m_foldTimer, &QTimer::timeout, this, &NoteEditorMarkdownPage::updateFolding);
    // Connected after setText, so loading the note does not mark the draft changed. Each start
    // begins the 150 ms again, so folding runs after the last change of a burst.
    connect(m_editor, &QsciScintilla::textChanged, this, [this] {
        m_draft->touch();
        m_foldTimer.start();
        m_preview->render(m_editor->text());
    });
    leaveOnBackKeys(m_editor, [this] { back(); });
    m_editor->setFocus();
}

NoteEditorMarkdownPage::~NoteEditorMarkdownPage()
{
    // The editor still exists in this body; QWidget deletes its children later, when the draft's
    // callback could no longer read the text.
    m_draft->saveIfChanged();
}

void NoteEditorMarkdownPage::back()
{
    m_draft->save();
    NotesLogic::instance().closeEditor();
}

void NoteEditorMarkdownPage::updateFolding()
{
    // Markdown's colouring does not fold: a heading folds what follows it up
    // to the next heading of its level or higher (fenced code excepted).
    constexpr int base = 0x400;      // SC_FOLDLEVELBASE
    constexpr int header = 0x2000;   // SC_FOLDLEVELHEADERFLAG
    static const QRegularExpression heading(QStringLiteral("^ {0,3}(#{1,6})(\\s|$)"));
    static const QRegularExpression fence(QStringLiteral("^ {0,3}(```|~~~)"));
    const int lines = m_editor->lines();
    int depth = 0;
    bool inFence = false;
    for (int line = 0; line < lines; ++line) {
        const QString text = m_editor->text(line);
        // Text under a heading sits one level below it. After "## A" (0x401 with the header flag)
        // lines get 0x402; a following "# B" gets 0x400 with the flag and ends that fold.
        int level = base + depth;
        if (fence.match(text).hasMatch()) {
            // The fence state keeps a line such as "# build" inside fenced code from counting as a
            // heading.
            inFence = !inFence;
        } else if (!inFence) {
            const QRegularExpressionMatch m = heading.match(text);
            if (m.hasMatch()) {
                const int h = int(m.capturedLength(1));
                level = (base + h - 1) | header;
                depth = h;
            }
        }
        if (m_editor->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line) != level)
            m_editor->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, line, level);
    }
}

} // namespace orvane::view
