#pragma once

#include "platform/registry/observable.h"

#include <QColor>

namespace orvane::core {

/// Which interface theme is shown and the page background of each. The
/// terminal colour scheme drives it: a dark scheme turns dark mode on and
/// its background becomes the page background; the background-opacity
/// setting makes both backgrounds translucent over a background image.
class ThemeColorController {
public:
    static constexpr QRgb primary = 0xFF2B64F6;
    static constexpr QRgb secondary = 0xFF5BD8B2;

    platform::Observable<QColor> lightBackground{QColor(Qt::white)};
    platform::Observable<QColor> darkBackground{QColor::fromRgba(0xFF282A36)};
    platform::Observable<bool> isDarkMode{true};

    bool currentThemeIsDark() const { return isDarkMode.value(); }
    void setDarkMode(bool dark) { isDarkMode.set(dark); }
    /// Clamps `percent` to 0..100 and gives both backgrounds opacity 1 − p/100.
    void updateBackgroundOpacityPercent(int percent);
    /// Both backgrounds become the scheme's background (opacity as the scheme has it).
    void applySchemeBackground(QRgb background);

    static ThemeColorController& instance();
};

} // namespace orvane::core
