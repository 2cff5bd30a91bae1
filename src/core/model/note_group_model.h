#pragma once

#include "core/common/date_time.h"
#include "core/model/record_field.h"
#include "core/model/sync_status.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <tuple>

namespace orvane::core {

/// A note group (box `note_groups`, key `id`).
struct NoteGroupModel {
    QString id;
    QString name;
    DateTime createdAt;
    DateTime updatedAt;
    SyncStatus syncStatus = SyncStatus::local;
    qint64 version = 0;

    static constexpr quint8 typeId = 12;
    static constexpr const char* typeName = "NoteGroupModel";
    QString storeKey() const { return id; }

    /// Earlier versions stored no fields 4 and 5: they read as 0.
    static constexpr auto fields()
    {
        return std::tuple{
            field(&NoteGroupModel::id, "id", 0),
            field(&NoteGroupModel::name, "name", 1).jsonOr(""),
            field(&NoteGroupModel::createdAt, "createdAt", 2),
            field(&NoteGroupModel::updatedAt, "updatedAt", 3),
            field(&NoteGroupModel::syncStatus, "syncStatus", 4).missingAs(SyncStatus::local),
            field(&NoteGroupModel::version, "version", 5).missingAs(0),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError, also when `createdAt` or `updatedAt` does not parse.
    static NoteGroupModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const NoteGroupModel&) const = default;
};

} // namespace orvane::core
