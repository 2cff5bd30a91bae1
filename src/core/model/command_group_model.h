#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace orvane::core {

/// A snippet group (box `commandGroups`, key `id`). Stored field numbers
/// 2, 3 and 4 are not used.
struct CommandGroupModel {
    QString id;
    QString name;
    /// "yyyy-MM-dd HH:mm:ss", local time.
    QString createTime;
    qint64 version = 1;
    qint64 syncStatus = 0;

    QString storeKey() const { return id; }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static CommandGroupModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const CommandGroupModel&) const = default;
};

} // namespace orvane::core
