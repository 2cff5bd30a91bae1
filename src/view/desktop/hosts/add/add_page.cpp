#include "view/desktop/hosts/add/add_page.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/certificate/certificate_state.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/group/group_state.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "platform/codec/encoding_table.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/hosts_page.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace orvane::view {

AddPage::AddPage(const QString& hostId, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(hostId.isEmpty() ? QStringLiteral("添加主机") : QStringLiteral("编辑主机"));
    setMinimumWidth(560);
    if (!hostId.isEmpty()) {
        if (const auto existing = core::HostServiceLogic::instance().getHostById(hostId)) {
            m_host = *existing;
            m_editing = true;
        }
    }
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(m_host.name, this);
    m_address = new QLineEdit(m_host.ipAddress, this);
    m_address->setPlaceholderText(QStringLiteral("例如 192.168.1.10 或 example.com"));
    m_port = new QLineEdit(QString::number(m_host.port), this);
    m_user = new QLineEdit(m_host.username.isEmpty() ? QStringLiteral("root") : m_host.username, this);
    m_method = new QComboBox(this);
    m_method->addItems({QStringLiteral("密码"), QStringLiteral("密钥"), QStringLiteral("键盘交互")});
    m_method->setCurrentIndex(int(std::clamp<qint64>(m_host.connectionType, 0, 2)));
    m_password = new QLineEdit(m_host.password.value_or(QString()), this);
    m_password->setEchoMode(QLineEdit::Password);
    m_certificate = new QComboBox(this);
    m_certificate->addItem(QStringLiteral("不使用密钥"), QString());
    for (const core::CertificateModel& c : core::CertificateServiceLogic::instance().state().certificates)
        m_certificate->addItem(c.name, c.id);
    m_certificate->setCurrentIndex(std::max(0, m_certificate->findData(m_host.certificateId.value_or(QString()))));
    m_group = new QComboBox(this);
    m_group->addItem(QStringLiteral("默认"), QStringLiteral("default"));
    for (const core::GroupModel& g : core::GroupServiceLogic::instance().state().groups)
        m_group->addItem(g.name, g.id);
    m_group->setCurrentIndex(std::max(0, m_group->findData(m_host.groupId)));
    m_encoding = new QComboBox(this);
    m_encoding->addItems(platform::EncodingTable::names());
    m_encoding->setCurrentText(m_host.encoding.isEmpty() ? QStringLiteral("utf-8") : m_host.encoding);
    m_remark = new QLineEdit(m_host.remark.value_or(QString()), this);
    m_jumps = new QListWidget(this);
    m_jumps->setMaximumHeight(120);
    const QStringList chain = m_host.jumpHostIds.value_or(QStringList());
    for (const core::HostModel& h : core::HostServiceLogic::instance().state().hosts) {
        if (h.id == m_host.id)
            continue;
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(h.name, h.ipAddress), m_jumps);
        item->setData(Qt::UserRole, h.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(chain.contains(h.id) ? Qt::Checked : Qt::Unchecked);
    }
    form->addRow(QStringLiteral("名称"), m_name);
    form->addRow(QStringLiteral("主机地址"), m_address);
    form->addRow(QStringLiteral("端口"), m_port);
    form->addRow(QStringLiteral("用户名"), m_user);
    form->addRow(QStringLiteral("认证方式"), m_method);
    form->addRow(QStringLiteral("密码"), m_password);
    form->addRow(QStringLiteral("密钥"), m_certificate);
    form->addRow(QStringLiteral("分组"), m_group);
    form->addRow(QStringLiteral("编码"), m_encoding);
    form->addRow(QStringLiteral("备注"), m_remark);
    form->addRow(QStringLiteral("跳板机"), m_jumps);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    auto* save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::ApplyRole);
    auto* saveConnect = buttons->addButton(QStringLiteral("保存并连接"), QDialogButtonBox::AcceptRole);
    cancel->setProperty("text-button", true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        if (this->save())
            accept();
    });
    connect(saveConnect, &QPushButton::clicked, this, [this] {
        if (const auto host = this->save()) {
            accept();
            HostsLogic::instance().newConnectTerm(host->id);
        }
    });
    layout->addWidget(buttons);
}

std::optional<core::HostModel> AddPage::save()
{
    const QString address = m_address->text().trimmed();
    if (address.isEmpty()) {
        showToastFlat(QStringLiteral("参数校验异常"), QStringLiteral("请填写主机地址"), ToastKind::Warning);
        return std::nullopt;
    }
    bool ok = false;
    const int port = m_port->text().trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        showToastFlat(QStringLiteral("参数校验异常"), QStringLiteral("端口必须是 1 到 65535 之间的整数"), ToastKind::Warning);
        return std::nullopt;
    }
    core::HostModel host = m_host;
    if (!m_editing)
        host.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    host.ipAddress = address;
    host.port = port;
    host.name = m_name->text().trimmed().isEmpty() ? address : m_name->text().trimmed();
    host.username = m_user->text().trimmed().isEmpty() ? QStringLiteral("root") : m_user->text().trimmed();
    host.connectionType = m_method->currentIndex();
    host.password = m_password->text();
    const QString certificate = m_certificate->currentData().toString();
    host.certificateId = certificate.isEmpty() ? std::nullopt : std::optional<QString>(certificate);
    host.groupId = m_group->currentData().toString();
    host.encoding = m_encoding->currentText();
    const QString remark = m_remark->text().trimmed();
    host.remark = remark.isEmpty() ? std::nullopt : std::optional<QString>(remark);
    QStringList chain;
    for (int i = 0; i < m_jumps->count(); ++i) {
        if (m_jumps->item(i)->checkState() == Qt::Checked)
            chain << m_jumps->item(i)->data(Qt::UserRole).toString();
    }
    host.jumpHostIds = chain.isEmpty() ? std::nullopt : std::optional<QStringList>(chain);
    auto& service = core::HostServiceLogic::instance();
    const core::StoreStatus status = m_editing ? service.updateHost(host) : service.addHost(host);
    if (!status.ok()) {
        showToastFlat(QStringLiteral("保存失败"), status.error(), ToastKind::Error);
        return std::nullopt;
    }
    return host;
}

} // namespace orvane::view
