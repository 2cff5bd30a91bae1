#pragma once

#include "core/model/config_item.h"
#include "core/storage/store_status.h"
#include "platform/registry/observable.h"

#include <QString>

namespace orvane::core {

class Box;

/// What the settings page shows: every stored setting and the program's
/// version.
class ConfigState {
public:
    /// Every setting of the box, in key order.
    platform::ObservableList<ConfigItem> configs;
    /// The program's own version (compared with the latest release).
    platform::Observable<QString> version{QStringLiteral("2.0.9")};

    /// Merges the catalogue into `box`: a missing setting is stored with its
    /// default; a stored one takes the catalogue's description, and its
    /// default value as well when its kind changed or (for option settings)
    /// when its option list changed; keys outside the catalogue are deleted.
    /// `configs` then mirrors the box. On a failed write the merge stops there
    /// and reports it, and `configs` shows what the box holds.
    StoreStatus fetchConfigs(Box& box);
};

} // namespace orvane::core
