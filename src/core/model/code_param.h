#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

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

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static CodeParam fromJson(const nlohmann::ordered_json& json);

    bool operator==(const CodeParam&) const = default;
};

} // namespace orvane::core
