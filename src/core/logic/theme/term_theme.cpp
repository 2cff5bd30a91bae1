/*
 * Keeps the chosen scheme name, the stored setting and the interface colours in step.
 * currentThemeName is the shared state: once initTheme has connected followChange, a change of
 * that name saves it, switches dark or light mode and applies the background. Callbacks from
 * bindOnThemeChanged hang on the same signal and receive the scheme worked out by currentTheme.
 */
#include "core/logic/theme/term_theme.h"

#include "core/common/theme/term_schemes.h"
#include "core/common/theme/theme_color_controller.h"
#include "core/common/util/common_util.h"
#include "core/logic/config/settings.h"
#include "platform/registry/registry.h"

namespace orvane::core {

TermTheme& TermTheme::instance()
{
    return platform::Registry::instance().get<TermTheme>();
}

QList<QPair<QString, TerminalColorScheme>> TermTheme::getAllThemes()
{
    return TermSchemes::darkSchemes() + TermSchemes::lightSchemes();
}

std::optional<TerminalColorScheme> TermTheme::getThemeByName(const QString& name)
{
    return TermSchemes::byName(name);
}

TerminalColorScheme TermTheme::currentTheme() const
{
    if (std::optional<TerminalColorScheme> scheme = getThemeByName(currentThemeName.value()))
        return *scheme;
    // The dereference relies on a scheme called "Dracula" being among the built-in ones.
    return *getThemeByName(QStringLiteral("Dracula"));
}

void TermTheme::initTheme()
{
    if (m_initialised)
        return;
    // Guards against a second connection, which would run followChange twice per change.
    m_initialised = true;

    if (const std::optional<QString> stored = Settings::stored(Settings::termTheme)) {
        if (getThemeByName(*stored))
            currentThemeName.set(*stored);
        // The mode follows the scheme actually shown: an empty or unknown
        // name leaves the dark "One Dark" current, and light mode over its
        // dark background would draw black text on it.
        ThemeColorController::instance().setDarkMode(TermSchemes::isDark(currentThemeName.value()));
    }
    ThemeColorController::instance().applySchemeBackground(currentTheme().background);
    // Connected last, so that setting the stored name above does not write the same value back to
    // the settings.
    QObject::connect(&currentThemeName, &platform::ObservableBase::changed, &currentThemeName,
                     [this] { followChange(); });
}

void TermTheme::followChange()
{
    const QString name = currentThemeName.value();
    const StoreStatus status = Settings::set(Settings::termTheme, name);
    // A failed save is only reported; the new scheme still takes effect for this run.
    if (!status)
        printConsole(QStringLiteral("The terminal scheme was not saved: ") + status.error());
    ThemeColorController::instance().setDarkMode(TermSchemes::isDark(name));
    ThemeColorController::instance().applySchemeBackground(currentTheme().background);
}

// The callback is not run at binding time, so a caller that needs the present scheme reads
// currentTheme itself.
QMetaObject::Connection TermTheme::bindOnThemeChanged(std::function<void(const TerminalColorScheme&)> callback,
                                                      QObject* context)
{
    return QObject::connect(&currentThemeName, &platform::ObservableBase::changed,
                            context ? context : &currentThemeName,
                            [this, callback = std::move(callback)] { callback(currentTheme()); });
}

} // namespace orvane::core
