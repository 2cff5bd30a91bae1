#pragma once

#include "core/model/record_field.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <tuple>

namespace orvane::core {

/// One choice of an "option" setting; stored only inside ConfigItem.options.
struct ConfigOption {
    /// What ConfigItem.value holds when this choice is made.
    qint64 id = 0;
    QString name;
    QString tips;

    static constexpr quint8 typeId = 7;
    static constexpr const char* typeName = "ConfigOption";

    static constexpr auto fields()
    {
        return std::tuple{
            field(&ConfigOption::id, "id", 0),
            field(&ConfigOption::name, "name", 1),
            field(&ConfigOption::tips, "tips", 2),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Reads the keys `toJson` writes (all required); throws RecordFormatError.
    static ConfigOption fromJson(const nlohmann::ordered_json& json);

    bool operator==(const ConfigOption&) const = default;
};

} // namespace orvane::core
