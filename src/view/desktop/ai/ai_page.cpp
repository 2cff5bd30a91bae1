/*
 * Shows the assistant's conversation as a scrolling column of message views above a question
 * field. A question goes to AiLogic, and nothing is added to the list directly: the views follow
 * the signals of its AiState, which announce new messages, added text and changed statuses by
 * index. m_views maps that index to a view, so positions in both lists must agree. m_following
 * decides whether the list scrolls along as the content grows.
 */
#include "view/desktop/ai/ai_page.h"

#include "core/cloud/assistant/ai_logic.h"
#include "core/common/util/common_util.h"
#include "view/common/widget/toast.h"
#include "view/desktop/ai/ai_message_view.h"
#include "view/desktop/ai/streaming_markdown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvane::view {

AiPage::AiPage(core::AiLogic& logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
    , m_title(new QLabel(this))
    , m_scroll(new QScrollArea(this))
    , m_list(new QWidget)
    , m_listLayout(new QVBoxLayout(m_list))
    , m_input(new QLineEdit(this))
{
    setObjectName(QStringLiteral("AiPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 12);
    layout->setSpacing(8);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    m_title->setFont(bold);
    layout->addWidget(m_title);

    m_list->setObjectName(QStringLiteral("AiConversation"));
    m_listLayout->setContentsMargins(0, 0, 4, 0);
    m_listLayout->setSpacing(12);
    // This stretch stays the last item, so that a short conversation sits at the top and add can
    // insert in front of it.
    m_listLayout->addStretch();
    m_scroll->setWidget(m_list);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which switches the widget's background filling on.
    m_list->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    m_input->setObjectName(QStringLiteral("AiInput"));
    m_input->setMinimumHeight(36);
    layout->addWidget(m_input);
    connect(m_input, &QLineEdit::returnPressed, this, [this] {
        const QString question = m_input->text();
        // Only the test uses the trimmed text; a question that passes is sent as typed.
        if (question.trimmed().isEmpty())
            return;
        m_input->clear();
        m_logic.sendMessage(question);
    });

    // The list follows the newest text as it arrives, in the same frame,
    // unless the user has scrolled up to read; a new question follows again.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Reacting to the range works because it changes only once the layout has taken in the new
    // text; before that, the old maximum would still apply.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_following)
            bar->setValue(maximum);
    });
    // Within 8 pixels of the end counts as the end: with a maximum of 1000, a value of 995 keeps
    // following and 900 stops it. Growing content alone does not move the value, so it does not
    // end the following.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_following = value >= bar->maximum() - 8; });

    const core::AiState& state = m_logic.state;
    for (int i = 0; i < state.messages().size(); ++i)
        add(i);
    connect(&state, &core::AiState::messageAdded, this, [this](int index) {
        // Set before the view is added, so that the range change it causes already scrolls down.
        m_following = true;
        add(index);
    });
    connect(&state, &core::AiState::textAppended, this, [this](int index, const QString& piece) {
        // value() gives null for an index without a view, and the piece is then skipped.
        if (AiMessageView* view = m_views.value(index))
            view->append(piece);
    });
    connect(&state, &core::AiState::statusChanged, this, [this](int index) {
        if (AiMessageView* view = m_views.value(index)) {
            const core::AiMessage& message = m_logic.state.messages().at(index);
            view->setStatus(message.status, message.failure);
        }
    });
    retranslate();
}

void AiPage::add(int index)
{
    // Fills gaps with null so that a view's position equals its message's index: add(2) on an
    // empty list leaves two nulls before the view. Users of m_views therefore have to expect null.
    while (m_views.size() <= index)
        m_views.append(nullptr);
    auto* view = new AiMessageView(m_logic.state.messages().at(index), m_list);
    view->setBubbleWidth(bubbleWidth());
    m_views[index] = view;
    m_listLayout->insertWidget(m_listLayout->count() - 1, view);
    // The index is captured for the view's lifetime, so it must go on meaning the same message.
    connect(view, &AiMessageView::stopRequested, this, [this, index] { m_logic.stop(index); });
    connect(view->text(), &StreamingMarkdown::linkActivated, this, [](const QString& url) {
        if (const QString error = core::openUrl(url); !error.isEmpty())
            showToastFlat(QCoreApplication::translate("AiPage", "无法打开链接"), error, ToastKind::Error);
    });
    connect(view->text(), &StreamingMarkdown::sendRequested, this, [this](const QString& code) {
        // Tested at the click, not when the view is made, so it can be set later; calling an empty
        // std::function would throw.
        if (!sendToTerminal) {
            showToastFlat(QCoreApplication::translate("AiPage", "发送失败"), QCoreApplication::translate("AiPage", "没有打开的终端"), ToastKind::Warning);
            return;
        }
        sendToTerminal(code);
    });
}

int AiPage::bubbleWidth() const
{
    // At most 70 % of the window, and never wider than the panel.
    // The list's own width is known only after it is laid out; the page's is.
    const int panel = width() - 24 - 12 - m_scroll->verticalScrollBar()->sizeHint().width();
    // With a page 400 wide and a scroll bar of 15, the panel is 349; a window of 1200 would allow
    // 840, so 349 is used. Below 160 the floor applies.
    return std::max(160, std::min(panel, int(window()->width() * 0.7)));
}

void AiPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int width = bubbleWidth();
    for (AiMessageView* view : m_views) {
        if (view)
            view->setBubbleWidth(width);
    }
}

void AiPage::retranslate()
{
    m_title->setText(QCoreApplication::translate("AiPage", "Linux助手"));
    m_input->setPlaceholderText(QCoreApplication::translate("AiPage", "请输入您的问题"));
}

void AiPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Covers the page's own texts only; the message views handle the same event themselves.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace orvane::view
