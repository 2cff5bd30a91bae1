/*
 * Builds a modal question about one host key and turns the user's choice into a yes or no. The
 * constructor fills the labels from the subject and the key info and keeps no reference to either.
 * The shared button box ends the dialog, and askHostKey() runs it and maps the result.
 */
#include "view/common/widget/host_key_dialog.h"

#include "view/common/widget/dialog_parts.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

HostKeyDialog::HostKeyDialog(const QString& subject, const platform::SshHostKeyInfo& info, QWidget* parent)
    : QDialog(parent)
{
    const QString title = QCoreApplication::translate("HostKeyDialog", "新的主机密钥");
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dialogTitle(title, this));
    // An empty subject adds no line; the address below still names the host.
    if (!subject.isEmpty()) {
        auto* who = new QLabel(subject, this);
        who->setObjectName(QStringLiteral("subject"));
        // Plain text shows any markup in the subject as typed, where the label would otherwise
        // detect and render rich text.
        who->setTextFormat(Qt::PlainText);
        who->setWordWrap(true);
        QFont bold = who->font();
        bold.setBold(true);
        who->setFont(bold);
        layout->addWidget(who);
    }
    auto* address = new QLabel(QCoreApplication::translate("HostKeyDialog", "首次连接 %1:%2").arg(info.host).arg(info.port), this);
    address->setWordWrap(true);
    layout->addWidget(address);
    layout->addWidget(new QLabel(QCoreApplication::translate("HostKeyDialog", "密钥类型: %1").arg(info.keyType), this));
    m_fingerprint = new QLabel(info.fingerprint, this);
    m_fingerprint->setObjectName(QStringLiteral("fingerprint"));
    m_fingerprint->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_fingerprint->setTextFormat(Qt::PlainText);
    m_fingerprint->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_fingerprint->setWordWrap(true);
    m_fingerprint->setAccessibleName(QCoreApplication::translate("HostKeyDialog", "指纹"));
    layout->addWidget(m_fingerprint);
    auto* advice = new QLabel(QCoreApplication::translate("HostKeyDialog", "确认这是该主机的密钥后再继续。"), this);
    advice->setWordWrap(true);
    layout->addWidget(advice);
    layout->addWidget(dialogButtons(this, QCoreApplication::translate("HostKeyDialog", "信任并继续")));
}

bool askHostKey(const QString& subject, const platform::SshHostKeyInfo& info, QWidget* parent)
{
    HostKeyDialog dialog(subject, info, parent);
    // Blocks in a nested event loop until the dialog ends; the cancel button, Escape and closing
    // the window all give false.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace orvane::view
