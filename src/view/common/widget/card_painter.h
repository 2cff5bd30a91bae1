#pragma once

#include <QColor>

class QWidget;

namespace orvane::view {

/// Paints `widget`'s whole rectangle as a rounded card: `fill`, a faint
/// border in the theme's text colour, corner radius `radius`.
void paintCard(QWidget* widget, const QColor& fill, qreal radius = 16);

/// The soft drop shadow of floating cards (overlays).
void addCardShadow(QWidget* widget);

} // namespace orvane::view
