#pragma once

#include "core/common/theme/term_color_scheme.h"
#include "platform/registry/observable.h"

#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace orvane::core {

/// The terminal colour scheme of the whole application.
///
/// `currentThemeName` names it ("One Dark" until `initTheme` reads the
/// `term_theme` setting); the settings page sets it. After `initTheme`,
/// every change is stored in `term_theme`, switches the interface to dark
/// mode exactly when the scheme is one of the dark ones, and gives the
/// interface the scheme's background colour.
class TermTheme {
public:
    platform::Observable<QString> currentThemeName{QStringLiteral("One Dark")};

    /// The registered instance (created on first use).
    static TermTheme& instance();

    /// Every (name, scheme) pair: the dark schemes in order, then the light ones.
    static QList<QPair<QString, TerminalColorScheme>> getAllThemes();
    /// The scheme called `name`, or nothing.
    static std::optional<TerminalColorScheme> getThemeByName(const QString& name);

    /// The scheme of `currentThemeName`, or "Dracula" when the name is unknown.
    TerminalColorScheme currentTheme() const;

    /// Reads `term_theme`: a known name becomes current; dark mode is on
    /// exactly when the stored text names a dark scheme (so a fresh
    /// installation, where it is "", starts in light mode). Applies the
    /// current scheme's background to the interface, then follows later
    /// changes of `currentThemeName`. Runs once; later calls do nothing.
    void initTheme();

    /// Calls `callback` with the new current scheme whenever
    /// `currentThemeName` changes, for as long as `context` lives (nullptr:
    /// for as long as this object lives).
    QMetaObject::Connection bindOnThemeChanged(std::function<void(const TerminalColorScheme&)> callback,
                                               QObject* context = nullptr);

private:
    void followChange();

    bool m_initialised = false;
};

} // namespace orvane::core
