#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace orvane::view {

/// One interface theme realised for Qt Widgets: a palette and a style sheet
/// for inputs, buttons, scroll bars and app bars.
struct AppTheme {
    bool dark = false;
    QColor background;    ///< page and surface colour (may be translucent)
    QColor onSurface;     ///< text on pages
    QColor primary;
    QColor secondary;
    QColor error;
    QPalette palette;
    QString styleSheet;
};

/// Builds the light and dark interface themes from the theme controller's
/// current colours, and applies the current one to the whole application.
class CustomAppTheme {
public:
    static AppTheme lightTheme();
    static AppTheme darkTheme();
    /// The theme for the controller's dark-mode flag.
    static AppTheme current();
    /// Applies `current()` to the application now and whenever the
    /// controller's colours or dark-mode flag change.
    static void install();
};

} // namespace orvane::view
