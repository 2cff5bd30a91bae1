#include "view/desktop/login/account_pages.h"

#include "core/cloud/client/cloud_client.h"
#include "core/common/util/vendor_pages.h"
#include "platform/desktop/desktop_launcher.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/new_dialog.h"
#include "view/common/widget/toast.h"
#include "view/desktop/menu/menu_logic.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvane::view {

namespace {

template <class T>
void failedToast(const QString& title, const core::CloudAnswer<T>& answer)
{
    // A request without an answer shows nothing (the page stays as it was).
    if (answer.outcome == core::CloudOutcome::Refused)
        showToastFlat(title, answer.message, ToastKind::Error, 3000);
}

} // namespace

EmailCodeButton::EmailCodeButton(std::function<QString()> email, QWidget* parent)
    : QPushButton(parent), m_email(std::move(email))
{
    setObjectName(QStringLiteral("EmailCodeButton"));
    setText(QCoreApplication::translate("AccountPages", "获取验证码"));
    setMinimumWidth(120);
    setMinimumHeight(44);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("EmailCodeCountdown"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &EmailCodeButton::tick);
    connect(this, &QPushButton::clicked, this, &EmailCodeButton::request);
}

void EmailCodeButton::request()
{
    const QString email = m_email().trimmed();
    if (email.isEmpty()) {
        showToastFlat(QCoreApplication::translate("AccountPages", "获取失败"), QCoreApplication::translate("AccountPages", "请输入邮箱"), ToastKind::Error, 3000);
        return;
    }
    setEnabled(false);
    QPointer<EmailCodeButton> self(this);
    core::CloudClient::instance().sendEmailCode(email, this, [self](const core::CloudAnswer<core::NoData>& answer) {
        if (!self)
            return;
        if (!answer.ok()) {
            if (answer.outcome == core::CloudOutcome::Refused)
                showToastFlat(QCoreApplication::translate("AccountPages", "获取失败"), answer.message, ToastKind::Error, 3000);
            self->setEnabled(true);
            return;
        }
        self->m_remaining = self->m_next;
        self->setText(QString::number(self->m_remaining) + QCoreApplication::translate("AccountPages", " 秒后重试"));
        self->m_timer->start();
    });
}

void EmailCodeButton::tick()
{
    --m_remaining;
    if (m_remaining < 1) {
        m_timer->stop();
        m_remaining = 0;
        m_next = 60;
        setText(QCoreApplication::translate("AccountPages", "获取验证码"));
        setEnabled(true);
        return;
    }
    setText(QString::number(m_remaining) + QCoreApplication::translate("AccountPages", " 秒后重试"));
}

bool AccountField::mark(const QString& message)
{
    error->setText(message);
    error->setVisible(!message.isEmpty());
    return message.isEmpty();
}

QString AccountField::text() const
{
    return edit->text();
}

AccountForm::AccountForm(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QHBoxLayout(this);
    outer->addStretch();
    auto* form = new QWidget(this);
    form->setFixedWidth(400);
    m_column = new QVBoxLayout(form);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    m_column->addStretch();
    auto* title = new QLabel(QStringLiteral("Orvane"), form);
    QFont f = title->font();
    f.setPixelSize(32);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    m_column->addWidget(title);
    m_column->addSpacing(16);
    outer->addWidget(form);
    outer->addStretch();
}

AccountField AccountForm::addField(const QString& hint, const QString& emptyMessage, bool hidden, QWidget* beside)
{
    AccountField field;
    field.emptyMessage = emptyMessage;
    field.edit = new QLineEdit(this);
    field.edit->setPlaceholderText(hint);
    field.edit->setMinimumHeight(44);
    field.edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: 10px; padding: 0 12px;"
                                             " background: %1; }")
                                  .arg(AppColors::css(AppColors::neutral, 0.14)));
    if (hidden)
        field.edit->setEchoMode(QLineEdit::Password);
    if (beside) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(field.edit, 1);
        beside->setParent(this);
        row->addWidget(beside);
        m_column->addLayout(row);
    } else {
        m_column->addWidget(field.edit);
    }
    field.error = new QLabel(this);
    field.error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppColors::css(AppColors::danger)));
    field.error->hide();
    m_column->addWidget(field.error);
    return field;
}

