#pragma once

#include "core/common/date_time.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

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

    QString storeKey() const { return id; }

    nlohmann::ordered_json toJson() const;
    /// Reads the keys `toJson` writes (for imports). Throws RecordFormatError.
    static HighlightModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const HighlightModel&) const = default;
};

} // namespace orvane::core
