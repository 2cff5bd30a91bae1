#include "view/desktop/login/user_info.h"

#include "core/cloud/client/cloud_client.h"
#include "core/logic/user/user_service_logic.h"
#include "core/logic/user/user_state.h"
#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/common/widget/new_dialog.h"
#include "view/desktop/menu/menu_logic.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::view {

UserInfo::UserInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UserInfo"));
    setFixedHeight(400 - 32);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* logo = new QLabel(this);
    logo->setFixedSize(64, 64);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(Icons::icon(QStringLiteral("terminal"), AppColors::color(AppColors::onAccent), 32).pixmap(32, 32));
    logo->setStyleSheet(QStringLiteral("background: %1; border-radius: 32px;").arg(AppColors::css(AppColors::primary)));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("UserInfoName"));
    QFont bold = m_name->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    m_name->setFont(bold);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextFormat(Qt::PlainText);
    m_email = new QLabel(this);
    m_email->setObjectName(QStringLiteral("UserInfoEmail"));
    m_email->setAlignment(Qt::AlignCenter);
    m_email->setTextFormat(Qt::PlainText);
    m_email->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_name);
    layout->addWidget(m_email);
    layout->addSpacing(12);
    auto* heading = new QLabel(QCoreApplication::translate("UserInfo", "账户信息"), this);
    QFont h = heading->font();
    h.setBold(true);
    heading->setFont(h);
    layout->addWidget(heading);
    auto* rows = new QFormLayout;
    m_id = new QLabel(this);
    m_id->setObjectName(QStringLiteral("UserInfoId"));
    m_created = new QLabel(this);
    m_created->setObjectName(QStringLiteral("UserInfoCreated"));
    m_days = new QLabel(this);
    m_days->setObjectName(QStringLiteral("UserInfoDays"));
    rows->addRow(QCoreApplication::translate("UserInfo", "用户ID"), m_id);
    rows->addRow(QCoreApplication::translate("UserInfo", "注册时间"), m_created);
    rows->addRow(QCoreApplication::translate("UserInfo", "陪伴天数"), m_days);
    for (QLabel* value : {m_id, m_created, m_days})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(rows);
    layout->addStretch();
    m_signOut = new QPushButton(QCoreApplication::translate("UserInfo", "退出登录"), this);
    m_signOut->setObjectName(QStringLiteral("SignOutButton"));
    m_signOut->setMinimumHeight(42);
    m_signOut->setCursor(Qt::PointingHandCursor);
    m_signOut->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 10px;"
                                            " background: transparent; }")
                                 .arg(AppColors::css(AppColors::danger)));
    layout->addWidget(m_signOut);
    connect(m_signOut, &QPushButton::clicked, this, [this] {
        core::CloudClient::instance().logout();
        emit signedOut();
        MenuLogic::instance().go(QStringLiteral("login"), QStringLiteral("/login"));
    });
    connect(&core::UserServiceLogic::instance().state().currentUser, &platform::ObservableBase::changed, this,
            &UserInfo::refresh);
    refresh();
    core::UserServiceLogic::instance().fetchUser();
}

void UserInfo::show()
{
    auto* content = new UserInfo;
    NewDialog* dialog = showNewDialog(true, content, 320);
    dialog->setObjectName(QStringLiteral("UserInfoDialog"));
    connect(content, &UserInfo::signedOut, dialog, &QDialog::accept);
}

QString UserInfo::maskedId(const QString& id)
{
    if (id.size() <= 7)
        return QStringLiteral("--");
    return id.left(4) + QStringLiteral("****") + id.right(4);
}

qint64 UserInfo::daysTogether(const QString& createAt, const QDateTime& now)
{
    const QDateTime created = QDateTime::fromString(createAt.trimmed(), Qt::ISODateWithMs);
    if (!created.isValid())
        return 0;
    return std::max<qint64>(0, created.secsTo(now) / 86400);
}

void UserInfo::refresh()
{
    const auto& user = core::UserServiceLogic::instance().state().currentUser.value();
    const QString name = user ? user->name.value_or(QString()) : QString();
    const QString email = user ? user->email.value_or(QString()) : QString();
    const QString created = user ? user->createAt.value_or(QString()) : QString();
    m_name->setText(name.isEmpty() ? QCoreApplication::translate("UserInfo", "未设置用户名") : name);
    m_email->setText(email.isEmpty() ? QCoreApplication::translate("UserInfo", "未设置邮箱") : email);
    m_id->setText(maskedId(user ? user->id.value_or(QString()) : QString()));
    m_created->setText(created.isEmpty() ? QStringLiteral("--") : created);
    m_days->setText(QString::number(daysTogether(created)) + QCoreApplication::translate("UserInfo", " 天"));
}

} // namespace orvane::view
