#pragma once

#include "platform/registry/observable.h"

#include <QString>

namespace orvane::view {

/// Which page the page area shows and how wide the side menu is.
struct IndexState {
    platform::Observable<QString> currentRoute{QStringLiteral("/hosts")};
    /// Width of the side menu; 0 means collapsed.
    platform::Observable<double> menuWidth{220.0};
};

} // namespace orvane::view
