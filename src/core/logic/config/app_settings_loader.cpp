/*
 * Copies stored appearance settings into the observables the interface watches, so they must be
 * loaded before a stored choice shows. Each load stands alone and does nothing when its setting
 * has no stored value, which makes their order free.
 */
#include "core/logic/config/app_settings_loader.h"

#include "core/common/app_observables.h"
#include "core/common/theme/theme_color_controller.h"
#include "core/logic/config/settings.h"

#include <algorithm>
#include <limits>

namespace orvane::core {

namespace {
// Stored numbers have 64 bits. Clamping first keeps an oversized value at the limit, where a plain
// cast would wrap: 4294967297 becomes 2147483647, not 1.
int clampedInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

void AppSettingsLoader::loadAll()
{
    loadFontFamily();
    loadThemeModel();
    loadBackGroundImg();
    loadBackGroundOpa();
}

void AppSettingsLoader::loadFontFamily()
{
    if (const std::optional<QString> family = Settings::stored(Settings::fontFamily)) {
        const bool builtIn = *family == QString::fromUtf8(Settings::defaultFont);
        AppObservables::instance().fontFamily.set(builtIn ? QStringLiteral("Alibaba") : *family);
    }
}

void AppSettingsLoader::loadThemeModel()
{
    if (const std::optional<qint64> model = Settings::stored(Settings::themeModel))
        AppObservables::instance().mainThemeModel.set(clampedInt(*model));
}

void AppSettingsLoader::loadBackGroundImg()
{
    if (const std::optional<QString> image = Settings::stored(Settings::backgroundImage))
        AppObservables::instance().backGroundImg.set(*image);
}

void AppSettingsLoader::loadBackGroundOpa()
{
    if (const std::optional<qint64> opacity = Settings::stored(Settings::backgroundOpa)) {
        // The observable gets the number without a percent limit; only the theme controller
        // narrows it further.
        AppObservables::instance().backGroundOpa.set(clampedInt(*opacity));
        ThemeColorController::instance().updateBackgroundOpacityPercent(clampedInt(*opacity));
    }
}

} // namespace orvane::core
