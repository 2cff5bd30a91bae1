/*
 * Follows a terminal colour scheme from the stored `term_theme` setting to the colours on show.
 * initTheme() turns the setting into `currentThemeName`; from then on a change of that value is
 * stored, sets the dark mode and backgrounds in ThemeColorController and reaches the bound
 * callbacks. The services are singletons and restart() plays the next start of the program, so a
 * test writes the setting, restarts, fetches the instance again and only then calls initTheme().
 */
#include "../../logic/service_fixture.h"

#include "core/common/theme/term_schemes.h"
#include "core/logic/theme/term_theme.h"
#include "core/common/theme/theme_color_controller.h"

using namespace orvane;
using namespace orvane::core;

namespace {

class TermThemeTest : public test::ServiceFixture {
protected:
    /// Stores `name` as the `term_theme` setting of the next start.
    void storeTheme(const QString& name)
    {
        // A failed ASSERT_TRUE leaves only this helper, before the restart; the calling test
        // carries on.
        ASSERT_TRUE(ConfigServiceLogic::instance().updateConfig(QStringLiteral("term_theme"), name));
        restart();
    }
    // Needs a name that TermSchemes knows, because the result of the lookup is dereferenced at
    // once.
    static QRgb background(const char* scheme) { return TermSchemes::byName(QString::fromLatin1(scheme))->background; }
    static QRgb shownBackground(bool dark)
    {
        // Reads the background kept for the requested mode, whichever mode is active, so a test
        // can look at both.
        const ThemeColorController& c = ThemeColorController::instance();
        return (dark ? c.darkBackground : c.lightBackground).value().rgba();
    }
};

} // namespace

TEST_F(TermThemeTest, TheStoredNameDecidesTheSchemeAndTheDarkMode)
{
    struct Case {
        const char* stored;
        const char* current;
        bool dark;
    };
    // A stored name without a scheme ends up like an empty one: `Retired Scheme` gives One Dark
    // and dark mode.
    const Case cases[] = {
        {"", "One Dark", true},             // a fresh installation: dark, like its scheme
        {"Dracula", "Dracula", true},
        {"Nord Light", "Nord Light", false},
        {"Retired Scheme", "One Dark", true},
    };
    for (const Case& c : cases) {
        storeTheme(QString::fromUtf8(c.stored));
        TermTheme& theme = TermTheme::instance();
        theme.initTheme();
        EXPECT_EQ(theme.currentThemeName.value(), QString::fromLatin1(c.current)) << c.stored;
        EXPECT_EQ(ThemeColorController::instance().isDarkMode.value(), c.dark) << c.stored;
        // One scheme fills both backgrounds: with `Nord Light` stored, the one for dark mode is
        // Nord Light's too.
        EXPECT_EQ(shownBackground(false), background(c.current)) << c.stored;
        EXPECT_EQ(shownBackground(true), background(c.current)) << c.stored;
        EXPECT_EQ(ConfigServiceLogic::instance().loadText(QStringLiteral("term_theme")), QString::fromUtf8(c.stored))
            << "reading does not rewrite the setting";
    }
}

TEST_F(TermThemeTest, ChangesAreStoredSwitchTheModeAndReachTheBoundCallbacks)
{
    TermTheme& theme = TermTheme::instance();
    theme.initTheme();
    theme.initTheme(); // a second call must not follow changes twice
    QList<TerminalColorScheme> seen;
    QObject context;
    theme.bindOnThemeChanged([&](const TerminalColorScheme& s) { seen << s; }, &context);

    theme.currentThemeName.set(QStringLiteral("Nord Light"));
    EXPECT_FALSE(ThemeColorController::instance().isDarkMode.value());
    EXPECT_EQ(shownBackground(false), background("Nord Light"));
    theme.currentThemeName.set(QStringLiteral("Dracula"));
    EXPECT_TRUE(ThemeColorController::instance().isDarkMode.value());
    EXPECT_EQ(shownBackground(true), background("Dracula"));
    // Two changes must give exactly two calls, so binding alone makes none. The size is asserted
    // because `seen[0]` is read next.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], *TermSchemes::byName(QStringLiteral("Nord Light")));

    // An unknown name falls back to Dracula's colours.
    theme.currentThemeName.set(QStringLiteral("no such scheme"));
    // Only the colours fall back. Dark mode was on after the Dracula step and is off now, so the
    // mode is not taken from the scheme that supplies the colours. At start, by contrast, an
    // unknown stored name becomes One Dark with dark mode on.
    EXPECT_EQ(theme.currentTheme(), *TermSchemes::byName(QStringLiteral("Dracula")));
    EXPECT_FALSE(ThemeColorController::instance().isDarkMode.value());

    theme.currentThemeName.set(QStringLiteral("Tokyo Night"));
    restart();
    // `theme` was fetched before the restart, so the checks from here on ask instance() again.
    EXPECT_EQ(ConfigServiceLogic::instance().loadText(QStringLiteral("term_theme")), QStringLiteral("Tokyo Night"));
    TermTheme::instance().initTheme();
    EXPECT_EQ(TermTheme::instance().currentThemeName.value(), QStringLiteral("Tokyo Night"));
    EXPECT_TRUE(ThemeColorController::instance().isDarkMode.value());
}

TEST_F(TermThemeTest, BeforeInitChangesAreNotStored)
{
    // Without initTheme() nothing follows the value yet: it changes, but the setting stays empty.
    TermTheme::instance().currentThemeName.set(QStringLiteral("Dracula"));
    EXPECT_EQ(ConfigServiceLogic::instance().loadText(QStringLiteral("term_theme")), QString());
    EXPECT_EQ(TermTheme::getAllThemes().size(), TermSchemes::darkSchemes().size() + TermSchemes::lightSchemes().size());
    EXPECT_EQ(TermTheme::getAllThemes().last().first, QStringLiteral("solarizedLight"));
}
