#pragma once

#include "core/model/record_field.h"
#include "core/model/sync_status.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <tuple>

namespace orvane::core {

/// A snippet group (box `commandGroups`, key `id`).
struct CommandGroupModel {
    QString id;
    QString name;
    /// "yyyy-MM-dd HH:mm:ss", local time.
    QString createTime;
    qint64 version = 1;
    SyncStatus syncStatus = SyncStatus::local;

    static constexpr quint8 typeId = 8;
    static constexpr const char* typeName = "CommandGroupModel";
    QString storeKey() const { return id; }

    /// Stored field numbers 2, 3 and 4 are not used.
    static constexpr auto fields()
    {
        return std::tuple{
            field(&CommandGroupModel::id, "id", 0),
            field(&CommandGroupModel::name, "name", 1),
            field(&CommandGroupModel::createTime, "createTime", 5),
            field(&CommandGroupModel::version, "version", 6),
            field(&CommandGroupModel::syncStatus, "syncStatus", 7),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static CommandGroupModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const CommandGroupModel&) const = default;
};

} // namespace orvane::core
