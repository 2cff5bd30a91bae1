#pragma once

#include <QColor>

#include <algorithm>

namespace orvane::view::monitor_paint {

/// `color` at opacity `alpha` (0 to 1).
inline QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

/// `color` with its lightness multiplied by `factor` (a brighter or darker shade).
inline QColor scaledLightness(const QColor& color, double factor)
{
    return QColor::fromHslF(color.hslHueF(), color.hslSaturationF(), std::clamp(color.lightnessF() * factor, 0.0, 1.0),
                            color.alphaF());
}

} // namespace orvane::view::monitor_paint
