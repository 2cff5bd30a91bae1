/*
 * Shows the selected snippet in an editor with one input for each of its parameters, and sends the
 * resulting text to the current session or to all of them. The snippet comes from CommandLogic's
 * selectedCommand, which must be set before open is called and is cleared when the dialog
 * finishes. Each change in an input rebuilds the editor's text from the original code, and both
 * send methods take what the editor holds at that moment. They emit sent afterwards, which closes
 * the dialog.
 */
#include "view/desktop/term/command/use_command.h"

#include "core/logic/command/command_params.h"
#include "core/session/command_sender.h"
#include "core/session/session_manager.h"
#include "view/common/theme/app_colors.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/common/widget/dialog_parts.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/term/all_code_send/shell_code_editor.h"
#include "view/desktop/term/command/command_logic.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

constexpr int dialogPadding = 20;
constexpr int inputHeight = 35;

} // namespace

// Returns null and opens nothing when no snippet is selected.
NewDialog* UseCommand::open()
{
    const std::optional<core::CommandModel> snippet = CommandLogic::instance().state.selectedCommand.value();
    if (!snippet)
        return nullptr;
    auto* content = new UseCommand(*snippet);
    const QWidget* window = toastHost();
    // The fixed size stands in when there is no host window. It gives a height of 688, less 40 for
    // the padding, so 648 for the content; 30 % of the width would be 420, so the minimum of 440
    // applies.
    const QSize base = window ? window->size() : QSize(1400, 860);
    // 30 % of the window's width and 80 % of its height.
    content->setFixedHeight(std::max(420, int(base.height() * 0.8)) - 2 * dialogPadding);
    NewDialog* dialog = showNewDialog(false, content, std::max(440, int(base.width() * 0.3)), dialogPadding);
    dialog->setObjectName(QStringLiteral("UseCommandDialog"));
    connect(content, &UseCommand::sent, dialog, &QDialog::accept);
    // The selection ends with the dialog.
    connect(dialog, &QDialog::finished, [] { CommandLogic::instance().state.selectedCommand.set(std::nullopt); });
    content->setFocus();
    return dialog;
}

