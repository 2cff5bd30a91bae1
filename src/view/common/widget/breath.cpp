/*
 * Links three helpers owned, directly or indirectly, by the icon: an animation produces a number,
 * a lambda turns it into the opacity of a graphics effect, and an event filter starts or stops the
 * animation with the icon's visibility.
 */
#include "view/common/widget/breath.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace orvane::view {

namespace {

/// Runs the pulse only while its icon is visible, so hidden icons cost no
/// repaints.
class ShownOnly : public QObject {
public:
    ShownOnly(QWidget* icon, QVariantAnimation* animation) : QObject(animation), m_animation(animation)
    {
        icon->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && m_animation->state() != QAbstractAnimation::Running)
            m_animation->start();
        else if (event->type() == QEvent::Hide)
            m_animation->stop();
        // Returning false lets the icon still receive the event.
        return false;
    }

private:
    QVariantAnimation* m_animation;
};

} // namespace

QVariantAnimation* breath(QWidget* icon, int periodMs)
{
    auto* effect = new QGraphicsOpacityEffect(icon);
    effect->setOpacity(0.1);
    icon->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(icon);
    // The duration covers both ways: a period of 700 ms makes a 1400 ms loop that peaks at 700.
    animation->setDuration(2 * periodMs);
    animation->setKeyValueAt(0, 0.0);
    animation->setKeyValueAt(0.5, 1.0);
    animation->setKeyValueAt(1, 0.0);
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant& value) { effect->setOpacity(0.1 + 0.9 * value.toDouble()); });
    new ShownOnly(icon, animation);
    // An icon already on screen gets no new Show event, so the filter alone would not start it.
    if (icon->isVisible())
        animation->start();
    return animation;
}

} // namespace orvane::view
