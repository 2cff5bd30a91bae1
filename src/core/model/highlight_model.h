#pragma once

#include "core/common/date_time.h"
#include "core/model/record_field.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <tuple>

namespace orvane::core {

/// A terminal highlight rule (box `highlights`, key `id`).
struct HighlightModel {
    QString id;
    QString name;
    /// Regular expression matched against terminal text.
    QString regex;
    /// Colour text as entered, e.g. "#55A9D3".
    QString color;
    DateTime createdAt;

    static constexpr quint8 typeId = 10;
    static constexpr const char* typeName = "HighlightModel";
    QString storeKey() const { return id; }

    static constexpr auto fields()
    {
        return std::tuple{
            field(&HighlightModel::id, "id", 0),
            field(&HighlightModel::name, "name", 1),
            field(&HighlightModel::regex, "regex", 2),
            field(&HighlightModel::color, "color", 3),
            field(&HighlightModel::createdAt, "createdAt", 4),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Reads the keys `toJson` writes (for imports). Throws RecordFormatError.
    static HighlightModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const HighlightModel&) const = default;
};

} // namespace orvane::core
