/*
 * Edits one rich-text note: its stored Delta is read into a QTextEdit, changed through a row of
 * formatting buttons, and written back when the draft asks for it. The constructor wires the parts
 * in a fixed order: draft, editor, loading, toolbar, then the signals. Buttons act on the text
 * through the cursor or the current character format, and updateToolbar reads the formats back to
 * set the buttons' checked state. The event filter gives the toolbar's shortcuts precedence in the
 * editor and handles clicks on links and check marks. Leaving goes through back(), and the
 * destructor saves what is still pending.
 */
#include "view/desktop/note/note_editor_page.h"

#include "platform/desktop/desktop_launcher.h"
#include "platform/richtext/delta_formats.h"
#include "platform/richtext/delta_reader.h"
#include "platform/richtext/delta_writer.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/toast.h"
#include "view/desktop/note/embed_chip.h"
#include "view/desktop/note/note_draft.h"
#include "view/desktop/note/note_editor_bar.h"
#include "view/desktop/note/notes_logic.h"

#include <QAbstractTextDocumentLayout>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

using platform::DeltaFormats::ListKind;

// The one colour for links on this page: the reader gets it when loading and askLink() when making
// a link, so both kinds look alike.
QColor linkColor()
{
    return AppColors::color(AppColors::primary);
}

} // namespace

NoteEditorPage::NoteEditorPage(const core::NoteModel& note, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoteEditorPage"));
    // The callback copies the document into the note at the moment it is called, so the note's
    // content and plain text come from the same state of the text. It is handed over while
    // m_editor is still null, so it must not run before the editor is created below.
    m_draft = new NoteDraft(
        note,
        [this](core::NoteModel& n) {
            n.content = platform::DeltaWriter::write(m_editor->document());
            n.plainText = platform::DeltaWriter::plainText(m_editor->document());
        },
        this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(noteEditorBar(m_draft, [this] { back(); }, this));

    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("RichTextEditor"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setAcceptRichText(true);
    // Tab belongs to the text here and does not move the focus to the next widget.
    m_editor->setTabChangesFocus(false);
    // Two filters are needed because a scroll area splits its input: keys arrive at the editor,
    // mouse presses at its viewport. eventFilter() tells them apart by the watched object.
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
    m_editor->viewport()->setMouseTracking(true);
    EmbedChip::install(m_editor->document());
    QFont font = m_editor->font();
    font.setPixelSize(15);
    m_editor->document()->setDefaultFont(font);
    m_editor->document()->setDocumentMargin(24);
    // Loading comes before textChanged is connected, so filling the document does not reach
    // NoteDraft::touch and an untouched note is not taken for an edited one.
    const auto result = platform::DeltaReader::read(note.content, m_editor->document(), linkColor());
    if (!result.ok)
        showToastFlat(QCoreApplication::translate("NoteEditorPage", "无法读取格式"),
                      QCoreApplication::translate("NoteEditorPage", "笔记内容不是富文本格式（%1），已按纯文本打开，原文未丢失").arg(result.error),
                      ToastKind::Warning, 5000);

    // The toolbar must exist before updateToolbar() runs, directly or through the signals
    // connected below, because that method uses m_heading without a null check.
    layout->addWidget(buildToolbar());
    layout->addWidget(m_editor, 1);
    connect(m_editor, &QTextEdit::textChanged, m_draft, &NoteDraft::touch);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &NoteEditorPage::updateToolbar);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &NoteEditorPage::updateToolbar);
    updateToolbar();
    leaveOnBackKeys(m_editor, [this] { back(); });
    m_editor->setFocus();
}

// The save runs in the destructor's body, while the child widgets still exist: QWidget deletes
// them afterwards, and the draft's callback reads m_editor's document.
NoteEditorPage::~NoteEditorPage()
{
    m_draft->saveIfChanged();
}

// closeEditor() has to be the last step. It clears the open flag, NotesPage answers by deleting
// this page, and no member may be used after that.
void NoteEditorPage::back()
{
    m_draft->save();
    NotesLogic::instance().closeEditor();
}

