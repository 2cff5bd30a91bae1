#include "view/desktop/hosts/add/color_picker.h"

#include "view/common/theme/app_colors.h"
#include "view/desktop/hosts/group_color.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane::view {

ColorPicker::ColorPicker(const QColor& initial, QWidget* parent) : QWidget(parent), m_readouts(new QLabel(this))
{
    setFixedWidth(areaWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, areaHeight + hueHeight + 18, 0, 0);
    m_readouts->setTextFormat(Qt::PlainText);
    m_readouts->setStyleSheet(QStringLiteral("color: palette(placeholder-text); font-family: monospace;"));
    layout->addWidget(m_readouts);
    setCursor(Qt::CrossCursor);
    setColor(initial);
}

void ColorPicker::setColor(const QColor& color)
{
    m_color = color.toRgb();
    if (m_color.hsvHue() >= 0)
        m_hue = m_color.hsvHue();
    updateReadouts();
    update();
    emit colorChanged(m_color);
}

QString ColorPicker::readouts() const
{
    return m_readouts->text();
}

void ColorPicker::updateReadouts()
{
    const QColor c = m_color;
    m_readouts->setText(QStringLiteral("RGB  %1, %2, %3\nHSV  %4°, %5%, %6%\nHSL  %7°, %8%, %9%\n#%10")
                            .arg(c.red())
                            .arg(c.green())
                            .arg(c.blue())
                            .arg(m_hue)
                            .arg(qRound(c.hsvSaturationF() * 100))
                            .arg(qRound(c.valueF() * 100))
                            .arg(m_hue) // one hue for both models
                            .arg(qRound(c.hslSaturationF() * 100))
                            .arg(qRound(c.lightnessF() * 100))
                            .arg(groupColorText(c)));
}

void ColorPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = areaRect();
    QPainterPath clip;
    clip.addRoundedRect(area, 8, 8);
    p.save();
    p.setClipPath(clip);
    p.fillRect(area, QColor::fromHsv(m_hue, 255, 255));
    QLinearGradient white(area.topLeft(), area.topRight());
    white.setColorAt(0, AppColors::color(AppColors::fieldWhite));
    white.setColorAt(1, AppColors::color(AppColors::fieldWhite, 0));
    p.fillRect(area, white);
    QLinearGradient black(area.topLeft(), area.bottomLeft());
    black.setColorAt(0, AppColors::color(AppColors::fieldBlack, 0));
    black.setColorAt(1, AppColors::color(AppColors::fieldBlack));
    p.fillRect(area, black);
    p.restore();

    const QPointF marker(area.left() + m_color.hsvSaturationF() * area.width(),
                         area.top() + (1.0 - m_color.valueF()) * area.height());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppColors::color(AppColors::marker), 2.5));
    p.drawEllipse(marker, 7, 7);
    p.setPen(QPen(AppColors::shadow(90), 1));
    p.drawEllipse(marker, 8.5, 8.5);

    const QRectF hue = hueRect();
    QLinearGradient hues(hue.topLeft(), hue.topRight());
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawRoundedRect(hue, hueHeight / 2.0, hueHeight / 2.0);
    const QPointF knob(hue.left() + m_hue / 359.0 * hue.width(), hue.center().y());
    p.setBrush(QColor::fromHsv(m_hue, 255, 255));
    p.setPen(QPen(AppColors::color(AppColors::marker), 3));
    p.drawEllipse(knob, hueHeight / 2.0 + 2, hueHeight / 2.0 + 2);

    // The picked colour as a swatch at the readouts' right.
    const QRectF swatch(area.right() - 44, hue.bottom() + 14, 44, 44);
    p.setPen(QPen(AppColors::neutralTint(90), 1));
    p.setBrush(m_color);
    p.drawRoundedRect(swatch, 10, 10);
}

void ColorPicker::pick(const QPoint& at, bool press)
{
    if (press)
        m_drag = areaRect().contains(at) ? Drag::Area : hueRect().adjusted(0, -6, 0, 6).contains(at) ? Drag::Hue : Drag::None;
    const int alpha = m_color.alpha();
    if (m_drag == Drag::Area) {
        const qreal s = std::clamp(qreal(at.x()) / areaWidth, 0.0, 1.0);
        const qreal v = std::clamp(1.0 - qreal(at.y()) / areaHeight, 0.0, 1.0);
        QColor c = QColor::fromHsvF(m_hue / 359.0f, float(s), float(v)).toRgb();
        c.setAlpha(alpha);
        const int hue = m_hue;
        setColor(c);
        m_hue = hue;
        updateReadouts();
    } else if (m_drag == Drag::Hue) {
        m_hue = std::clamp(qRound(qreal(at.x()) / areaWidth * 359), 0, 359);
        QColor c = QColor::fromHsvF(m_hue / 359.0f, float(m_color.hsvSaturationF()), float(m_color.valueF())).toRgb();
        c.setAlpha(alpha);
        const int hue = m_hue;
        setColor(c);
        m_hue = hue;
        updateReadouts();
        update();
    }
}

void ColorPicker::mousePressEvent(QMouseEvent* event)
{
    pick(event->position().toPoint(), true);
}

void ColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        pick(event->position().toPoint(), false);
}

} // namespace orvane::view