UseCommand::UseCommand(const core::CommandModel& snippet, QWidget* parent)
    : QWidget(parent),
      m_snippet(snippet),
      m_editor(new ShellCodeEditor(CustomAppTheme::current().dark, this)),
      m_paramsLabel(new QLabel(QCoreApplication::translate("UseCommand", "命令参数: "), this)),
      m_sendCurrent(new QPushButton(QCoreApplication::translate("UseCommand", "发送到当前窗口"), this)),
      m_sendAll(new QPushButton(QCoreApplication::translate("UseCommand", "发送到全部窗口"), this))
{
    setObjectName(QStringLiteral("UseCommand"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(dialogTitle(QCoreApplication::translate("UseCommand", "命令发送窗口"), this));

    m_editor->setObjectName(QStringLiteral("UseCommandEditor"));
    m_editor->setAccessibleName(QCoreApplication::translate("UseCommand", "发送的命令"));
    m_editor->setLineNumbers(true);
    m_editor->setMarks(ShellCodeEditor::snippetMarks());
    m_editor->setText(snippet.code);
    // The filter lets eventFilter see Tab before the editor does.
    m_editor->installEventFilter(this);
    QWidget* frame = m_editor->inFrame(QStringLiteral("UseCommandFrame"), QMargins(4, 6, 8, 6));

    // The parameter area: one input a row, in a box that scrolls.
    const QList<core::CodeParam> params = core::CommandParams::distinctParams(snippet.code);
    auto* paramsArea = new QWidget(this);
    auto* paramsLayout = new QVBoxLayout(paramsArea);
    paramsLayout->setContentsMargins(0, 0, 0, 0);
    paramsLayout->setSpacing(6);
    m_paramsLabel->setObjectName(QStringLiteral("UseCommandParamsLabel"));
    paramsLayout->addWidget(m_paramsLabel);
    auto* scroll = new QScrollArea(paramsArea);
    // The inputs stretch to the width of the scroll area, which matters because the horizontal
    // scroll bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* inputsBox = new QWidget(scroll);
    auto* inputsLayout = new QVBoxLayout(inputsBox);
    inputsLayout->setContentsMargins(0, 0, 4, 0);
    inputsLayout->setSpacing(6);
    const QString warning = AppColors::css(AppColors::warning, 0.16);
    const QString warningEdge = AppColors::css(AppColors::warning, 0.85);
    // The second rule is the more specific one, so it overrides the plain look while an input's
    // "empty" property is true; markEmpty keeps that property up to date.
    inputsBox->setStyleSheet(
        QStringLiteral("QLineEdit#UseCommandParam { border: none; border-radius: 6px; padding: 0 10px;"
                       " background: %3; }"
                       "QLineEdit#UseCommandParam[empty=\"true\"] { background: %1; border: 1px solid %2; }")
            .arg(warning, warningEdge, AppColors::css(AppColors::neutral, 0.10)));
    for (const core::CodeParam& param : params) {
        auto* input = new QLineEdit(inputsBox);
        input->setObjectName(QStringLiteral("UseCommandParam"));
        input->setPlaceholderText(param.paramName);
        input->setAccessibleName(param.paramName);
        input->setFixedHeight(inputHeight);
        inputsLayout->addWidget(input);
        // m_inputs and m_contents grow together: substitute relies on the same index meaning the
        // same parameter in both.
        m_inputs.append(input);
        m_contents.append(param.content);
        // A value is one piece of text: control characters (a pasted line
        // break, a tab) are dropped as they arrive, so the input shows
        // what is sent.
        connect(input, &QLineEdit::textChanged, this, [this, input](const QString& text) {
            const QString plain = core::CommandParams::plainValue(text);
            if (plain != text) {
                // Worked out before setText, which moves the cursor to the end. With "a", a tab
                // and "b" and the cursor at 3, one character is dropped and the cursor goes to 2.
                // The result can be negative when the cursor stood before the dropped characters,
                // so it is held at 0 below.
                const int cursor = input->cursorPosition() - int(text.size() - plain.size());
                // This emits textChanged again with the plain text. That nested call marks the
                // input and refills the editor, so the outer one has nothing left to do but
                // restore the cursor.
                input->setText(plain);
                input->setCursorPosition(std::max(cursor, 0));
                return;
            }
            markEmpty(input);
            substitute();
        });
        // The first call gives the new, still empty input its highlight and tooltip, as no
        // textChanged has been emitted yet.
        markEmpty(input);
    }
    // The stretch keeps a few inputs together at the top instead of spreading them over the area's
    // height.
    inputsLayout->addStretch();
    scroll->setWidget(inputsBox);
    paramsLayout->addWidget(scroll, 1);
    paramsArea->setVisible(!params.isEmpty());

    // The editor twice as tall as the parameter area.
    layout->addWidget(frame, params.isEmpty() ? 1 : 2);
    layout->addWidget(paramsArea, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_sendCurrent->setObjectName(QStringLiteral("UseCommandSendCurrent"));
    m_sendAll->setObjectName(QStringLiteral("UseCommandSendAll"));
    m_sendAll->setProperty("text-button", true);
    m_sendCurrent->setDefault(true);
    m_sendCurrent->setAutoDefault(true);
    buttons->addWidget(m_sendAll);
    buttons->addWidget(m_sendCurrent);
    layout->addLayout(buttons);
    connect(m_sendCurrent, &QPushButton::clicked, this, &UseCommand::sendToCurrent);
    connect(m_sendAll, &QPushButton::clicked, this, &UseCommand::sendToAll);

    // Tab: the inputs, the buttons, then the editor.
    QWidget* previous = nullptr;
    // previous is null for the first widget, so the chain starts there. With two inputs it runs
    // first input, second input, current window, all windows, editor; with none it starts at the
    // button for the current window.
    for (QWidget* next : m_inputs) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    for (QWidget* next : std::initializer_list<QWidget*>{m_sendCurrent, m_sendAll, m_editor}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    // open gives the focus to this widget, and the proxy passes it to the first input, or to the
    // button for the current window when there is nothing to fill in.
    setFocusProxy(m_inputs.isEmpty() ? static_cast<QWidget*>(m_sendCurrent) : m_inputs.first());
}

// An index outside the list counts as not highlighted.
bool UseCommand::highlightedEmpty(int input) const
{
    return input >= 0 && input < m_inputs.size() && m_inputs[input]->property("empty").toBool();
}

void UseCommand::markEmpty(QLineEdit* input)
{
    const bool empty = input->text().isEmpty();
    // Skips the restyling on each keystroke that does not change the state. The isValid test tells
    // a property that was never set from one that holds false, so the first call always goes
    // through.
    if (input->property("empty").toBool() == empty && input->property("empty").isValid())
        return;
    input->setProperty("empty", empty);
    input->setToolTip(empty ? QCoreApplication::translate("UseCommand", "参数为空") : QString());
    // Qt does not re-evaluate property selectors in a style sheet when a dynamic property changes.
    // Without this unpolish and polish the input would keep its old background.
    input->style()->unpolish(input);
    input->style()->polish(input);
}

// Fills the original code, not the editor's current text, where earlier values have already taken
// the place of the parameters. Text typed into the editor by hand therefore lasts until the next
// change in an input.
void UseCommand::substitute()
{
    QHash<QString, QString> values;
    for (int i = 0; i < m_inputs.size(); ++i)
        values.insert(m_contents[i], m_inputs[i]->text());
    m_editor->setText(core::CommandParams::fill(m_snippet.code, values));
}

void UseCommand::sendToCurrent()
{
    core::TermModel* session = core::SessionManager::instance().current(core::Pane::Main);
    // Without a session the dialog stays open, as sent is not emitted, and the values already
    // typed are kept.
    if (!session) {
        showToastFlat(QCoreApplication::translate("UseCommand", "发送失败"), QCoreApplication::translate("UseCommand", "没有打开的会话"), ToastKind::Warning);
        return;
    }
    core::CommandSender::send(*session, m_editor->text());
    emit sent();
}

void UseCommand::sendToAll()
{
    core::CommandSender::sendToAll(core::SessionManager::instance(), m_editor->text());
    emit sent();
}

bool UseCommand::eventFilter(QObject* watched, QEvent* event)
{
    // Tab leaves the editor instead of inserting a tab, so the keyboard
    // can go round the whole dialog.
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Tab is left to the editor. Shift+Tab does not arrive as Key_Tab but as Key_Backtab,
        // which is handled below.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ControlModifier)) {
            focusNextPrevChild(true);
            return true;
        }
        if (key->key() == Qt::Key_Backtab) {
            focusNextPrevChild(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
