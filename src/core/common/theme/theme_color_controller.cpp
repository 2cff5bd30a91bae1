/*
 * Rewrites the light and dark page backgrounds together: one method replaces only their alpha, the
 * other the whole colour, so a scheme applied later also overrides the opacity.
 */
#include "core/common/theme/theme_color_controller.h"

#include "platform/registry/registry.h"

#include <algorithm>

namespace orvane::core {

void ThemeColorController::updateBackgroundOpacityPercent(int percent)
{
    // A percent of 30 gives alpha 0.7, and 100 is fully transparent.
    const double opacity = 1.0 - std::clamp(percent, 0, 100) / 100.0;
    for (auto* holder : {&lightBackground, &darkBackground}) {
        QColor c = holder->value();
        c.setAlphaF(float(opacity));
        holder->set(c);
    }
}

void ThemeColorController::applySchemeBackground(QRgb background)
{
    lightBackground.set(QColor::fromRgba(background));
    darkBackground.set(QColor::fromRgba(background));
}

ThemeColorController& ThemeColorController::instance()
{
    return platform::Registry::instance().get<ThemeColorController>();
}

} // namespace orvane::core
