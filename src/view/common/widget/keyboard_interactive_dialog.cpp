/*
 * Asks the user for the answers an SSH login needs, one modal dialog per prompt. The static `ask`
 * turns the prompt info into texts, runs a dialog for each in order and collects the answers,
 * giving up at the first refusal. Each dialog has a single field whose echo mode is the only
 * record of whether the text is hidden; the eye button is redrawn from it.
 */
#include "view/common/widget/keyboard_interactive_dialog.h"

#include "view/common/icons/icons.h"
#include "view/common/widget/dialog_parts.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

KeyboardInteractiveDialog::KeyboardInteractiveDialog(const QString& prompt, const QString& subject, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(subject.isEmpty() ? prompt : QStringLiteral("%1 — %2").arg(prompt, subject));
    setModal(true);
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dialogTitle(prompt, this));
    if (!subject.isEmpty()) {
        auto* who = new QLabel(subject, this);
        who->setObjectName(QStringLiteral("subject"));
        // Plain text keeps a subject containing markup from being rendered as rich text.
        who->setTextFormat(Qt::PlainText);
        layout->addWidget(who);
    }
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(prompt);
    m_field->setAccessibleName(prompt);
    m_field->setEchoMode(QLineEdit::Password);
    // The action starts without an icon; `showVisibility` supplies it and needs both the field and
    // the action to exist.
    m_visibility = m_field->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_visibility->setObjectName(QStringLiteral("visibility"));
    connect(m_visibility, &QAction::triggered, this, [this] {
        m_field->setEchoMode(m_field->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
        showVisibility();
    });
    showVisibility();
    layout->addWidget(m_field);
    layout->addWidget(dialogButtons(this, QCoreApplication::translate("KeyboardInteractiveDialog", "确定")));
}

// Must be called after every change of the echo mode, since nothing else updates the icon and
// tooltip.
void KeyboardInteractiveDialog::showVisibility()
{
    // The eye shows the answer; the crossed eye hides it again.
    const bool hidden = m_field->echoMode() == QLineEdit::Password;
    m_visibility->setIcon(Icons::icon(hidden ? QStringLiteral("eye") : QStringLiteral("eye_off"),
                                      palette().color(QPalette::PlaceholderText)));
    m_visibility->setToolTip(hidden ? QCoreApplication::translate("KeyboardInteractiveDialog", "显示") : QCoreApplication::translate("KeyboardInteractiveDialog", "隐藏"));
}

QString KeyboardInteractiveDialog::answer() const
{
    // An empty string can mean a refused dialog or an accepted empty field, so `ask` checks the
    // result of `exec` first.
    return result() == QDialog::Accepted ? m_field->text() : QString();
}

// A key passphrase yields exactly one text of our own, whatever `prompts` holds; otherwise there
// is one text per prompt, in order, so "Password: " becomes "Password:".
QStringList KeyboardInteractiveDialog::promptTexts(const platform::SshPromptInfo& info)
{
    if (info.purpose == platform::SshPromptInfo::Purpose::KeyPassphrase) {
        return {info.retry ? QCoreApplication::translate("KeyboardInteractiveDialog", "私钥密码不正确，请重新输入")
                           : QCoreApplication::translate("KeyboardInteractiveDialog", "请输入私钥密码")};
    }
    QStringList texts;
    for (const platform::SshPromptInfo::Prompt& prompt : info.prompts)
        texts << prompt.text.trimmed();
    return texts;
}

// Returns nothing if any dialog is refused, dropping answers already given. With no prompts to
// show it returns an empty list, which is not a refusal.
std::optional<QStringList> KeyboardInteractiveDialog::ask(const QString& subject, const platform::SshPromptInfo& info,
                                                          QWidget* parent)
{
    const QStringList texts = promptTexts(info);
    QStringList answers;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        KeyboardInteractiveDialog dialog(texts.at(i), subject, parent);
        // `value` tolerates an index past the end, which can occur for a key passphrase, whose
        // text does not come from `prompts`.
        if (info.prompts.value(i).echo)
            dialog.field()->setEchoMode(QLineEdit::Normal);
        // The constructor drew the eye for a hidden field, so it is redrawn in case echo was just
        // switched on.
        dialog.showVisibility();
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        answers << dialog.answer();
    }
    return answers;
}

} // namespace orvane::view
