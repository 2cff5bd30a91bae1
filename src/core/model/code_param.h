#pragma once

#include "core/model/record_field.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <tuple>

namespace orvane::core {

/// One parameter placeholder "{[$name]}" found in a snippet's code. Stored
/// and exchanged as a map: `index` (with `start` and `end`, character
/// offsets of the whole placeholder, end exclusive), `content`, `paramName`.
struct CodeParam {
    qint64 start = 0;
    qint64 end = 0;
    /// The whole placeholder, including "{[$" and "]}".
    QString content;
    /// The text between "{[$" and "]}".
    QString paramName;

    /// How messages name it: it only ever appears in CommandModel.codeParams.
    static constexpr const char* typeName = "CommandModel.codeParams";

    /// All keys required; no field numbers, as it is stored as a map.
    static constexpr auto fields()
    {
        return std::tuple{
            field(&CodeParam::start, "start").inGroup("index"),
            field(&CodeParam::end, "end").inGroup("index"),
            field(&CodeParam::content, "content"),
            field(&CodeParam::paramName, "paramName"),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static CodeParam fromJson(const nlohmann::ordered_json& json);

    bool operator==(const CodeParam&) const = default;
};

} // namespace orvane::core
