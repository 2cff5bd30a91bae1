#pragma once

#include "core/common/theme/theme_color_controller.h"

#include <QColor>
#include <QString>

#include <cmath>

namespace orvane::view {

/// The interface's named colours. The constants are the same in the light and
/// the dark theme; the functions taking `dark` give the colour of one theme, so
/// a view that asks at paint time follows a live theme switch. Views take
/// colours from here (or from the palette), never as literals. `Qt::transparent`
/// stays in views where it means "no fill" (a pixmap cleared before drawing).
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
    /// badge, a primary button) or on a dark floating notice.
    static constexpr QRgb onAccent = 0xFFFFFFFF;
    /// The terminal's "disconnected" notice and the snack bar: dark panels
    /// over any page, in both themes (laid with an alpha by their views).
    static constexpr QRgb noticeFill = 0xFF1E1E1E;
    static constexpr QRgb snackFill = 0xFF323232;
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

    /// A host already in the jump chain: its dot, name and border.
    static constexpr QRgb inChain = 0xFF2563EB;
    /// The host the jump chain ends at: its connector and tick.
    static constexpr QRgb chainTarget = 0xFF16A34A;
    /// Ping times: fast, slow, too slow or lost.
    static constexpr QRgb pingFast = 0xFF22C55E;
    static constexpr QRgb pingSlow = 0xFFF59E0B;
    static constexpr QRgb pingBad = 0xFFEF4444;
    /// Mid grey, readable over both themes: idle tints, hairlines, card fills.
    static constexpr QRgb neutral = 0xFF808080;
    /// The grey of outlines drawn over colours of any lightness (scheme
    /// swatches, Markdown tables and code blocks, setting cards).
    static constexpr QRgb outline = 0xFF7F7F7F;
    /// The ends of the colour picker's field: no saturation, no value.
    static constexpr QRgb fieldWhite = 0xFFFFFFFF;
    static constexpr QRgb fieldBlack = 0xFF000000;
    /// The picker's markers, drawn on the picked colour.
    static constexpr QRgb marker = 0xFFFFFFFF;
    /// Shadows, the halo of a marker and the dimming behind an overlay.
    static constexpr QRgb shadowInk = 0xFF000000;
    /// An opacity mask's opaque part (only its alpha counts).
    static constexpr QRgb maskOpaque = 0xFF000000;

    static QColor color(QRgb rgb) { return QColor::fromRgba(rgb); }
    /// `rgb` with the alpha `alpha` (0–255).
    static QColor color(QRgb rgb, int alpha) { return QColor(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha); }

    /// The theme's ink: black on the light theme, white on the dark (the
    /// menu's logo, the window's caption buttons, tints over pages).
    static constexpr QRgb inkRgb(bool dark) { return dark ? 0xFFFFFFFF : 0xFF000000; }
    static QColor ink(bool dark) { return color(inkRgb(dark)); }
    /// A tint over the page by alpha (0–255): it darkens the light theme and
    /// lightens the dark one (hovered rows, cards, tracks).
    static QColor shade(bool dark, int alpha) { return color(inkRgb(dark), alpha); }
    /// The same tint for style sheets, `alpha` from 0 to 1.
    static QString shadeCss(bool dark, double alpha) { return css(inkRgb(dark), alpha); }
    /// Mid grey by alpha (0–255).
    static QColor neutralTint(int alpha) { return color(neutral, alpha); }
    /// The outline grey by alpha (0–255).
    static QColor outlineTint(int alpha) { return color(outline, alpha); }
    /// A shadow by alpha (0–255).
    static QColor shadow(int alpha) { return color(shadowInk, alpha); }

    /// Black or white, whichever reads on `background` (its relative
    /// luminance above or below one half).
    static QColor textOn(const QColor& background)
    {
        auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        const double luminance = 0.2126 * channel(background.redF()) + 0.7152 * channel(background.greenF())
            + 0.0722 * channel(background.blueF());
        return ink(luminance <= 0.5);
    }
    /// "#RRGGBB" for style sheets.
    static QString css(QRgb rgb) { return QColor::fromRgb(rgb).name(QColor::HexRgb).toUpper(); }
    /// "rgba(r,g,b,alpha)" for style sheets.
    static QString css(QRgb rgb, double alpha)
    {
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb)).arg(alpha);
    }
};

} // namespace orvane::view
