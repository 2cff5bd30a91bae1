#pragma once

#include "core/model/config_option.h"
#include "core/model/record_field.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <tuple>
#include <variant>

namespace orvane::core {

/// The value of a setting: text, truth value or integer.
using ConfigValue = std::variant<QString, bool, qint64>;

/// One setting (box `configs`, key `name`).
struct ConfigItem {
    /// The setting key, e.g. "term_font_size"; also the key in the box.
    QString name;
    QString tips;
    /// "text", "switch", "number" or "option".
    QString type;
    /// For "option" settings the `id` of the chosen option.
    ConfigValue value;
    std::optional<QList<ConfigOption>> options;
    /// "杂项", "终端" or "通用".
    QString group;

    /// The setting whose text value is a secret field.
    static constexpr const char* secretSettingName = "syn_pwd";
    bool holdsSecret() const { return name == QLatin1String(secretSettingName); }

    static constexpr quint8 typeId = 6;
    static constexpr const char* typeName = "ConfigItem";
    QString storeKey() const { return name; }

    static constexpr auto fields()
    {
        return std::tuple{
            field(&ConfigItem::name, "name", 0),
            field(&ConfigItem::tips, "tips", 1),
            field(&ConfigItem::type, "type", 2),
            field(&ConfigItem::value, "value", 3).secretIf(&ConfigItem::holdsSecret),
            field(&ConfigItem::options, "options", 4),
            field(&ConfigItem::group, "group", 5),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Reads the keys `toJson` writes (for imports; the program itself only
    /// writes settings as JSON). Throws RecordFormatError.
    static ConfigItem fromJson(const nlohmann::ordered_json& json);

    bool operator==(const ConfigItem&) const = default;
};

} // namespace orvane::core