QPushButton* AccountForm::addMainButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setFixedHeight(50);
    button->setDefault(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: 12px;"
                                         " font-size: 16px; font-weight: bold; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::primary, 0.5), AppColors::css(AppColors::onAccent)));
    m_column->addSpacing(8);
    m_column->addWidget(button);
    return button;
}

QPushButton* AccountForm::addLinkButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                              .arg(AppColors::css(AppColors::primary)));
    return button;
}

bool AccountForm::filled(QList<AccountField*> fields)
{
    bool ok = true;
    for (AccountField* f : fields)
        ok = f->mark(f->text().isEmpty() ? f->emptyMessage : QString()) && ok;
    return ok;
}

bool AccountForm::samePasswords(AccountField& password, AccountField& confirm)
{
    if (password.text() == confirm.text())
        return true;
    password.mark(QCoreApplication::translate("AccountPages", "两次密码不一致，请确认密码"));
    confirm.mark(QCoreApplication::translate("AccountPages", "两次密码不一致，请确认密码"));
    return false;
}

LoginPage::LoginPage(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("LoginPage"));
    addWidget(new SignInForm(this));
    addWidget(new RegisterForm(this));
    addWidget(new ResetPasswordForm(this));
    addWidget(new ChangeEmailForm(this));
}

SignInForm::SignInForm(LoginPage* page) : m_page(page)
{
    setObjectName(QStringLiteral("SignInForm"));
    m_name = addField(QCoreApplication::translate("AccountPages", "用户名/邮箱"), QCoreApplication::translate("AccountPages", "请输入用户名/邮箱"), false);
    m_password = addField(QCoreApplication::translate("AccountPages", "密码"), QCoreApplication::translate("AccountPages", "请输入密码"), true);
    m_signIn = addMainButton(QCoreApplication::translate("AccountPages", "登录"));
    m_signIn->setObjectName(QStringLiteral("SignInButton"));

    auto* agreementRow = new QHBoxLayout;
    m_agreement = new QCheckBox(this);
    m_agreement->setObjectName(QStringLiteral("AgreementCheck"));
    auto* link = new QLabel(QStringLiteral("<a href=\"agreement\">%1</a>").arg(QCoreApplication::translate("AccountPages", "我已阅读并接受用户协议").toHtmlEscaped()), this);
    link->setObjectName(QStringLiteral("AgreementLink"));
    connect(link, &QLabel::linkActivated, this, [] {
        const QString address = core::VendorPages::instance().agreementPage.value();
        if (address.isEmpty()) {
            showToastFlat(QCoreApplication::translate("AccountPages", "用户协议"), QCoreApplication::translate("AccountPages", "此服务器没有提供用户协议页面"), ToastKind::Information);
            return;
        }
        if (const QString error = platform::DesktopLauncher::openWebAddress(address); !error.isEmpty())
            showToastFlat(QCoreApplication::translate("AccountPages", "用户协议"), error, ToastKind::Error);
    });
    agreementRow->addWidget(m_agreement);
    agreementRow->addWidget(link);
    agreementRow->addStretch();
    m_column->addLayout(agreementRow);

    auto* links = new QHBoxLayout;
    QPushButton* registerLink = addLinkButton(QCoreApplication::translate("AccountPages", "注册"));
    registerLink->setObjectName(QStringLiteral("OpenRegister"));
    QPushButton* more = addLinkButton(QCoreApplication::translate("AccountPages", "更多"));
    more->setObjectName(QStringLiteral("OpenMore"));
    links->addWidget(registerLink);
    links->addStretch();
    links->addWidget(more);
    m_column->addLayout(links);
    m_column->addStretch();

    connect(registerLink, &QPushButton::clicked, this, [this] { m_page->open(LoginPage::Register); });
    connect(more, &QPushButton::clicked, this, &SignInForm::showMore);
    connect(m_signIn, &QPushButton::clicked, this, &SignInForm::signIn);
    connect(m_password.edit, &QLineEdit::returnPressed, this, &SignInForm::signIn);
}

