/*
 * Converts group colours between hexadecimal text and QColor, and draws them as dots.
 */
#include "view/desktop/hosts/group_color.h"

#include <QPainter>

namespace orvane::view {

QColor groupColor(const QString& argb)
{
    return QColor::fromRgba(QRgb(argb.toUInt(nullptr, 16)));
}

QColor groupColorOpaque(const QString& argb)
{
    // "80FF0000" becomes opaque red: its alpha is masked off and replaced by FF.
    return QColor::fromRgb(QRgb(0xFF000000u | (argb.toUInt(nullptr, 16) & 0xFFFFFFu)));
}

QString groupColorText(const QColor& color)
{
    return QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

QPixmap colorDot(const QColor& color, int diameter)
{
    // Diameter 10 allocates 20 × 20 pixels, while the painter keeps working in units of 10.
    QPixmap dot(QSize(diameter, diameter) * 2);
    dot.setDevicePixelRatio(2.0);
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0.5, 0.5, diameter - 1, diameter - 1));
    return dot;
}

} // namespace orvane::view
