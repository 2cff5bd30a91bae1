#include "view/desktop/hosts/add/certificate_tab.h"

#include "platform/ssh/private_key_text.h"
#include "platform/ssh/ssh_private_key.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/certificate/certificate_state.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/form_parts.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/hosts/add/private_key_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUuid>
#include <QCoreApplication>

namespace orvane::view {

CertificateTab::CertificateTab(QWidget* parent)
    : CatalogueListTab(QCoreApplication::translate("CertificateTab", "证书管理"), QCoreApplication::translate("CertificateTab", "添加证书"), QStringLiteral("AddCertificateButton"),
                       parent)
{
    connect(this, &CatalogueListTab::addClicked, this, [this] { openDialog(std::nullopt); });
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
    clearRows();
    const auto& keys = core::CertificateServiceLogic::instance().state().certificates;
    if (keys.isEmpty())
        addEmptyHint(QCoreApplication::translate("CertificateTab", "暂无证书，点击右上角 + 添加私钥"));
    for (const core::CertificateModel& k : keys) {
        QHBoxLayout* row = addRow(QStringLiteral("CertificateRow"), "certificateId", k.id);
        QWidget* card = row->parentWidget();
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* name = new QLabel(k.name.isEmpty() ? QCoreApplication::translate("CertificateTab", "(未命名)") : k.name, card);
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        auto* length = new QLabel(QCoreApplication::translate("CertificateTab", "证书长度: %1").arg(k.length), card);
        length->setObjectName(QStringLiteral("CertificateLength"));
        length->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-size: 12px;"));
        text->addWidget(name);
        text->addWidget(length);
        row->addLayout(text, 1);
        addRowActions(row, QStringLiteral("Certificate"), [this, key = k] { openDialog(key); }, [id = k.id] {
            return core::CertificateServiceLogic::instance().deleteCertificate(id);
        });
    }
    finishRows();
}

void CertificateTab::openDialog(const std::optional<core::CertificateModel>& key)
{
    // A new key's id is chosen when its dialog opens.
    const QString id = key ? key->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVBoxLayout* layout = nullptr;
    QWidget* content = dialogContent(key ? QCoreApplication::translate("CertificateTab", "编辑证书") : QCoreApplication::translate("CertificateTab", "添加证书"), &layout);
    auto* name = new QLineEdit(key ? key->name : QString(), content);
    name->setObjectName(QStringLiteral("CertificateNameField"));
    layout->addWidget(labeledField(QCoreApplication::translate("CertificateTab", "证书名称"), name, content));
    auto* text = new QPlainTextEdit(key ? key->privateKey : QString(), content);
    text->setObjectName(QStringLiteral("CertificateKeyField"));
    text->setPlaceholderText(QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----"));
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 8 + 26);
    layout->addWidget(labeledField(QCoreApplication::translate("CertificateTab", "私钥内容"), text, content));
    auto* fileRow = new QHBoxLayout;
    auto* fromFile = new QPushButton(Icons::icon(QStringLiteral("folder_open"), palette().color(QPalette::WindowText), 16),
                                     QCoreApplication::translate("CertificateTab", "从文件导入…"), content);
    fromFile->setObjectName(QStringLiteral("CertificateFromFileButton"));
    fromFile->setToolTip(QCoreApplication::translate("CertificateTab", "OpenSSH（ed25519、ECDSA、RSA）或 PEM 私钥文件"));
    auto* fileStatus = new QLabel(content);
    fileStatus->setObjectName(QStringLiteral("CertificateFileStatus"));
    fileStatus->setWordWrap(true);
    fileRow->addWidget(fromFile);
    fileRow->addWidget(fileStatus, 1);
    layout->addLayout(fileRow);
    auto* pass = new QLineEdit(key ? key->privateKeyPassword.value_or(QString()) : QString(), content);
    pass->setObjectName(QStringLiteral("CertificatePassField"));
    pass->setEchoMode(QLineEdit::Password);
    layout->addWidget(labeledField(key ? QCoreApplication::translate("CertificateTab", "私钥密码") : QCoreApplication::translate("CertificateTab", "私钥密码(可选)"), pass, content));
    auto* passError = new QLabel(content);
    passError->setObjectName(QStringLiteral("CertificatePassError"));
    passError->setWordWrap(true);
    passError->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppColors::css(AppColors::danger)));
    passError->hide();
    layout->addWidget(passError);
    connect(pass, &QLineEdit::textChanged, passError, &QWidget::hide);
    connect(fromFile, &QPushButton::clicked, content, [=] {
        const QString path = keyFileChooser()(content->window());
        if (path.isEmpty())
            return;
        const PrivateKeyFile file = PrivateKeyFile::read(path);
        if (!file.ok()) {
            fileStatus->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::danger)));
            fileStatus->setText(file.error);
            return;
        }
        text->setPlainText(file.text);
        if (name->text().trimmed().isEmpty())
            name->setText(QFileInfo(path).fileName());
        fileStatus->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
        if (file.encrypted) {
            fileStatus->setText(QCoreApplication::translate("CertificateTab", "已读取 %1 私钥，它有密码保护：请填写私钥密码").arg(file.format));
            pass->setFocus();
        } else {
            fileStatus->setText(QCoreApplication::translate("CertificateTab", "已读取 %1 私钥").arg(file.format));
        }
    });
    QPushButton* cancel = nullptr;
    QPushButton* ok = addDialogButtons(layout, content, key ? QCoreApplication::translate("CertificateTab", "保存") : QCoreApplication::translate("CertificateTab", "添加"),
                                       QStringLiteral("CertificateOkButton"), &cancel);

    // Half the main window wide (the editor itself is a window over it).
    QWidget* editor = window();
    QWidget* main = editor->parentWidget() ? editor->parentWidget()->window() : editor;
    const int width = std::max(420, main->width() / 2);
    NewDialog dialog(false, content, width, 24, window());
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        // A key protected by a pass phrase is opened with the one given, so a
        // wrong or missing pass phrase is found here rather than at connect.
        const QString problem = passphraseProblem(text->toPlainText(), pass->text());
        if (!problem.isEmpty()) {
            passError->setText(problem);
            passError->show();
            pass->setFocus();
            return;
        }
        core::CertificateModel stored = buildCertificate(id, name->text(), text->toPlainText(), pass->text(),
                                                         key ? std::optional<qint64>(key->version) : std::nullopt);
        auto& service = core::CertificateServiceLogic::instance();
        if (storedOrToast(key ? service.updateCertificate(stored) : service.addCertificate(stored),
                          QCoreApplication::translate("CertificateTab", "保存失败")))
            dialog.accept();
    });
    dialog.exec();
}

QString CertificateTab::passphraseProblem(const QString& keyText, const QString& passphrase)
{
    const QByteArray text = keyText.toUtf8();
    const platform::PrivateKeyText info = platform::PrivateKeyText::inspect(platform::PrivateKeyText::normalize(text));
    if (!info.encrypted)
        return {};
    // Stored trimmed, as the connection uses it.
    const QByteArray phrase = passphrase.trimmed().toUtf8();
    if (phrase.isEmpty())
        return QCoreApplication::translate("CertificateTab", "该私钥有密码保护，请填写私钥密码");
    QString error;
    if (platform::SshPrivateKey::parse(text, phrase, &error).isNull())
        return QCoreApplication::translate("CertificateTab", "私钥密码不正确");
    return {};
}

std::function<QString(QWidget*)>& CertificateTab::keyFileChooser()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QCoreApplication::translate("CertificateTab", "选择私钥文件"),
                                            QDir::homePath() + QStringLiteral("/.ssh"));
    };
    return chooser;
}

} // namespace orvane::view
