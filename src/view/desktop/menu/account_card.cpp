#include "view/desktop/menu/account_card.h"

#include "core/logic/user/user_service_logic.h"
#include "core/logic/user/user_state.h"
#include "view/common/theme/app_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

AccountCard::AccountCard(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("AccountCard"));
    auto* card = new QHBoxLayout(this);
    card->setContentsMargins(24, 8, 16, 8);
    m_badge = new QLabel(this);
    m_badge->setFixedSize(36, 36);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 18px; font-weight: bold;")
                               .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onAccent)));
    card->addWidget(m_badge);
    auto* lines = new QVBoxLayout;
    m_name = new QLabel(this);
    QFont nameFont = m_name->font();
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_name->setTextFormat(Qt::PlainText);
    m_status = new QLabel(this);
    m_status->setForegroundRole(QPalette::PlaceholderText);
    lines->addWidget(m_name);
    lines->addWidget(m_status);
    card->addLayout(lines, 1);
    connect(&core::UserServiceLogic::instance().state().currentUser, &platform::ObservableBase::changed, this,
            &AccountCard::showAccount);
    showAccount();
}

void AccountCard::showAccount()
{
    const std::optional<core::UserModel>& user = core::UserServiceLogic::instance().state().currentUser.value();
    // Trimming makes a name of nothing but spaces count as missing, which leads to the e-mail
    // below.
    const QString name = user ? user->name.value_or(QString()).trimmed() : QString();
    m_signedIn = user.has_value();
    if (!m_signedIn) {
        m_badge->setText(QStringLiteral("SSH"));
        m_name->setText(QCoreApplication::translate("AccountCard", "访客用户"));
        m_status->setText(QCoreApplication::translate("AccountCard", "目前为注销状态"));
        return;
    }
    // An account without a name still shows as signed in, by its e-mail.
    const QString shown = name.isEmpty() ? user->email.value_or(QString()) : name;
    // A name "maria" gives the badge "M"; with neither name nor e-mail it is "?".
    m_badge->setText(shown.isEmpty() ? QStringLiteral("?") : shown.left(1).toUpper());
    // Measured in the label's own bold font: text wider than 150 pixels ends in an ellipsis, while
    // the tool tip keeps it whole.
    m_name->setText(m_name->fontMetrics().elidedText(shown, Qt::ElideRight, 150));
    m_name->setToolTip(shown);
    m_status->setText(QCoreApplication::translate("AccountCard", "已登录"));
}

void AccountCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        showAccount();
}

void AccountCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the card before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace orvane::view
