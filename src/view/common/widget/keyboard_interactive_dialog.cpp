/*
 * Asks prompts one at a time in modal dialogs with a masked field. ask() runs one dialog per
 * prompt and collects answer() from each, which depends on the dialog's result and so is read
 * after exec() returns. The field's echo mode is the state behind the eye button: a click flips it
 * and showVisibility() sets the icon and tooltip from it.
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

KeyboardInteractiveDialog::KeyboardInteractiveDialog(const QString& prompt, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(prompt);
    setModal(true);
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dialogTitle(prompt, this));
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(prompt);
    // The placeholder vanishes once text is typed, so the prompt is also the accessible name.
    m_field->setAccessibleName(prompt);
    m_field->setEchoMode(QLineEdit::Password);
    m_visibility = m_field->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_visibility->setObjectName(QStringLiteral("visibility"));
    connect(m_visibility, &QAction::triggered, this, [this] {
        m_field->setEchoMode(m_field->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
        showVisibility();
    });
    // The action was created with an empty icon; this call gives it the first one.
    showVisibility();
    layout->addWidget(m_field);
    layout->addWidget(dialogButtons(this, QCoreApplication::translate("KeyboardInteractiveDialog", "确定")));
}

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
    // A cancelled dialog and an accepted empty field both give an empty string.
    return result() == QDialog::Accepted ? m_field->text() : QString();
}

QStringList KeyboardInteractiveDialog::ask(const QStringList& prompts, QWidget* parent)
{
    QStringList answers;
    for (const QString& prompt : prompts) {
        KeyboardInteractiveDialog dialog(prompt, parent);
        // The result of exec() does not stop the loop, so two prompts give two answers even when
        // the first is cancelled.
        dialog.exec();
        answers << dialog.answer();
    }
    return answers;
}

} // namespace orvane::view
