#pragma once

#include "platform/registry/observable.h"

#include <QString>

namespace orvane::core {

/// The process-wide values shared by the main screen and the settings page.
struct AppObservables {
    /// Path of the image drawn behind the main screen; empty means none.
    platform::Observable<QString> backGroundImg{QString()};
    /// Background opacity percent, 0..100.
    platform::Observable<int> backGroundOpa{0};
    /// 1 selects the dark-style caption buttons and dark partner logos.
    platform::Observable<int> mainThemeModel{1};
    /// The interface font family ("Alibaba" is the built-in one).
    platform::Observable<QString> fontFamily{QStringLiteral("Alibaba")};

    /// The registered instance (created on first use).
    static AppObservables& instance();
};

} // namespace orvane::core
