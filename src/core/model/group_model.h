#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orvane::core {

/// A host group (box `groups`, key `id`).
struct GroupModel {
    QString id;
    QString name;
    /// Eight upper-case hexadecimal digits AARRGGBB, e.g. "FF2196F3".
    QString color;
    qint64 syncStatus = 0;
    qint64 version = 1;
    std::optional<qint64> hostNum = 0;

    QString storeKey() const { return id; }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static GroupModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const GroupModel&) const = default;
};

} // namespace orvane::core