void SignInForm::showMore()
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("MoreSheet"));
    auto* layout = new QVBoxLayout(sheet);
    auto* reset = new QPushButton(QCoreApplication::translate("AccountPages", "重置密码"), sheet);
    reset->setObjectName(QStringLiteral("OpenResetPassword"));
    auto* change = new QPushButton(QCoreApplication::translate("AccountPages", "更换绑定邮箱"), sheet);
    change->setObjectName(QStringLiteral("OpenChangeEmail"));
    for (QPushButton* b : {reset, change}) {
        b->setMinimumHeight(44);
        layout->addWidget(b);
    }
    NewDialog* dialog = showNewDialog(false, sheet, 640);
    dialog->setObjectName(QStringLiteral("MoreSheetDialog"));
    QPointer<LoginPage> page(m_page);
    connect(reset, &QPushButton::clicked, dialog, [dialog, page] {
        dialog->accept();
        if (page)
            page->open(LoginPage::ResetPassword);
    });
    connect(change, &QPushButton::clicked, dialog, [dialog, page] {
        dialog->accept();
        if (page)
            page->open(LoginPage::ChangeEmail);
    });
}

void SignInForm::signIn()
{
    if (!filled({&m_name, &m_password}))
        return;
    if (!m_agreement->isChecked()) {
        showToastFlat(QCoreApplication::translate("AccountPages", "登陆失败"), QCoreApplication::translate("AccountPages", "请先阅读并同意用户协议"), ToastKind::Error);
        return;
    }
    m_signIn->setEnabled(false);
    QPointer<SignInForm> self(this);
    core::CloudClient::instance().login({m_name.text().trimmed(), m_password.text()}, this,
                                        [self](const core::CloudAnswer<api::UserRecord>& answer) {
                                            self->m_signIn->setEnabled(true);
                                            if (!answer.ok()) {
                                                failedToast(QCoreApplication::translate("AccountPages", "登陆失败"), answer);
                                                return;
                                            }
                                            MenuLogic::instance().go(QStringLiteral("hosts"), QStringLiteral("/hosts"));
                                        });
}

RegisterForm::RegisterForm(LoginPage* page)
{
    setObjectName(QStringLiteral("RegisterForm"));
    name = addField(QCoreApplication::translate("AccountPages", "用户名"), QCoreApplication::translate("AccountPages", "请输入用户名"), false);
    email = addField(QCoreApplication::translate("AccountPages", "邮箱"), QCoreApplication::translate("AccountPages", "请输入邮箱"), false);
    codeButton = new EmailCodeButton([this] { return email.text(); }, this);
    code = addField(QCoreApplication::translate("AccountPages", "邮箱验证码"), QCoreApplication::translate("AccountPages", "请输入邮箱验证码"), false, codeButton);
    password = addField(QCoreApplication::translate("AccountPages", "密码"), QCoreApplication::translate("AccountPages", "请输入密码"), true);
    confirm = addField(QCoreApplication::translate("AccountPages", "确认密码"), QCoreApplication::translate("AccountPages", "请输入确认密码"), true);
    registerButton = addMainButton(QCoreApplication::translate("AccountPages", "注册"));
    registerButton->setObjectName(QStringLiteral("RegisterButton"));
    QPushButton* back = addLinkButton(QCoreApplication::translate("AccountPages", "登录"));
    back->setObjectName(QStringLiteral("BackToSignIn"));
    m_column->addWidget(back, 0, Qt::AlignHCenter);
    m_column->addStretch();
    connect(back, &QPushButton::clicked, this, [page] { page->open(LoginPage::SignIn); });
    connect(registerButton, &QPushButton::clicked, this, [this] {
        if (!filled({&name, &email, &code, &password, &confirm}) || !samePasswords(password, confirm))
            return;
        api::RegisterRequest request{name.text().trimmed(), password.text(), email.text().trimmed(), code.text().trimmed()};
        registerButton->setEnabled(false);
        QPointer<RegisterForm> self(this);
        core::CloudClient::instance().registerAccount(request, this, [self](const core::CloudAnswer<core::NoData>& answer) {
            self->registerButton->setEnabled(true);
            if (answer.ok())
                showToastFlat(QCoreApplication::translate("AccountPages", "注册成功"), QCoreApplication::translate("AccountPages", "恭喜注册成功！可进行登录"), ToastKind::Success, 4000);
            else
                failedToast(QCoreApplication::translate("AccountPages", "注册失败"), answer);
        });
    });
}

