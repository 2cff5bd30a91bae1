#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orvane::core {

/// Remembered notice and update choices (box `activeStatus`, one record
/// under key "1").
struct ActiveStatusModel {
    QString id = QStringLiteral("1");
    /// Identifier of the last notice the user dismissed.
    std::optional<QString> noticeRead = QString();
    /// Version number of an update the user chose to skip.
    std::optional<qint64> skipVersion;

    QString storeKey() const { return id; }

    nlohmann::ordered_json toJson() const;
    /// Reads the keys `toJson` writes (for imports). Throws RecordFormatError.
    static ActiveStatusModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const ActiveStatusModel&) const = default;
};

} // namespace orvane::core
