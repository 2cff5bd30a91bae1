/*
 * Captures one key for a shortcut cell and reports its label through keyCaptured. The box does not
 * store what it captured; the shown text changes when setKey is called. Focus drives the capture:
 * focusInEvent arms the box unless focus came by Tab or Backtab, event() takes keys while it is
 * armed, and focusOutEvent disarms it.
 */
#include "view/desktop/term/shortcut/shortcut_key_box.h"

#include "core/session/term_model.h"
#include "view/common/theme/custom_app_theme.h"
#include "view/desktop/term/widget/term_widget.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

ShortcutKeyBox::ShortcutKeyBox(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(28);
    setAccessibleName(QStringLiteral("None"));
}

void ShortcutKeyBox::setKey(const QString& key)
{
    m_key = key;
    setAccessibleName(shownText());
    update();
}

QString ShortcutKeyBox::shownText() const
{
    return m_key.isEmpty() ? QStringLiteral("None") : m_key.toUpper();
}

QString ShortcutKeyBox::labelOf(const QKeyEvent* event)
{
    // The same labels the terminal compares pressed keys with.
    return TermWidget::keyLabel(event);
}

// Handles keys here and not in keyPressEvent, because QWidget::event uses Tab and Backtab to move
// the focus before keyPressEvent would see them.
bool ShortcutKeyBox::event(QEvent* e)
{
    if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) && !m_armed) {
        // Reached with Tab: Enter or Space starts the capture, other keys move on.
        auto* key = static_cast<QKeyEvent*>(e);
        if (e->type() == QEvent::KeyPress
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
            m_armed = true;
            update();
            return true;
        }
        return QWidget::event(e);
    }
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which then
        // reaches the capture below instead of firing a shortcut.
        e->accept();
        if (e->type() == QEvent::ShortcutOverride)
            return true; // keep application shortcuts away while capturing
        // A modifier alone is consumed without a capture and leaves the box armed, so the key that
        // follows is still taken.
        switch (key->key()) {
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return true;
        default: break;
        }
        // The box stays armed afterwards: while it keeps the focus, another key press is captured
        // in turn.
        emit keyCaptured(labelOf(key));
        return true;
    }
    if (e->type() == QEvent::KeyRelease) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void ShortcutKeyBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme theme = CustomAppTheme::current();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    QColor fill = theme.onSurface;
    fill.setAlphaF(0.06f);
    p.fillPath(path, fill);
    QColor border = hasFocus() ? theme.primary : theme.onSurface;
    // Three looks tell the states apart: a faint thin border without focus, a thick dimmed one
    // when focused but waiting for Enter or Space, and a thick full-strength one while capturing.
    if (!hasFocus())
        border.setAlphaF(0.25f);
    else if (!m_armed)
        border.setAlphaF(0.6f);
    p.setPen(QPen(border, hasFocus() ? 2 : 1));
    p.drawPath(path);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(theme.onSurface);
    p.drawText(rect(), Qt::AlignCenter, shownText());
}

void ShortcutKeyBox::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void ShortcutKeyBox::focusInEvent(QFocusEvent* event)
{
    m_armed = event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void ShortcutKeyBox::focusOutEvent(QFocusEvent* event)
{
    m_armed = false;
    update();
    QWidget::focusOutEvent(event);
}

} // namespace orvane::view
