/*
 * Builds the title label and the button box that small dialogs share, both owned through Qt
 * parenting.
 */
#include "view/common/widget/dialog_parts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QCoreApplication>

namespace orvane::view {

QLabel* dialogTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont f = title->font();
    f.setBold(true);
    f.setPixelSize(16);
    title->setFont(f);
    title->setWordWrap(true);
    return title;
}

QDialogButtonBox* dialogButtons(QDialog* dialog, const QString& acceptText)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* cancel = buttons->addButton(QCoreApplication::translate("DialogParts", "取消"), QDialogButtonBox::RejectRole);
    QPushButton* ok = buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    cancel->setProperty("text-button", true);
    // Enter in the dialog then presses this button.
    ok->setDefault(true);
    // The box only reports the role of the clicked button; these links end the dialog as Accepted
    // or Rejected, which is what exec() returns.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace orvane::view
