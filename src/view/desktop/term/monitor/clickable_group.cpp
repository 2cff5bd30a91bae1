/*
 * Turns a plain widget into a button by running `onClick` from the mouse and keyboard handlers;
 * without a callback, events just take their default course.
 */
#include "view/desktop/term/monitor/clickable_group.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace orvane::view {

ClickableGroup::ClickableGroup(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

bool ClickableGroup::event(QEvent* event)
{
    // The text is refreshed before the base class handles the event, so the tip about to appear
    // already shows it.
    if (event->type() == QEvent::ToolTip && tooltipText)
        setToolTip(tooltipText());
    return QWidget::event(event);
}

void ClickableGroup::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the widget before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
    QWidget::mouseReleaseEvent(event);
}

void ClickableGroup::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onClick) {
        onClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvane::view
