/*
 * Draws a rounded card over a window, while a subclass decides where it sits, what Escape does and
 * which widget takes the focus on a click.
 */
#include "view/common/widget/card_overlay.h"

#include "view/common/widget/card_painter.h"

#include <QKeyEvent>

namespace orvane::view {

CardOverlay::CardOverlay(QWidget* window, double fillOpacity) : QWidget(window), m_fillOpacity(fillOpacity)
{
    addCardShadow(this);
    // The filter reports later resizes only. The constructor cannot call relayout(), which is
    // still pure virtual here, so a subclass must place itself once.
    window->installEventFilter(this);
}

void CardOverlay::paintEvent(QPaintEvent*)
{
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(float(m_fillOpacity));
    paintCard(this, fill);
}

void CardOverlay::mousePressEvent(QMouseEvent* event)
{
    focusTarget()->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void CardOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CardOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane::view
