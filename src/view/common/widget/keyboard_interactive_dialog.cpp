#include "view/common/widget/keyboard_interactive_dialog.h"

#include "view/common/icons/icons.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane::view {

KeyboardInteractiveDialog::KeyboardInteractiveDialog(const QString& prompt, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(prompt);
    setModal(true);
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(prompt, this);
    QFont f = title->font();
    f.setBold(true);
    f.setPixelSize(16);
    title->setFont(f);
    layout->addWidget(title);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(prompt);
    m_field->setAccessibleName(prompt);
    m_field->setEchoMode(QLineEdit::Password);
    QAction* eye = m_field->addAction(Icons::icon(QStringLiteral("search"), Qt::gray), QLineEdit::TrailingPosition);
    eye->setToolTip(QStringLiteral("显示/隐藏"));
    connect(eye, &QAction::triggered, this, [this] {
        m_field->setEchoMode(m_field->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    });
    layout->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    cancel->setProperty("text-button", true);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString KeyboardInteractiveDialog::answer() const
{
    return result() == QDialog::Accepted ? m_field->text() : QString();
}

QStringList KeyboardInteractiveDialog::ask(const QStringList& prompts, QWidget* parent)
{
    QStringList answers;
    for (const QString& prompt : prompts) {
        KeyboardInteractiveDialog dialog(prompt, parent);
        dialog.exec();
        answers << dialog.answer();
    }
    return answers;
}

bool askHostKey(const QString& host, quint16 port, const QString& keyType, const QString& fingerprint, QWidget* parent)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("新的主机密钥"));
    box.setIcon(QMessageBox::Question);
    box.setText(QStringLiteral("首次连接 %1:%2").arg(host).arg(port));
    box.setInformativeText(QStringLiteral("密钥类型: %1\n指纹: %2\n\n确认这是该主机的密钥后再继续。").arg(keyType, fingerprint));
    QPushButton* accept = box.addButton(QStringLiteral("信任并继续"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == accept;
}

} // namespace orvane::view