ResetPasswordForm::ResetPasswordForm(LoginPage* page)
{
    setObjectName(QStringLiteral("ResetPasswordForm"));
    email = addField(QCoreApplication::translate("AccountPages", "邮箱"), QCoreApplication::translate("AccountPages", "请输入邮箱"), false);
    codeButton = new EmailCodeButton([this] { return email.text(); }, this);
    code = addField(QCoreApplication::translate("AccountPages", "邮箱验证码"), QCoreApplication::translate("AccountPages", "请输入邮箱验证码"), false, codeButton);
    password = addField(QCoreApplication::translate("AccountPages", "密码"), QCoreApplication::translate("AccountPages", "请输入密码"), true);
    confirm = addField(QCoreApplication::translate("AccountPages", "确认密码"), QCoreApplication::translate("AccountPages", "请输入确认密码"), true);
    changeButton = addMainButton(QCoreApplication::translate("AccountPages", "修改密码"));
    changeButton->setObjectName(QStringLiteral("ChangePasswordButton"));
    QPushButton* back = addLinkButton(QCoreApplication::translate("AccountPages", "登录"));
    back->setObjectName(QStringLiteral("BackToSignIn"));
    m_column->addWidget(back, 0, Qt::AlignHCenter);
    m_column->addStretch();
    connect(back, &QPushButton::clicked, this, [page] { page->open(LoginPage::SignIn); });
    connect(changeButton, &QPushButton::clicked, this, [this] {
        if (!filled({&email, &code, &password, &confirm}) || !samePasswords(password, confirm))
            return;
        api::UpdatePwdRequest request{password.text(), email.text().trimmed(), code.text().trimmed()};
        core::CloudClient::instance().updatePassword(request, this, [](const core::CloudAnswer<core::NoData>& answer) {
            if (answer.ok())
                showToastFlat(QCoreApplication::translate("AccountPages", "修改成功"), QCoreApplication::translate("AccountPages", "密码修改成功，可进行登录"), ToastKind::Success, 3000);
            else
                failedToast(QCoreApplication::translate("AccountPages", "修改失败"), answer);
        });
    });
}

ChangeEmailForm::ChangeEmailForm(LoginPage* page)
{
    setObjectName(QStringLiteral("ChangeEmailForm"));
    email = addField(QCoreApplication::translate("AccountPages", "邮箱"), QCoreApplication::translate("AccountPages", "请输入邮箱"), false);
    codeButton = new EmailCodeButton([this] { return email.text(); }, this);
    code = addField(QCoreApplication::translate("AccountPages", "邮箱验证码"), QCoreApplication::translate("AccountPages", "请输入邮箱验证码"), false, codeButton);
    newEmail = addField(QCoreApplication::translate("AccountPages", "更换新邮箱"), QCoreApplication::translate("AccountPages", "请输入新邮箱"), false);
    newCodeButton = new EmailCodeButton([this] { return newEmail.text(); }, this);
    newCode = addField(QCoreApplication::translate("AccountPages", "邮箱验证码"), QCoreApplication::translate("AccountPages", "请输入新邮箱验证码"), false, newCodeButton);
    bindButton = addMainButton(QCoreApplication::translate("AccountPages", "绑定邮箱"));
    bindButton->setObjectName(QStringLiteral("BindEmailButton"));
    QPushButton* back = addLinkButton(QCoreApplication::translate("AccountPages", "登录"));
    back->setObjectName(QStringLiteral("BackToSignIn"));
    m_column->addWidget(back, 0, Qt::AlignHCenter);
    m_column->addStretch();
    connect(back, &QPushButton::clicked, this, [page] { page->open(LoginPage::SignIn); });
    connect(bindButton, &QPushButton::clicked, this, [this] {
        if (!filled({&email, &code, &newEmail, &newCode}))
            return;
        api::UpdateEmailRequest request{email.text().trimmed(), code.text().trimmed(), newEmail.text().trimmed(),
                                        newCode.text().trimmed()};
        core::CloudClient::instance().updateEmail(request, this, [](const core::CloudAnswer<core::NoData>& answer) {
            if (answer.ok())
                showToastFlat(QCoreApplication::translate("AccountPages", "修改成功"), QCoreApplication::translate("AccountPages", "邮箱修改成功，可进行登录"), ToastKind::Success, 4000);
            else
                failedToast(QCoreApplication::translate("AccountPages", "修改失败"), answer);
        });
    });
}

} // namespace orvane::view
