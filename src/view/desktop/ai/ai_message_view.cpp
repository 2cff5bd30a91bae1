/*
 * Shows one message as an avatar and a bubble that holds the rendered text, a status line and a
 * stop button. The owner feeds it through append while an answer arrives and through setStatus
 * when its state changes. setStatus stores the state and the failure text, and retranslate derives
 * the status line from them, so a language change can rebuild it at any time. The stop button only
 * emits stopRequested; the view stays as it is until the owner reports a new status.
 */
#include "view/desktop/ai/ai_message_view.h"

#include "view/common/icons/icons.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/ai/streaming_markdown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane::view {

namespace {

constexpr int avatarSize = 28;

QLabel* avatar(bool ai, QWidget* parent)
{
    auto* label = new QLabel(parent);
    const QRgb colour = ai ? AppColors::primary : AppColors::success;
    label->setFixedSize(avatarSize, avatarSize);
    label->setAlignment(Qt::AlignCenter);
    const QColor ink = AppColors::color(AppColors::onAccent);
    label->setPixmap(Icons::pixmap(ai ? QStringLiteral("ai") : QStringLiteral("user"), ink, 18,
                                   parent->devicePixelRatioF()));
    // Half of 28 gives a radius of 14, which turns the square label into a circle.
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(AppColors::css(colour)).arg(avatarSize / 2));
    return label;
}

} // namespace

// The bubble is the parent of the text, the status and the button, so m_bubble must stay declared
// before them in the class.
AiMessageView::AiMessageView(const core::AiMessage& message, QWidget* parent)
    : QWidget(parent)
    , m_role(message.role)
    , m_bubble(new QWidget(this))
    , m_text(new StreamingMarkdown(m_bubble))
    , m_status(new QLabel(m_bubble))
    , m_stop(new QPushButton(m_bubble))
{
    const bool ai = m_role == core::AiMessage::Role::Ai;
    setObjectName(ai ? QStringLiteral("AiAnswer") : QStringLiteral("AiQuestion"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(avatar(ai, this), 0, ai ? Qt::AlignLeft : Qt::AlignRight);

    m_bubble->setObjectName(QStringLiteral("AiBubble"));
    m_bubble->setAttribute(Qt::WA_StyledBackground);
    // Questions and answers take slightly different shades of the primary colour.
    m_bubble->setStyleSheet(QStringLiteral("#AiBubble { background: %1; border-radius: 10px; }")
                                .arg(AppColors::css(ai ? AppColors::primary : AppColors::success, ai ? 0.10 : 0.16)));
    auto* bubbleLayout = new QVBoxLayout(m_bubble);
    bubbleLayout->setContentsMargins(12, 8, 12, 8);
    bubbleLayout->setSpacing(4);
    bubbleLayout->addWidget(m_text);
    m_status->setObjectName(QStringLiteral("AiStatus"));
    m_status->setWordWrap(true);
    // A failure text can hold any characters; as plain text it is shown literally and not read as
    // markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->hide();
    bubbleLayout->addWidget(m_status);
    m_stop->setObjectName(QStringLiteral("AiStop"));
    m_stop->setIcon(Icons::icon(QStringLiteral("stop"), AppColors::color(AppColors::danger), 14));
    m_stop->setCursor(Qt::PointingHandCursor);
    m_stop->hide();
    bubbleLayout->addWidget(m_stop, 0, Qt::AlignLeft);
    connect(m_stop, &QPushButton::clicked, this, &AiMessageView::stopRequested);
    // Clears the "正在思考…" line once there is text. Waiting for the rendering, not just for the
    // arrival of a piece, keeps the line until the answer has something to show. After that the
    // line is hidden, and later renderings skip this work.
    connect(m_text, &StreamingMarkdown::rendered, this, [this] {
        if (m_state == core::AiMessage::Status::Streaming && m_status->isVisible())
            retranslate();
    });
    // A row with a stretch on the far side, not an aligned item: an aligned
    // item gets its preferred height, not the height its width needs.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free width: it comes before the bubble of a question and pushes it
    // right, and after that of an answer and keeps it left.
    if (!ai)
        row->addStretch(1);
    row->addWidget(m_bubble);
    if (ai)
        row->addStretch(1);
    layout->addLayout(row);

    if (!message.message.isEmpty()) {
        m_text->append(message.message);
        m_text->renderNow();
    }
    setStatus(message.status, message.failure);
    retranslate();
}

void AiMessageView::append(const QString& piece)
{
    m_text->append(piece);
}

void AiMessageView::setStatus(core::AiMessage::Status status, const QString& failure)
{
    m_state = status;
    m_failure = failure;
    // Brings the text up to date with everything appended so far, so that the new status does not
    // appear beside an older rendering.
    m_text->renderNow();
    m_stop->setVisible(status == core::AiMessage::Status::Streaming);
    retranslate();
}

void AiMessageView::setBubbleWidth(int width)
{
    m_bubble->setMaximumWidth(width);
    // The minimum must not exceed the maximum: a width of 500 allows 120 to 500, while a width of
    // 100 fixes the bubble at 100.
    m_bubble->setMinimumWidth(std::min(width, 120));
}

void AiMessageView::retranslate()
{
    using Status = core::AiMessage::Status;
    m_stop->setText(QCoreApplication::translate("AiMessageView", "停止"));
    QString status;
    // The colour for a failure; Stopped and Streaming replace it, and for Done it does not matter
    // because the line is hidden.
    QRgb colour = AppColors::danger;
    switch (m_state) {
    case Status::Failed:
        status = m_failure.isEmpty() ? QCoreApplication::translate("AiMessageView", "请求失败") : QCoreApplication::translate("AiMessageView", "请求失败：%1").arg(m_failure);
        break;
    case Status::Stopped:
        status = QCoreApplication::translate("AiMessageView", "已停止");
        colour = AppColors::warning;
        break;
    case Status::Streaming:
        // With some text already there the status stays empty, which hides the line below while
        // the answer goes on streaming.
        if (m_text->source().isEmpty())
            status = QCoreApplication::translate("AiMessageView", "正在思考…");
        colour = AppColors::primary;
        break;
    case Status::Done:
        break;
    }
    m_status->setText(status);
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(colour)));
    m_status->setVisible(!status.isEmpty());
}

void AiMessageView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends this event to widgets when a translator is installed or removed; texts set in code
    // have to be set again then.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvane::view
