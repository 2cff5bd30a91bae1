#pragma once

#include "core/common/theme/theme_color_controller.h"

#include <QColor>
#include <QString>

namespace orvane::view {

/// The interface's named colours, the same in the light and the dark theme.
/// Views take colours from here (or from the palette), never as literals.
struct AppColors {
    /// The accent: selected items, primary buttons, links, badges.
    static constexpr QRgb primary = core::ThemeColorController::primary;
    static constexpr QRgb primaryHover = 0xFF4A7BFF;
    /// Destructive actions, failures, a lost connection.
    static constexpr QRgb danger = 0xFFE5484D;
    static constexpr QRgb success = 0xFF2EB872;
    static constexpr QRgb warning = 0xFFF5A623;
    /// A limit nearly reached (the jump chain's length).
    static constexpr QRgb caution = 0xFFF59E0B;

    static QColor color(QRgb rgb) { return QColor::fromRgba(rgb); }
    /// "#RRGGBB" for style sheets.
    static QString css(QRgb rgb) { return QColor::fromRgb(rgb).name(QColor::HexRgb).toUpper(); }
    /// "rgba(r,g,b,alpha)" for style sheets.
    static QString css(QRgb rgb, double alpha)
    {
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb)).arg(alpha);
    }
};

} // namespace orvane::view
