#pragma once

#include "core/common/date_time.h"
#include "core/model/record_field.h"
#include "core/model/sync_status.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <tuple>

namespace orvane::core {

/// A note (box `notes`, key `id`).
struct NoteModel {
    /// The document kind; stored and exchanged as its number.
    enum class Type : qint64 {
        /// `content` is a rich-text document as JSON text.
        richText = 0,
        /// `content` is Markdown source.
        markdown = 1,
    };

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
    SyncStatus syncStatus = SyncStatus::local;
    qint64 version = 0;
    Type type = Type::richText;

    static constexpr quint8 typeId = 11;
    static constexpr const char* typeName = "NoteModel";
    QString storeKey() const { return id; }

    /// JSON has `version` before `syncStatus`. Earlier versions stored no
    /// fields 6 to 9: they read as "" and 0.
    static constexpr auto fields()
    {
        return std::tuple{
            field(&NoteModel::id, "id", 0),
            field(&NoteModel::title, "title", 1).jsonOr(""),
            field(&NoteModel::content, "content", 2).jsonOr(""),
            field(&NoteModel::createdAt, "createdAt", 3),
            field(&NoteModel::updatedAt, "updatedAt", 4),
            field(&NoteModel::groupId, "groupId", 5).jsonOr(""),
            field(&NoteModel::plainText, "plainText", 6).missingAs(""),
            field(&NoteModel::version, "version", 8).missingAs(0),
            field(&NoteModel::syncStatus, "syncStatus", 7).missingAs(SyncStatus::local),
            field(&NoteModel::type, "type", 9).missingAs(Type::richText),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError, also when `createdAt` or `updatedAt` does not parse.
    static NoteModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const NoteModel&) const = default;
};

} // namespace orvane::core
