#include "view/desktop/term/all_code_send/all_code_send.h"

#include "core/session/command_sender.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/code_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/new_dialog.h"
#include "view/desktop/term/all_code_send/shell_code_editor.h"
#include "view/desktop/term/all_code_send/shell_lexer.h"
#include "view/desktop/term/term_logic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

// At the smallest line height of 17 the editor is 11 * 17 + 12 = 199 pixels high. The frame's
// margins of 6 above and below make that 211, which leaves 89 of the dialog's 300 for the spacing
// and the send row.
constexpr int kEditorLines = 11;
constexpr int kDialogHeight = 300;

} // namespace

const QStringList& AllCodeSend::extraWords()
{
    // fromLatin1() copies the characters, so the list outlives the temporary lexer. It is built on
    // the first call and shared afterwards.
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
    core::CommandSender::sendToAll(TermLogic::sessions(), text);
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
    m_editor = new ShellCodeEditor(dark, this);
    m_editor->setObjectName(QStringLiteral("AllCodeSendEditor"));
    m_editor->setAccessibleName(QCoreApplication::translate("AllCodeSend", "批命令"));
    QList<ShellCodeEditor::Mark> marks;
    for (const QString& mark : extraMarks())
        marks.append({mark, QColor::fromRgba(CodeColors::mark)});
    m_editor->setMarks(marks);
    // Eleven lines of the 14-pixel editor font, inside a rounded frame.
    m_editor->setFixedHeight(kEditorLines * m_editor->lineHeight() + 12);
    QWidget* frame = m_editor->inFrame(QStringLiteral("AllCodeSendFrame"), QMargins(8, 6, 8, 6));
    layout->addWidget(frame);

    auto* row = new QHBoxLayout;
    row->addStretch();
    const QColor text = palette().color(QPalette::WindowText);
    auto* info = new QLabel(this);
    info->setPixmap(Icons::pixmap(QStringLiteral("info"), text, 16, devicePixelRatioF()));
    row->addWidget(info);
    row->addWidget(new QLabel(QCoreApplication::translate("AllCodeSend", "批命令将发送上述命令至所有活动窗口"), this));
    m_send = new QToolButton(this);
    m_send->setIcon(Icons::icon(QStringLiteral("send"), CustomAppTheme::current().primary, 22));
    m_send->setIconSize(QSize(22, 22));
    m_send->setAutoRaise(true);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setAccessibleName(QCoreApplication::translate("AllCodeSend", "发送"));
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
    // The text has to be read before clear() wipes it. The dialog stays open for the next command.
    sendToAll(m_editor->text());
    m_editor->clear();
}

} // namespace orvane::view
