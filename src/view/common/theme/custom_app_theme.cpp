/*
 * Derives a complete widget look from the controller's colours and its dark-mode flag. One builder
 * serves both modes and fills the plain colours first, then the palette, then a style sheet
 * computed from the same values. Installing applies the current theme once and subscribes to the
 * controller, after which a change rebuilds the theme from scratch and replaces the application's
 * palette and style sheet.
 */
#include "view/common/theme/custom_app_theme.h"

#include "core/common/theme/theme_color_controller.h"
#include "core/common/util/common_util.h"

#include <QApplication>

namespace orvane::view {

namespace {

// Writes alpha as an integer from 0 to 255, unlike the fractional form of CSS: the scroll bar
// track, Qt::gray at 0.2, becomes rgba(160,160,164,51).
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

AppTheme build(bool dark)
{
    auto& controller = core::ThemeColorController::instance();
    AppTheme t;
    t.dark = dark;
    t.background = dark ? controller.darkBackground.value() : controller.lightBackground.value();
    t.onSurface = dark ? QColor(Qt::white) : QColor(Qt::black);
    t.primary = QColor::fromRgba(core::ThemeColorController::primary);
    t.secondary = QColor::fromRgba(core::ThemeColorController::secondary);
    t.error = dark ? QColor::fromRgba(0xFFCF6679) : QColor::fromRgba(0xFFB00020);

    // The configured background may be translucent. Windows keep that, while fields, buttons and
    // the derived shades use this opaque copy so that nothing shows through them.
    QColor opaqueBackground = t.background;
    opaqueBackground.setAlpha(255);
    QPalette p;
    p.setColor(QPalette::Window, t.background);
    p.setColor(QPalette::WindowText, t.onSurface);
    p.setColor(QPalette::Base, opaqueBackground);
    p.setColor(QPalette::AlternateBase, core::adjustColorBrightness(opaqueBackground, dark ? 1.2 : 0.96));
    p.setColor(QPalette::Text, t.onSurface);
    p.setColor(QPalette::Button, opaqueBackground);
    p.setColor(QPalette::ButtonText, t.onSurface);
    p.setColor(QPalette::Highlight, t.primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, dark ? QColor(0x33, 0x33, 0x33) : QColor(0xFA, 0xFA, 0xFA));
    p.setColor(QPalette::ToolTipText, t.onSurface);
    p.setColor(QPalette::PlaceholderText, Qt::gray);
    p.setColor(QPalette::Link, t.primary);
    t.palette = p;

    // Input fields: filled, radius 8; borders from the background's lightness.
    const QColor border = core::adjustColorBrightness(opaqueBackground, dark ? 1.2 : 0.9);
    // In the light theme this uses the same factor as the border, 0.9, so focus shows by the width
    // alone: 2px instead of 0.5px.
    const QColor focused = core::adjustColorBrightness(opaqueBackground, dark ? 1.8 : 0.9);
    const QColor thumb = core::adjustColorBrightness(opaqueBackground, dark ? 1.8 : 0.9);
    QColor track(Qt::gray);
    track.setAlphaF(0.2f);
    // Rule order matters where selectors weigh the same: the error rule follows the focus rule, so
    // a focused field in error stays red, and the flat rule follows the disabled one, so a
    // disabled flat button stays transparent. The nine arguments fill %1 to %9 in order, and %8 is
    // used twice.
    t.styleSheet = QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QComboBox {"
        " background: %1; color: %2; border: %3px solid %4; border-radius: 8px; padding: 10px 12px; }"
        "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QComboBox:focus {"
        " border: 2px solid %5; }"
        "QLineEdit[error=\"true\"] { border: 2px solid red; }"
        "QPushButton { background: %6; color: white; border: none; border-radius: 8px; padding: 8px 16px; }"
        "QPushButton:disabled { background: rgba(128,128,128,0.4); }"
        "QPushButton[flat=\"true\"], QPushButton[text-button=\"true\"] { background: transparent; color: %7; }"
        "QScrollBar:vertical { width: 6px; background: %8; border-radius: 3px; margin: 0; }"
        "QScrollBar:horizontal { height: 6px; background: %8; border-radius: 3px; margin: 0; }"
        "QScrollBar::handle { background: %9; border-radius: 3px; min-height: 24px; min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
        "QToolTip { border: none; border-radius: 4px; padding: 4px 8px; }")
        .arg(rgba(opaqueBackground), rgba(t.onSurface), dark ? QStringLiteral("1") : QStringLiteral("0.5"),
             rgba(border), rgba(focused), rgba(t.primary), rgba(t.secondary), rgba(track), rgba(thumb));
    return t;
}

} // namespace

AppTheme CustomAppTheme::lightTheme()
{
    return build(false);
}

AppTheme CustomAppTheme::darkTheme()
{
    return build(true);
}

AppTheme CustomAppTheme::current()
{
    return core::ThemeColorController::instance().isDarkMode.value() ? darkTheme() : lightTheme();
}

// Call once, after the QApplication exists: a further call would add a second set of connections
// and repeat the work on a change.
void CustomAppTheme::install()
{
    auto apply = [] {
        const AppTheme theme = current();
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    };
    auto& controller = core::ThemeColorController::instance();
    // Both backgrounds are watched whichever mode is active, because the mode may switch later.
    // Using qApp as the context ends the connections with the application.
    for (platform::ObservableBase* source : std::initializer_list<platform::ObservableBase*>{
             &controller.isDarkMode, &controller.lightBackground, &controller.darkBackground})
        QObject::connect(source, &platform::ObservableBase::changed, qApp, apply);
    apply();
}

} // namespace orvane::view
