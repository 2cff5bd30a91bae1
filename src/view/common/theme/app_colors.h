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
    /// Text, ticks and icons drawn on a coloured fill (the accent, a state
    /// badge, a primary button).
    static constexpr QRgb onAccent = 0xFFFFFFFF;
    /// Icons that hint rather than act (search fields, the group filter, the
    /// panel buttons), a colour that cannot be read, idle page dots.
    static constexpr QRgb mutedIcon = 0xFFA0A0A4;
    /// The icons of an editor frame's tab column.
    static constexpr QRgb tabIcon = 0xFF8A8F98;
    /// The window's close button under the pointer.
    static constexpr QRgb closeHover = 0xFFE81123;
    /// The "BETA" badge of a menu entry.
    static constexpr QRgb betaBadge = 0xFFFF9800;
    /// The lit lamp of the empty hosts list's server drawing.
    static constexpr QRgb serverLamp = 0xFF22C55E;
    /// The colour a new host group starts with.
    static constexpr QRgb defaultGroup = 0xFF2196F3;

    /// The file browser's colours by kind of file (folders, documents, …).
    static constexpr QRgb fileFolder = 0xFF2196F3;
    static constexpr QRgb fileWord = 0xFF448AFF;
    static constexpr QRgb fileExcel = 0xFF4CAF50;
    static constexpr QRgb filePowerpoint = 0xFFFF9800;
    static constexpr QRgb filePdf = 0xFFF44336;
    static constexpr QRgb fileZip = 0xFF795548;
    static constexpr QRgb fileImage = 0xFF9C27B0;
    static constexpr QRgb fileVideo = 0xFF009688;
    static constexpr QRgb fileAudio = 0xFFFFC107;
    static constexpr QRgb fileCode = 0xFF00BCD4;
    static constexpr QRgb fileSystem = 0xFF9E9E9E;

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
