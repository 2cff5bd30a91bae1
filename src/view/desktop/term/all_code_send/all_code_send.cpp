#include "view/desktop/term/all_code_send/all_code_send.h"

#include "core/session/term_model.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/new_dialog.h"
#include "view/desktop/term/all_code_send/shell_lexer.h"
#include "view/desktop/term/term_logic.h"

#include <Qsci/qsciscintilla.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvane::view {

namespace {

constexpr int kMarkIndicator = 8;
constexpr int kEditorLines = 11;
constexpr int kDialogHeight = 300;

} // namespace

const QStringList& AllCodeSend::extraWords()
{
    static const QStringList words = QString::fromLatin1(ShellLexer(false).keywords(1)).split(QLatin1Char(' '));
    return words;
}

const QStringList& AllCodeSend::extraMarks()
{
    static const QStringList marks{QStringLiteral("{["), QStringLiteral("}]"), QStringLiteral("$"),
                                   QStringLiteral("(ssb:)")};
    return marks;
}

void AllCodeSend::sendToAll(const QString& text)
{
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A copy: a session's output could change the lists while we send.
    const QList<core::TermModel*> sessions = TermLogic::sessions().sessions();
    for (core::TermModel* session : sessions) {
        platform::TerminalEmulator& terminal = session->terminal();
        if (!body.isEmpty()) {
            if (terminal.bracketedPaste())
                terminal.paste(body); // wrapped in the bracket marks
            else
                terminal.sendText(body);
        }
        terminal.sendText(QStringLiteral("\r"));
    }
}

void AllCodeSend::open()
{
    showNewDialog(false, new AllCodeSend, dialogWidth);
}

AllCodeSend::AllCodeSend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AllCodeSend"));
    setFixedHeight(kDialogHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    const bool dark = CustomAppTheme::current().dark;
    m_editor = new QsciScintilla(this);
    m_editor->setObjectName(QStringLiteral("AllCodeSendEditor"));
    auto* lexer = new ShellLexer(dark, m_editor);
    m_editor->setLexer(lexer);
    m_editor->setUtf8(true);
    m_editor->setWrapMode(QsciScintilla::WrapNone);
    m_editor->setMarginWidth(0, 0);
    m_editor->setMarginWidth(1, 0);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setCaretForegroundColor(dark ? Qt::white : Qt::black);
    m_editor->setTabWidth(4);
    m_editor->setAccessibleName(QStringLiteral("批命令"));
    m_editor->indicatorDefine(QsciScintilla::TextColorIndicator, kMarkIndicator);
    m_editor->setIndicatorForegroundColor(QColor(0xE5, 0x8E, 0x1A), kMarkIndicator);
    // Eleven lines of the 14-pixel editor font, inside a rounded frame.
    const int lineHeight = int(m_editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    m_editor->setFixedHeight(kEditorLines * std::max(lineHeight, 17) + 12);
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("AllCodeSendFrame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#AllCodeSendFrame { background: %1; border-radius: 10px; }")
                             .arg(lexer->paper(QsciLexerBash::Default).name()));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(8, 6, 8, 6);
    m_editor->setParent(frame);
    frameLayout->addWidget(m_editor);
    layout->addWidget(frame);
    connect(m_editor, &QsciScintilla::textChanged, this, &AllCodeSend::markExtras);

    auto* row = new QHBoxLayout;
    row->addStretch();
    const QColor text = palette().color(QPalette::WindowText);
    auto* info = new QLabel(this);
    info->setPixmap(Icons::pixmap(QStringLiteral("info"), text, 16, devicePixelRatioF()));
    row->addWidget(info);
    row->addWidget(new QLabel(QStringLiteral("批命令将发送上述命令至所有活动窗口"), this));
    m_send = new QToolButton(this);
    m_send->setIcon(Icons::icon(QStringLiteral("send"), CustomAppTheme::current().primary, 22));
    m_send->setIconSize(QSize(22, 22));
    m_send->setAutoRaise(true);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setAccessibleName(QStringLiteral("发送"));
    m_send->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_send);
    layout->addLayout(row);
    layout->addStretch();
    connect(m_send, &QToolButton::clicked, this, &AllCodeSend::send);
    // Ctrl+Enter sends from the editor.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), m_editor, nullptr, nullptr,
                                   Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &AllCodeSend::send);
    setFocusProxy(m_editor);
}

void AllCodeSend::send()
{
    sendToAll(m_editor->text());
    m_editor->clear();
}

void AllCodeSend::markExtras()
{
    // The marks in their fixed colour wherever they occur (the lexer makes
    // operators and variables bold).
    const QByteArray bytes = m_editor->text().toUtf8();
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kMarkIndicator);
    m_editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, bytes.size());
    for (const QString& mark : extraMarks()) {
        const QByteArray needle = mark.toUtf8();
        for (qsizetype at = bytes.indexOf(needle); at >= 0; at = bytes.indexOf(needle, at + needle.size()))
            m_editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, at, needle.size());
    }
}

} // namespace orvane::view
