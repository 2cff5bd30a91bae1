/*
 * Scrolls one content widget by moving it up inside this widget, which clips it. The bar's value
 * holds the position: the wheel and focus changes set it, and its valueChanged signal moves the
 * content. relayout() recomputes the bar and the content on a resize, for a new widget and when
 * the content asks for a new size.
 */
#include "view/common/widget/clip_scroll_area.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace orvane::view {

namespace {

constexpr int barWidth = 6;
constexpr int barGap = 4;

} // namespace

ClipScrollArea::ClipScrollArea(QWidget* parent) : QWidget(parent)
{
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setSingleStep(20);
    m_bar->hide();
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_content)
            m_content->move(0, -value);
    });
    // Moving the keyboard focus to a field out of view scrolls it in.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!m_content || !now || !m_content->isAncestorOf(now))
            return;
        // The position is relative to this widget, so a field at -30 moves the value by -38 and
        // ends up 8 pixels below the top.
        const QRect field(now->mapTo(this, QPoint(0, 0)), now->size());
        if (field.top() < 0)
            m_bar->setValue(m_bar->value() + field.top() - 8);
        else if (field.bottom() > height())
            m_bar->setValue(m_bar->value() + field.bottom() - height() + 8);
    });
}

void ClipScrollArea::setWidget(QWidget* content)
{
    // Clearing the member before the delete keeps handlers that run during destruction from
    // reaching the dying widget.
    delete std::exchange(m_content, nullptr); // replaced, as a scroll area does
    m_bar->setValue(0);
    m_content = content;
    content->setParent(this);
    content->installEventFilter(this);
    m_bar->raise();
    content->show();
    relayout();
}

void ClipScrollArea::relayout()
{
    if (!m_content)
        return;
    auto contentHeight = [this](int w) {
        const QLayout* layout = m_content->layout();
        const int wanted = layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(w)
                                                                  : m_content->sizeHint().height();
        return std::max({wanted, m_content->minimumHeight(), 0});
    };
    int w = width();
    int h = contentHeight(w);
    const bool scrolls = h > height();
    if (scrolls) {
        // A narrower width can wrap text into more lines, so the height is asked again: a width of
        // 300 leaves 290 for the content.
        w = std::max(0, width() - barWidth - barGap);
        h = contentHeight(w);
    }
    h = std::max(h, height());
    m_bar->setVisible(scrolls);
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_bar->setPageStep(height());
    // Setting the range clamps the value when the content has shrunk, so it comes before the value
    // is read to place the content.
    m_bar->setRange(0, h - height());
    m_content->setGeometry(0, -m_bar->value(), w, h);
}

void ClipScrollArea::resizeEvent(QResizeEvent*)
{
    relayout();
}

void ClipScrollArea::wheelEvent(QWheelEvent* event)
{
    // An angle delta of 120 moves 120 pixels; the bar clamps the result to its range.
    m_bar->setValue(m_bar->value() - event->angleDelta().y());
    event->accept();
}

bool ClipScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // The content asks for a new size when its children change.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
