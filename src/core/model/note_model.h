#pragma once

#include "core/common/date_time.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace orvane::core {

/// A note (box `notes`, key `id`).
struct NoteModel {
    QString id;
    QString title;
    /// The document in the form its `type` says.
    QString content;
    DateTime createdAt;
    /// The notes list is ordered by it.
    DateTime updatedAt;
    /// `id` of a NoteGroupModel.
    QString groupId;
    /// The text without formatting, for search.
    QString plainText;
    qint64 syncStatus = 0;
    qint64 version = 0;
    /// Document kind.
    qint64 type = 0;

    QString storeKey() const { return id; }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError, also when `createdAt` or `updatedAt` does not parse.
    static NoteModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const NoteModel&) const = default;
};

} // namespace orvane::core
