/*
 * Drives the theme singletons and checks what reaches the application's palette and style sheet.
 * The first test sets scheme names after the theme is installed; the second builds the light and
 * dark themes directly at a changed opacity.
 */
#include "core/logic/theme/term_theme.h"
#include "core/common/theme/theme_color_controller.h"
#include "core/logic/service_fixture.h"
#include "view/common/theme/custom_app_theme.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

class AppThemeTest : public test::ServiceFixture {
protected:
    void TearDown() override
    {
        // The style sheet belongs to the one application object, which outlives the test, so it is
        // cleared before the fixture's own teardown.
        qApp->setStyleSheet(QString());
        ServiceFixture::TearDown();
    }
};

} // namespace

TEST_F(AppThemeTest, ChoosingASchemeSwitchesTheWholeInterfaceAtOnce)
{
    core::TermTheme& theme = core::TermTheme::instance();
    theme.initTheme();
    view::CustomAppTheme::install();
    struct Case {
        const char* scheme;
        bool dark;
    } cases[] = {{"Nord Light", false}, {"Dracula", true}, {"solarizedLight", false}, {"One Dark", true}};
    for (const Case& c : cases) {
        // No event loop runs between this and the checks, so the change must reach the palette and
        // style sheet within the call.
        theme.currentThemeName.set(QString::fromLatin1(c.scheme));
        const QColor background = QColor::fromRgba(theme.currentTheme().background);
        const QPalette palette = QApplication::palette();
        EXPECT_EQ(core::ThemeColorController::instance().isDarkMode.value(), c.dark) << c.scheme;
        EXPECT_EQ(palette.color(QPalette::Window).rgb(), background.rgb()) << c.scheme;
        // Text stays readable on the page: light on dark, dark on light.
        EXPECT_EQ(palette.color(QPalette::WindowText).lightness() > 128, c.dark) << c.scheme;
        EXPECT_EQ(qApp->styleSheet(), view::CustomAppTheme::current().styleSheet) << c.scheme;
    }
}

TEST_F(AppThemeTest, BackgroundOpacityMakesPagesTranslucentButInputsStayOpaque)
{
    // The percentage counts towards transparency: 40 leaves the page background an alpha of 0.6 *
    // 255 = 153.
    core::ThemeColorController::instance().updateBackgroundOpacityPercent(40);
    for (const view::AppTheme& t : {view::CustomAppTheme::lightTheme(), view::CustomAppTheme::darkTheme()}) {
        EXPECT_EQ(t.background.alpha(), qRound(0.6 * 255)) << t.dark;
        EXPECT_EQ(t.palette.color(QPalette::Base).alpha(), 255) << t.dark;
        EXPECT_EQ(t.primary.rgba(), core::ThemeColorController::primary);
    }
}
