#pragma once

#include "core/model/record_field.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <tuple>

namespace orvane::core {

/// Remembered notice and update choices (box `activeStatus`, one record
/// under key "1").
struct ActiveStatusModel {
    QString id = QStringLiteral("1");
    /// Identifier of the last notice the user dismissed.
    std::optional<QString> noticeRead = QString();
    /// Version number of an update the user chose to skip.
    std::optional<qint64> skipVersion;

    static constexpr quint8 typeId = 9;
    static constexpr const char* typeName = "ActiveStatusModel";
    QString storeKey() const { return id; }

    static constexpr auto fields()
    {
        return std::tuple{
            field(&ActiveStatusModel::id, "id", 0),
            field(&ActiveStatusModel::noticeRead, "noticeRead", 1),
            field(&ActiveStatusModel::skipVersion, "skipVersion", 2),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Reads the keys `toJson` writes (for imports). Throws RecordFormatError.
    static ActiveStatusModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const ActiveStatusModel&) const = default;
};

} // namespace orvane::core
