#include "view/desktop/term/monitor/monitor_paint.h"
#include "view/common/theme/app_colors.h"
#include "view/desktop/term/monitor/monitor_bar.h"

#include "view/common/theme/custom_app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvane::view {

using monitor_paint::scaledLightness;
using monitor_paint::withAlpha;

MonitorBar::MonitorBar(const QColor& fill, QWidget* parent) : QWidget(parent), m_color(fill)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(26);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MonitorBar::setValue(const QString& label, double fill)
{
    // NaN and both infinities become 0, since std::clamp would let NaN through to the painter.
    // Finite values are limited: 1.3 becomes 1 and -0.2 becomes 0.
    fill = std::isfinite(fill) ? std::clamp(fill, 0.0, 1.0) : 0.0;
    if (label == m_label && fill == m_fill)
        return;
    m_label = label;
    m_fill = fill;
    setAccessibleName(label);
    update();
}

void MonitorBar::paintEvent(QPaintEvent*)
{
    const AppTheme theme = CustomAppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath track;
    track.addRoundedRect(r, 6, 6);
    // The track: the page lightened on the dark theme, a 7 % shade on the light one.
    const QColor trackColor = theme.dark ? QColor::fromHslF(theme.background.hslHueF(), theme.background.hslSaturationF(),
                                                            std::min(1.0, theme.background.lightnessF() * 1.5))
                                         : AppColors::shade(false, int(255 * 0.07));
    p.fillPath(track, trackColor);
    p.setClipPath(track);
    p.fillRect(QRectF(r.left(), r.top(), r.width() * m_fill, r.height()), m_color);
    p.setClipping(false);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(theme.onSurface);
    p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

void MonitorBar::mouseReleaseEvent(QMouseEvent* event)
{
    // An empty std::function throws when called, hence the check. The bar is still used after the
    // callback, so onClick must not delete it directly.
    if (event->button() == Qt::LeftButton && onClick)
        onClick();
    QWidget::mouseReleaseEvent(event);
}

} // namespace orvane::view