// Builds one toolbar button and files it in m_buttons under its bare tooltip text, without the
// shortcut that the visible tooltip adds. updateToolbar() finds the button by the same translated
// text, so the two strings must stay equal, and two buttons with one tooltip would replace each
// other in the map. The shortcut is set after the text because setText() resets a button's
// shortcut.
QToolButton* NoteEditorPage::addButton(QWidget* bar, const QString& text, const QString& toolTip,
                                       const QKeySequence& keys, std::function<void()> action, bool checkable)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setToolTip(keys.isEmpty() ? toolTip : QStringLiteral("%1 (%2)").arg(toolTip, keys.toString(QKeySequence::NativeText)));
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setMinimumSize(32, 30);
    // A mouse click leaves the focus in the editor, while the button can still be reached with
    // Tab.
    button->setFocusPolicy(Qt::TabFocus);
    if (!keys.isEmpty())
        button->setShortcut(keys);
    // A checkable button flips itself on a click, whatever the action did. The refresh afterwards
    // sets it to what the text really has: clicking the left-align button in a left-aligned
    // paragraph unchecks it, and updateToolbar() checks it again.
    connect(button, &QToolButton::clicked, this, [this, action] {
        action();
        m_editor->setFocus();
        updateToolbar();
    });
    bar->layout()->addWidget(button);
    m_buttons.insert(toolTip, button);
    return button;
}

