/*
 * Shows the newest notice as a closable card and keeps it hidden once it has been read.
 * requestNotice() puts the cloud's answer into the shared MenuLogic state, and that change makes
 * the card run rebuild(), which alone decides whether it is visible. Closing goes through
 * dismiss(), which notes the id in the card, asks the status service to store it and rebuilds. The
 * stored status and the dark mode flag are watched as well, so a change in either refreshes the
 * card.
 */
#include "view/desktop/menu/notice_card.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/cloud/cloud_service.h"
#include "core/logic/active_status/active_status_service_logic.h"
#include "core/logic/active_status/active_status_state.h"
#include "platform/desktop/desktop_launcher.h"
#include "platform/registry/registry.h"
#include "view/common/icons/icons.h"
#include "view/common/widget/toast.h"
#include "view/desktop/menu/menu_logic.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoreApplication>

namespace orvane::view {

namespace {

/// The status record as the service published it; reading it never opens
/// the store.
core::ActiveStatusState& readStatus()
{
    return platform::Registry::instance().get<core::ActiveStatusState>();
}

} // namespace

// retranslate() needs both buttons, so it runs after they exist. The first rebuild() comes last
// and hides the card when there is no notice yet or the known one has been read.
NoticeCard::NoticeCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoticeCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 10, 12);
    layout->setSpacing(6);
    auto* top = new QHBoxLayout;
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setWordWrap(true);
    m_close = new QToolButton(this);
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    top->addWidget(m_title, 1);
    top->addWidget(m_close, 0, Qt::AlignTop);
    layout->addLayout(top);
    m_content = new QLabel(this);
    m_content->setWordWrap(true);
    layout->addWidget(m_content);
    m_view = new QPushButton(this);
    m_view->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_view, 0, Qt::AlignLeft);

    retranslate();
    connect(m_close, &QToolButton::clicked, this, &NoticeCard::dismiss);
    connect(m_view, &QPushButton::clicked, this, [] {
        // The address is read from the state at the time of the click, so the button follows a
        // notice that was replaced after construction. A non-empty result from the launcher is an
        // error text and is shown as a toast.
        const QString url = MenuLogic::instance().state.notice.value().value(QStringLiteral("url")).toString();
        const QString error = platform::DesktopLauncher::openWebAddress(url);
        if (!error.isEmpty())
            showToastFlat(QCoreApplication::translate("NoticeCard", "错误"), error, ToastKind::Error);
    });
    connect(&MenuLogic::instance().state.notice, &platform::ObservableBase::changed, this, &NoticeCard::rebuild);
    connect(&readStatus().status, &platform::ObservableBase::changed, this,
            &NoticeCard::rebuild);
    connect(&core::ThemeColorController::instance().isDarkMode, &platform::ObservableBase::changed, this,
            &NoticeCard::rebuild);
    rebuild();
}

// Does nothing when there is no current cloud service. The callback captures no card and writes
// only to the shared state, so it does not depend on a card being alive when the answer arrives. A
// failed request is logged and leaves the state untouched.
void NoticeCard::requestNotice()
{
    core::CloudService* cloud = core::CloudService::current();
    if (!cloud)
        return;
    cloud->newestNotice(nullptr, [](const core::CloudAnswer<api::Notice>& answer) {
        if (!answer.ok()) {
            qInfo() << "The newest notice could not be fetched:" << answer.message;
            return;
        }
        MenuLogic::instance().state.notice.set(answer.data->toJson().toVariantMap());
    });
}

QString NoticeCard::noticeId() const
{
    const QVariantMap notice = MenuLogic::instance().state.notice.value();
    return notice.isEmpty() ? QString() : notice.value(QStringLiteral("id")).toString();
}

// A notice is shown when it is not empty and its id matches neither the stored read id nor the one
// closed in this card. With "7" stored as read, notice "7" stays hidden and notice "8" appears. A
// missing status counts as nothing read.
void NoticeCard::rebuild()
{
    const QVariantMap notice = MenuLogic::instance().state.notice.value();
    const auto& status = readStatus().status.value();
    const QString read = status ? status->noticeRead.value_or(QString()) : QString();
    const QString id = noticeId();
    const bool shown = !notice.isEmpty() && id != read && id != m_closedId;
    setVisible(shown);
    // A hidden card keeps its old texts; they are replaced before it is next shown.
    if (!shown)
        return;
    m_title->setText(notice.value(QStringLiteral("title")).toString());
    m_content->setText(notice.value(QStringLiteral("content")).toString());
    m_view->setVisible(!notice.value(QStringLiteral("url")).toString().isEmpty());
    QColor text = palette().color(QPalette::WindowText);
    text.setAlphaF(0.7f);
    // A style sheet takes the colour as text, so the name is written in the form that includes
    // alpha; the plain form would lose the 70 percent opacity.
    m_content->setStyleSheet(QStringLiteral("color: %1;").arg(text.name(QColor::HexArgb)));
    m_close->setIcon(Icons::icon(QStringLiteral("close"), palette().color(QPalette::WindowText), 14));
    update();
}

// Without an id there is nothing to remember, so the call ends early.
void NoticeCard::dismiss()
{
    const QString id = noticeId();
    if (id.isEmpty())
        return;
    // Set before the id is stored, so the card closes even when storing fails. In that case the
    // error appears as a toast and the notice stays hidden for as long as this card keeps the id.
    m_closedId = id;
    const core::StoreStatus stored = core::ActiveStatusServiceLogic::instance().noticeRead(id);
    if (!stored)
        showToastFlat(QCoreApplication::translate("NoticeCard", "错误"), stored.error(), ToastKind::Error);
    rebuild();
}

void NoticeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06f);
    QPainterPath path;
    // The half pixel inset keeps the antialiased edge inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(path, fill);
}

void NoticeCard::retranslate()
{
    m_close->setToolTip(QCoreApplication::translate("NoticeCard", "关闭"));
    m_view->setText(QCoreApplication::translate("NoticeCard", "查看"));
}

void NoticeCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only the tool tip and the button text are translated; the title and the content are data of
    // the notice and stay as they are.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvane::view
