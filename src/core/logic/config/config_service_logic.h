#pragma once

#include "core/logic/common/catalogue_box.h"
#include "core/logic/common/catalogue_service.h"
#include "core/model/config_item.h"
#include "core/storage/store_status.h"

#include <QString>

#include <optional>

namespace orvane::core {

class ConfigState;

/// Owns the settings (box `configs`): merges the catalogue into the box
/// when created and offers the calls by which every module reads and writes
/// a setting. Settings are read on every use, so a change applies from the
/// next event.
///
/// Created by the first asker (`instance()`); creating it registers
/// `ConfigState`. Every call opens the box first if needed, so it works even
/// when the box could not be opened at creation.
class ConfigServiceLogic : public CatalogueService<ConfigServiceLogic, ConfigState> {
public:
    ConfigServiceLogic();

    /// The stored setting `key`, or nothing.
    std::optional<ConfigItem> loadConfig(const QString& key);
    /// The value of setting `key` when it is stored and holds an integer
    /// (numbers and option choices); else nothing.
    std::optional<qint64> loadInteger(const QString& key);
    /// The value of setting `key` when it is stored and holds text.
    std::optional<QString> loadText(const QString& key);
    /// The value of setting `key` when it is stored and holds a truth value.
    std::optional<bool> loadSwitch(const QString& key);

    /// Stores `item` under its name, replacing the stored one. `configs` is
    /// not refreshed (the next merge does it).
    StoreStatus saveConfig(const ConfigItem& item);

    /// Sets the value of the stored setting `key`, saves it, merges the
    /// catalogue again and refreshes `configs`. A key that is not stored is
    /// ignored (success, nothing written).
    StoreStatus updateConfig(const QString& key, const ConfigValue& value);

    /// The outcome of the merge run when the service was created.
    const StoreStatus& initialMerge() const { return m_initialMerge; }

private:
    StoreStatus merge();

    CatalogueBox m_box;
    StoreStatus m_initialMerge = StoreStatus::success();
};

} // namespace orvane::core
