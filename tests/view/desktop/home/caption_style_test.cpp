#include "core/common/theme/theme_color_controller.h"
#include "core/logic/service_fixture.h"
#include "view/desktop/home/caption_buttons.h"
#include "view/desktop/home/home_page.h"

#include <gtest/gtest.h>

using namespace orvane;

class CaptionStyle : public test::ServiceFixture {};

TEST_F(CaptionStyle, TheButtonsAreDrawnForADarkFrameOnlyWhileTheInterfaceIsDark)
{
    core::ThemeColorController& controller = core::ThemeColorController::instance();
    controller.setDarkMode(true);
    view::HomePage home;
    EXPECT_TRUE(home.captionButtons()->darkStyle());
    // A light scheme: white marks would vanish on the light page.
    controller.setDarkMode(false);
    EXPECT_FALSE(home.captionButtons()->darkStyle());
    controller.setDarkMode(true);
    EXPECT_TRUE(home.captionButtons()->darkStyle());
}