// Lays the controls out between two stretches, which keeps them centred. The actions read m_editor
// when they run, not when they are built.
QWidget* NoteEditorPage::buildToolbar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("RichTextToolbar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 2, 12, 6);
    layout->setSpacing(2);
    layout->addStretch();
    // Turns a small setter into a button action. The setter gets an empty format to fill and the
    // current one to compare with; as the merged format holds just the property that was set, the
    // other formatting of a mixed selection survives.
    auto merge = [this](auto apply) {
        return [this, apply] {
            QTextCharFormat format;
            apply(format, m_editor->currentCharFormat());
            m_editor->mergeCurrentCharFormat(format);
        };
    };
    auto styled = [](QToolButton* b, auto setup) {
        QFont f = b->font();
        setup(f);
        b->setFont(f);
    };
    m_heading = new QComboBox(bar);
    m_heading->setObjectName(QStringLiteral("RichTextHeading"));
    // The item data is the heading level, 0 for body text. Both the handler below and
    // updateToolbar() go by this data and not by the position in the list.
    m_heading->addItem(QCoreApplication::translate("NoteEditorPage", "正文"), 0);
    for (int level = 1; level <= 3; ++level)
        m_heading->addItem(QCoreApplication::translate("NoteEditorPage", "标题 %1").arg(level), level);
    m_heading->setToolTip(QCoreApplication::translate("NoteEditorPage", "段落样式"));
    layout->addWidget(m_heading);
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), so
    // updateToolbar() can move the selection without changing the paragraph.
    connect(m_heading, &QComboBox::activated, this, [this](int index) {
        QTextCursor c = m_editor->textCursor();
        platform::DeltaFormats::setHeading(c, m_heading->itemData(index).toInt());
        m_editor->setFocus();
    });
    styled(addButton(bar, QStringLiteral("B"), QCoreApplication::translate("NoteEditorPage", "粗体"), QKeySequence::Bold,
                     merge([](QTextCharFormat& f, const QTextCharFormat& now) {
                         // Weights from DemiBold up count as bold, the same limit as in
                         // updateToolbar(). A weight of 600 therefore goes to Normal, and 500 goes
                         // to Bold.
                         f.setFontWeight(now.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
                     })),
           [](QFont& f) { f.setBold(true); });
    styled(addButton(bar, QStringLiteral("I"), QCoreApplication::translate("NoteEditorPage", "斜体"), QKeySequence::Italic,
                     merge([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontItalic(!now.fontItalic()); })),
           [](QFont& f) { f.setItalic(true); });
    styled(addButton(bar, QStringLiteral("U"), QCoreApplication::translate("NoteEditorPage", "下划线"), QKeySequence::Underline,
                     merge([](QTextCharFormat& f, const QTextCharFormat& now) {
                         f.setFontUnderline(!now.fontUnderline() || now.boolProperty(platform::DeltaFormats::LinkDecoration));
                     })),
           [](QFont& f) { f.setUnderline(true); });
    styled(addButton(bar, QStringLiteral("S"), QCoreApplication::translate("NoteEditorPage", "删除线"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X),
                     merge([](QTextCharFormat& f, const QTextCharFormat& now) { f.setFontStrikeOut(!now.fontStrikeOut()); })),
           [](QFont& f) { f.setStrikeOut(true); });
    addButton(bar, QStringLiteral("</>"), QCoreApplication::translate("NoteEditorPage", "行内代码"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        QTextCursor c = m_editor->textCursor();
        platform::DeltaFormats::setInlineCode(c, !m_editor->currentCharFormat().fontFixedPitch());
        // textCursor() returns a copy, so the changed cursor is handed back for the editor to take
        // over its state.
        m_editor->setTextCursor(c);
    });
    addButton(bar, QString(), QCoreApplication::translate("NoteEditorPage", "链接"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] { askLink(); }, false)
        ->setIcon(Icons::icon(QStringLiteral("link"), palette().color(QPalette::ButtonText), 16));
    addButton(bar, QStringLiteral("A"), QCoreApplication::translate("NoteEditorPage", "文字颜色"), {}, [this] { pickColor(); }, false);
    layout->addSpacing(8);
    // Pressing the button of the list kind the block already has removes the list, another kind
    // replaces it. In a bullet item the bullet button gives None and the task button gives Check.
    // The block at the cursor's position decides, also for a selection over several blocks.
    auto list = [this](ListKind kind) {
        return [this, kind] {
            QTextCursor c = m_editor->textCursor();
            const bool same = platform::DeltaFormats::listKind(c.block()) == kind;
            platform::DeltaFormats::setList(c, same ? ListKind::None : kind);
        };
    };
    addButton(bar, QStringLiteral("1."), QCoreApplication::translate("NoteEditorPage", "有序列表"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_7), list(ListKind::Ordered));
    addButton(bar, QStringLiteral("•"), QCoreApplication::translate("NoteEditorPage", "无序列表"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_8), list(ListKind::Bullet));
    addButton(bar, QStringLiteral("☑"), QCoreApplication::translate("NoteEditorPage", "任务列表"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_9), list(ListKind::Check));
    addButton(bar, QStringLiteral("❝"), QCoreApplication::translate("NoteEditorPage", "引用"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Period), [this] {
        QTextCursor c = m_editor->textCursor();
        platform::DeltaFormats::setBlockQuote(c, !platform::DeltaFormats::isBlockQuote(c.block()));
    });
    addButton(bar, QStringLiteral("{ }"), QCoreApplication::translate("NoteEditorPage", "代码块"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), [this] {
        QTextCursor c = m_editor->textCursor();
        platform::DeltaFormats::setCodeBlock(c, !platform::DeltaFormats::isCodeBlock(c.block()));
    });
    layout->addSpacing(8);
    const std::pair<QString, Qt::Alignment> aligns[] = {{QCoreApplication::translate("NoteEditorPage", "左对齐"), Qt::AlignLeft},
                                                         {QCoreApplication::translate("NoteEditorPage", "居中"), Qt::AlignHCenter},
                                                         {QCoreApplication::translate("NoteEditorPage", "右对齐"), Qt::AlignRight},
                                                         {QCoreApplication::translate("NoteEditorPage", "两端对齐"), Qt::AlignJustify}};
    // Runs parallel to aligns: the mark and the alignment at the same index make one button, so
    // both arrays must keep the same order and length as the loop's count.
    const QString alignMarks[] = {QStringLiteral("⇤"), QStringLiteral("↔"), QStringLiteral("⇥"), QStringLiteral("☰")};
    for (int i = 0; i < 4; ++i) {
        // A copy for each pass, so that each button's action keeps its own alignment after the
        // loop has ended.
        const Qt::Alignment align = aligns[i].second;
        addButton(bar, alignMarks[i], aligns[i].first, {}, [this, align] { m_editor->setAlignment(align); });
    }
    // Resets character formats for the selection and for text typed next. The block format is left
    // alone, so a paragraph keeps its heading level and alignment.
    addButton(bar, QStringLiteral("⌫"), QCoreApplication::translate("NoteEditorPage", "清除格式"), QKeySequence(Qt::CTRL | Qt::Key_Backslash), [this] {
        QTextCursor c = m_editor->textCursor();
        c.setCharFormat(QTextCharFormat());
        m_editor->setCurrentCharFormat(QTextCharFormat());
    }, false);
    layout->addStretch();
    return bar;
}

