/*
 * Turns mouse and arrow-key input into one sequence of signals that the owner uses to move things;
 * the divider does not move itself. A mouse drag runs from `mousePressEvent` through
 * `mouseMoveEvent` to `finish`, sharing `m_pressed`, `m_dragging` and `m_lastX`. A press without
 * movement emits `pressed` and `dragEnded` but no `dragStarted`.
 */
#include "view/desktop/term/term_divider.h"

#include "view/common/theme/custom_app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

TermDivider::TermDivider(int width, bool bar, QWidget* parent) : QWidget(parent), m_bar(bar)
{
    setFixedWidth(width);
    setCursor(Qt::SplitHCursor);
    // Tab reaches the divider, but a click does not take the focus away from the widget that has
    // it.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
}

void TermDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme theme = CustomAppTheme::current();
    QColor c = (m_pressed || hasFocus()) ? theme.primary : theme.onSurface;
    if (!m_pressed && !hasFocus())
        c.setAlphaF(m_hover ? 0.45f : 0.2f);
    if (m_bar) {
        // Centres the bar: at a height of 500 it starts at y = 200.
        const QRectF bar((width() - 5) / 2.0, (height() - 100) / 2.0, 5, 100);
        QPainterPath path;
        path.addRoundedRect(bar, 2.5, 2.5);
        p.fillPath(path, c);
    } else {
        p.fillRect(QRectF(width() / 2.0 - 0.5, 0, 1, height()), c);
    }
}

void TermDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // Global coordinates are needed because the divider itself moves during the drag, which would
    // distort local ones.
    m_lastX = event->globalPosition().x();
    emit pressed();
    update();
}

void TermDivider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const double x = event->globalPosition().x();
    if (!m_dragging) {
        m_dragging = true;
        emit dragStarted();
    }
    // Reports the step since the last event, not the total: a press at 100 followed by moves to
    // 104 and 101 gives 4, then -3.
    emit dragged(x - m_lastX);
    m_lastX = x;
}

void TermDivider::mouseReleaseEvent(QMouseEvent*)
{
    finish();
}

void TermDivider::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TermDivider::finish()
{
    if (!m_pressed)
        return;
    // The flags are cleared before the signal, so `dragging()` is already false for its receivers,
    // and a release after Escape finds nothing left to end.
    m_pressed = false;
    m_dragging = false;
    emit dragEnded();
    update();
}

void TermDivider::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // One key press plays a whole drag, so receivers need no separate path for the keyboard.
        emit pressed();
        emit dragStarted();
        emit dragged(event->key() == Qt::Key_Left ? -keyStep : keyStep);
        emit dragEnded();
        return;
    }
    if (event->key() == Qt::Key_Escape && m_pressed) {
        finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TermDivider::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void TermDivider::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

} // namespace orvane::view
