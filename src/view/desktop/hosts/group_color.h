#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace orvane::view {

/// A group colour "AARRGGBB" (hexadecimal) with all four channels; text that
/// is not hexadecimal reads as 0 (transparent black).
QColor groupColor(const QString& argb);
/// Only the low 24 bits of a group colour (red, green, blue), drawn opaque.
QColor groupColorOpaque(const QString& argb);
/// `color` as eight upper-case hexadecimal digits alpha, red, green, blue.
QString groupColorText(const QColor& color);
/// A round dot of `diameter` pixels in `color` (drawn at twice the density).
QPixmap colorDot(const QColor& color, int diameter);

} // namespace orvane::view
