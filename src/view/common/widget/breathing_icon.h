#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace orvane::view {

/// A 16-pixel icon that pulses in colour while active: from the idle colour
/// at opacity 0 to the pulse colour at full opacity and back, each way
/// taking the period. Inactive, it is drawn in the idle colour, still.
class BreathingIcon : public QWidget {
    Q_OBJECT
public:
    BreathingIcon(bool active, const QColor& idleColor, const QColor& pulseColor, const QString& icon, int periodMs,
                  QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    /// The colour the icon is drawn in now.
    QColor currentColor() const { return m_color; }

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active = false;
    QColor m_idle;
    QColor m_pulse;
    QString m_icon;
    QColor m_color;
    QVariantAnimation* m_animation = nullptr;
};

} // namespace orvane::view
