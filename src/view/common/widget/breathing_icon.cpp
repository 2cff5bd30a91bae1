/*
 * A looping colour animation stores its current value and requests a repaint, and painting renders
 * the icon afresh in that colour.
 */
#include "view/common/widget/breathing_icon.h"

#include "view/common/icons/icons.h"

#include <QPainter>
#include <QVariantAnimation>

namespace orvane::view {

BreathingIcon::BreathingIcon(bool active, const QColor& idleColor, const QColor& pulseColor, const QString& icon,
                             int periodMs, QWidget* parent)
    : QWidget(parent), m_idle(idleColor), m_pulse(pulseColor), m_icon(icon), m_color(idleColor)
{
    setFixedSize(16, 16);
    // The fade ends on the idle colour at zero alpha, so hue and opacity are interpolated together
    // towards the pulse colour.
    QColor transparentIdle = idleColor;
    transparentIdle.setAlpha(0);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(2 * periodMs);
    m_animation->setKeyValueAt(0, transparentIdle);
    m_animation->setKeyValueAt(0.5, pulseColor);
    m_animation->setKeyValueAt(1, transparentIdle);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_color = value.value<QColor>();
        update();
    });
    // Comes last because it uses the animation created above.
    setActive(active);
}

void BreathingIcon::setActive(bool active)
{
    m_active = active;
    if (active) {
        if (m_animation->state() != QAbstractAnimation::Running)
            m_animation->start();
        return;
    }
    // Stopping leaves the colour wherever the pulse was, possibly transparent, so the idle colour
    // is restored and repainted explicitly.
    m_animation->stop();
    m_color = m_idle;
    update();
}

void BreathingIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Icons::pixmap(m_icon, m_color, 16, devicePixelRatioF()));
}

} // namespace orvane::view
