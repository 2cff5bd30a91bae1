#pragma once

#include "core/common/date_time.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace orvane::core {

/// A note group (box `note_groups`, key `id`).
struct NoteGroupModel {
    QString id;
    QString name;
    DateTime createdAt;
    DateTime updatedAt;
    qint64 syncStatus = 0;
    qint64 version = 0;

    QString storeKey() const { return id; }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError, also when `createdAt` or `updatedAt` does not parse.
    static NoteGroupModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const NoteGroupModel&) const = default;
};

} // namespace orvane::core
