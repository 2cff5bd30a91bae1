#pragma once

#include "core/model/record_field.h"
#include "core/model/sync_status.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <tuple>

namespace orvane::core {

/// A host group (box `groups`, key `id`).
struct GroupModel {
    QString id;
    QString name;
    /// Eight upper-case hexadecimal digits AARRGGBB, e.g. "FF2196F3".
    QString color;
    SyncStatus syncStatus = SyncStatus::local;
    qint64 version = 1;
    std::optional<qint64> hostNum = 0;

    // Records are registered under this id, so no other record type may use it.
    static constexpr quint8 typeId = 1;
    static constexpr const char* typeName = "GroupModel";
    QString storeKey() const { return id; }

    // Pairs a member with its JSON key and field number; renumbering a field would break the match
    // with records already stored.
    static constexpr auto fields()
    {
        return std::tuple{
            field(&GroupModel::id, "id", 0),
            field(&GroupModel::name, "name", 1),
            field(&GroupModel::color, "color", 2),
            field(&GroupModel::syncStatus, "syncStatus", 3),
            field(&GroupModel::version, "version", 4),
            field(&GroupModel::hostNum, "hostNum", 5),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static GroupModel fromJson(const nlohmann::ordered_json& json);

    // Compares hostNum too: an absent count differs from 0.
    bool operator==(const GroupModel&) const = default;
};

} // namespace orvane::core