// Reads the formats at the cursor and mirrors them in the buttons and the heading box. It runs on
// cursor moves, on changes of the character format and after each button action; the last is
// needed because a block change such as a new alignment need not cause either signal. setChecked()
// does not emit clicked, so no action is started from here.
void NoteEditorPage::updateToolbar()
{
    const QTextCharFormat format = m_editor->currentCharFormat();
    const QTextBlock block = m_editor->textCursor().block();
    auto check = [this](const QString& name, bool on) {
        // A name that is not in the map gives a null pointer and is passed over.
        if (QToolButton* b = m_buttons.value(name))
            b->setChecked(on);
    };
    check(QCoreApplication::translate("NoteEditorPage", "粗体"), format.fontWeight() >= QFont::DemiBold);
    check(QCoreApplication::translate("NoteEditorPage", "斜体"), format.fontItalic());
    // An underline marked as LinkDecoration belongs to the link, so a plain link does not light
    // the underline button.
    check(QCoreApplication::translate("NoteEditorPage", "下划线"), format.fontUnderline() && !format.boolProperty(platform::DeltaFormats::LinkDecoration));
    check(QCoreApplication::translate("NoteEditorPage", "删除线"), format.fontStrikeOut());
    // Fixed pitch alone is not enough: inside a code block it does not count as inline code, and
    // the code block button shows the state instead.
    check(QCoreApplication::translate("NoteEditorPage", "行内代码"), format.fontFixedPitch() && !platform::DeltaFormats::isCodeBlock(block));
    check(QCoreApplication::translate("NoteEditorPage", "有序列表"), platform::DeltaFormats::listKind(block) == ListKind::Ordered);
    check(QCoreApplication::translate("NoteEditorPage", "无序列表"), platform::DeltaFormats::listKind(block) == ListKind::Bullet);
    check(QCoreApplication::translate("NoteEditorPage", "任务列表"), platform::DeltaFormats::listKind(block) == ListKind::Check);
    check(QCoreApplication::translate("NoteEditorPage", "引用"), platform::DeltaFormats::isBlockQuote(block));
    check(QCoreApplication::translate("NoteEditorPage", "代码块"), platform::DeltaFormats::isCodeBlock(block));
    const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // Left is the absence of the other three flags, so a paragraph without an explicit alignment
    // shows as left-aligned too.
    check(QCoreApplication::translate("NoteEditorPage", "左对齐"), !(align & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    check(QCoreApplication::translate("NoteEditorPage", "居中"), align & Qt::AlignHCenter);
    check(QCoreApplication::translate("NoteEditorPage", "右对齐"), align & Qt::AlignRight);
    check(QCoreApplication::translate("NoteEditorPage", "两端对齐"), align & Qt::AlignJustify);
    const int level = block.blockFormat().headingLevel();
    // Levels the box does not offer fall back to the first entry: for level 5 findData() gives -1,
    // and max() turns that into index 0, body text.
    m_heading->setCurrentIndex(std::max(0, m_heading->findData(level)));
}

// Works on the selection, or on the word under the cursor when there is none; if that finds no
// word either, no dialog opens. The cursor is a copy, so picking the word does not change the
// selection seen in the editor.
void NoteEditorPage::askLink()
{
    QTextCursor c = m_editor->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    if (!c.hasSelection())
        return;
    // Tells cancelling from confirming an empty field. Cancelling leaves the text as it is, while
    // an empty address is passed on to setLink(), which is how a link is removed.
    bool ok = false;
    const QString href = QInputDialog::getText(this, QCoreApplication::translate("NoteEditorPage", "链接"), QCoreApplication::translate("NoteEditorPage", "链接地址（留空则移除链接）"),
                                               QLineEdit::Normal, c.charFormat().anchorHref(), &ok).trimmed();
    if (!ok)
        return;
    platform::DeltaFormats::setLink(c, href, linkColor());
}

void NoteEditorPage::pickColor()
{
    const QColor color = QColorDialog::getColor(m_editor->textColor(), this, QCoreApplication::translate("NoteEditorPage", "文字颜色"));
    // An invalid colour means the dialog was cancelled.
    if (!color.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(color);
    // The chosen colour is no longer decoration that came with a link. With the mark off,
    // updateToolbar() also counts an underline on this text as a real one.
    format.setProperty(platform::DeltaFormats::LinkDecoration, false);
    m_editor->mergeCurrentCharFormat(format);
}

// Handles the toolbar's keys on the editor and mouse presses on its viewport. Returning true keeps
// the event from QTextEdit; what is not handled goes on to it as usual.
bool NoteEditorPage::eventFilter(QObject* watched, QEvent* event)
{
    // The toolbar's keys reach it even where the editor would take them.
    if (watched == m_editor && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        // A key passes here twice. Accepting the ShortcutOverride tells Qt to deliver it as an
        // ordinary KeyPress instead of firing a shortcut, and that KeyPress then clicks the
        // button, so one stroke runs the action once.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QToolButton* button : std::as_const(m_buttons)) {
            if (button->shortcut().isEmpty() || button->shortcut() != pressed)
                continue;
            event->accept();
            if (event->type() == QEvent::KeyPress)
                button->click();
            return true;
        }
    }
    if (watched == m_editor->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // Ctrl+click opens a link (http and https only).
        if (mouse->modifiers() & Qt::ControlModifier) {
            const QString href = m_editor->anchorAt(at);
            if (!href.isEmpty()) {
                // The call answers with an error text, empty on success. The press is consumed in
                // both cases, so the text cursor does not move; Ctrl+click away from a link falls
                // through to the check mark test.
                const QString error = platform::DesktopLauncher::openWebAddress(href);
                if (!error.isEmpty())
                    showToastFlat(QCoreApplication::translate("NoteEditorPage", "无法打开链接"), error, ToastKind::Warning);
                return true;
            }
        }
        // A click left of a check item's text ticks or unticks it.
        const QTextCursor c = m_editor->cursorForPosition(at);
        QTextBlock block = c.block();
        // Both tests are needed. Position 0 is also the nearest one for a click on the left half
        // of the first letter, so the click must lie left of the text as well: with text starting
        // at x = 48, a click at 30 toggles and one at 50 does not. Beside a wrapped second line
        // the position is above 0, and nothing is toggled.
        if (platform::DeltaFormats::listKind(block) == ListKind::Check && c.positionInBlock() == 0 &&
            at.x() < m_editor->cursorRect(c).left()) {
            QTextBlockFormat format = block.blockFormat();
            format.setMarker(format.marker() == QTextBlockFormat::MarkerType::Checked
                                 ? QTextBlockFormat::MarkerType::Unchecked
                                 : QTextBlockFormat::MarkerType::Checked);
            // The change goes through a cursor on the block, which makes it an undoable edit of
            // the document and reports it through textChanged, so the draft learns of the tick.
            QTextCursor(block).setBlockFormat(format);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
