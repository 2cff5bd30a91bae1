/*
 * Checks that stored settings reach the observables which the window frame and the theme read.
 * Values go in through the config service, loadAll() copies them over, and the observables are
 * then compared.
 */
#include "core/logic/service_fixture.h"

#include "core/common/app_observables.h"
#include "core/logic/config/app_settings_loader.h"
#include "core/common/theme/theme_color_controller.h"

using namespace orvane;
using namespace orvane::core;

namespace {
using AppSettingsLoaderTest = test::ServiceFixture;
} // namespace

TEST_F(AppSettingsLoaderTest, StartUpSettingsReachTheFrameObservablesAndTheOpacityIsClamped)
{
    struct Case {
        qint64 opacity;
        int alpha;
    };
    // Opacity works as a percentage of transparency: 30 leaves 70 percent of 255, which is 178.5
    // and rounds to 179. 150 is treated as 100 and gives alpha 0, and -5 as 0, giving 255.
    for (const Case c : {Case{30, 179}, Case{150, 0}, Case{-5, 255}}) {
        ConfigServiceLogic& configs = ConfigServiceLogic::instance();
        ASSERT_TRUE(configs.updateConfig(QStringLiteral("background_opa"), c.opacity));
        AppSettingsLoader::loadAll();
        // The clamp applies to the colours alone; the observable keeps the stored number, even 150
        // or -5.
        EXPECT_EQ(AppObservables::instance().backGroundOpa.value(), c.opacity);
        EXPECT_EQ(ThemeColorController::instance().lightBackground.value().alpha(), c.alpha) << c.opacity;
        EXPECT_EQ(ThemeColorController::instance().darkBackground.value().alpha(), c.alpha) << c.opacity;
        restart();
    }

    // Defaults: the built-in font, no image, theme_model absent keeps 1.
    AppSettingsLoader::loadAll();
    // The config catalogue's default for font_family is "默认", which the loader turns into this
    // font name.
    EXPECT_EQ(AppObservables::instance().fontFamily.value(), QStringLiteral("Alibaba"));
    EXPECT_EQ(AppObservables::instance().backGroundImg.value(), QString());
    EXPECT_EQ(AppObservables::instance().mainThemeModel.value(), 1);

    ASSERT_TRUE(ConfigServiceLogic::instance().updateConfig(QStringLiteral("font_family"), QStringLiteral("Noto Sans CJK SC")));
    ASSERT_TRUE(ConfigServiceLogic::instance().updateConfig(QStringLiteral("background_image"), QStringLiteral("/home/u/bg.png")));
    // A second loadAll() in the same run picks up changed settings without a restart.
    AppSettingsLoader::loadAll();
    EXPECT_EQ(AppObservables::instance().fontFamily.value(), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(AppObservables::instance().backGroundImg.value(), QStringLiteral("/home/u/bg.png"));
}
