#include "view/desktop/hosts/add/certificate_tab.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/certificate/certificate_state.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/hosts/add/form_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>

namespace orvane::view {

CertificateTab::CertificateTab(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 12, 0);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(tabTitle(QStringLiteral("证书管理"), this));
    header->addStretch();
    auto* add = iconButton(QStringLiteral("plus"), QColor(0x2B, 0x64, 0xF6), QStringLiteral("添加证书"), this);
    add->setObjectName(QStringLiteral("AddCertificateButton"));
    header->addWidget(add);
    layout->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    connect(add, &QPushButton::clicked, this, [this] { openDialog(std::nullopt); });
    connect(&core::CertificateServiceLogic::instance().state().certificates, &platform::ObservableBase::changed, this,
            &CertificateTab::rebuild);
    rebuild();
}

core::CertificateModel CertificateTab::buildCertificate(const QString& id, const QString& name,
                                                        const QString& privateKey, const QString& passPhrase,
                                                        std::optional<qint64> oldVersion)
{
    core::CertificateModel key;
    key.id = id;
    key.name = name;
    key.privateKey = privateKey;
    key.length = privateKey.size();
    if (!passPhrase.isEmpty())
        key.privateKeyPassword = passPhrase;
    if (oldVersion)
        key.version = *oldVersion + 1;
    return key;
}

void CertificateTab::rebuild()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* list = m_rows->parentWidget();
    const auto& keys = core::CertificateServiceLogic::instance().state().certificates;
    if (keys.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("暂无证书，点击右上角 + 添加私钥"), list);
        none->setStyleSheet(QStringLiteral("color: palette(placeholder-text); padding: 12px 4px;"));
        m_rows->addWidget(none);
    }
    for (const core::CertificateModel& k : keys) {
        auto* row = new QFrame(list);
        row->setObjectName(QStringLiteral("CertificateRow"));
        row->setProperty("certificateId", k.id);
        row->setStyleSheet(QStringLiteral("#CertificateRow { background: rgba(128,128,128,0.08); border-radius: 10px; }"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(14, 8, 8, 8);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* name = new QLabel(k.name.isEmpty() ? QStringLiteral("(未命名)") : k.name, row);
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        auto* length = new QLabel(QStringLiteral("证书长度: %1").arg(k.length), row);
        length->setObjectName(QStringLiteral("CertificateLength"));
        length->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-size: 12px;"));
        text->addWidget(name);
        text->addWidget(length);
        h->addLayout(text, 1);
        auto* edit = iconButton(QStringLiteral("edit"), QColor(0x2B, 0x64, 0xF6), QStringLiteral("编辑"), row);
        auto* remove = iconButton(QStringLiteral("delete"), QColor(0xE5, 0x48, 0x4D), QStringLiteral("删除"), row);
        edit->setObjectName(QStringLiteral("EditCertificateButton"));
        remove->setObjectName(QStringLiteral("DeleteCertificateButton"));
        h->addWidget(edit);
        h->addWidget(remove);
        const core::CertificateModel key = k;
        connect(edit, &QPushButton::clicked, this, [this, key] { openDialog(key); });
        connect(remove, &QPushButton::clicked, this, [id = k.id] {
            const core::StoreStatus status = core::CertificateServiceLogic::instance().deleteCertificate(id);
            if (!status.ok())
                showToastFlat(QStringLiteral("删除失败"), status.error(), ToastKind::Error);
        });
        m_rows->addWidget(row);
    }
    m_rows->addStretch();
}

void CertificateTab::openDialog(const std::optional<core::CertificateModel>& key)
{
    // A new key's id is chosen when its dialog opens.
    const QString id = key ? key->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(tabTitle(key ? QStringLiteral("编辑证书") : QStringLiteral("添加证书"), content));
    auto* name = new QLineEdit(key ? key->name : QString(), content);
    name->setObjectName(QStringLiteral("CertificateNameField"));
    layout->addWidget(labeledField(QStringLiteral("证书名称"), name, content));
    auto* text = new QPlainTextEdit(key ? key->privateKey : QString(), content);
    text->setObjectName(QStringLiteral("CertificateKeyField"));
    text->setPlaceholderText(QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----"));
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 8 + 26);
    layout->addWidget(labeledField(QStringLiteral("私钥内容"), text, content));
    auto* pass = new QLineEdit(key ? key->privateKeyPassword.value_or(QString()) : QString(), content);
    pass->setObjectName(QStringLiteral("CertificatePassField"));
    pass->setEchoMode(QLineEdit::Password);
    layout->addWidget(labeledField(key ? QStringLiteral("私钥密码") : QStringLiteral("私钥密码(可选)"), pass, content));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("取消"), content);
    cancel->setProperty("text-button", true);
    auto* ok = new QPushButton(key ? QStringLiteral("保存") : QStringLiteral("添加"), content);
    ok->setObjectName(QStringLiteral("CertificateOkButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    const int width = std::max(420, window()->width() / 2);
    NewDialog dialog(false, content, width, 24, window());
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        core::CertificateModel stored = buildCertificate(id, name->text(), text->toPlainText(), pass->text(),
                                                         key ? std::optional<qint64>(key->version) : std::nullopt);
        auto& service = core::CertificateServiceLogic::instance();
        const core::StoreStatus status = key ? service.updateCertificate(stored) : service.addCertificate(stored);
        if (!status.ok()) {
            showToastFlat(QStringLiteral("保存失败"), status.error(), ToastKind::Error);
            return;
        }
        dialog.accept();
    });
    dialog.exec();
}

} // namespace orvane::view
