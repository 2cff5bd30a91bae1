#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace orvane::core {

/// One choice of an "option" setting; stored only inside ConfigItem.options.
struct ConfigOption {
    /// What ConfigItem.value holds when this choice is made.
    qint64 id = 0;
    QString name;
    QString tips;

    nlohmann::ordered_json toJson() const;
    /// Reads the keys `toJson` writes (all required); throws RecordFormatError.
    static ConfigOption fromJson(const nlohmann::ordered_json& json);

    bool operator==(const ConfigOption&) const = default;
};

} // namespace orvane::core
