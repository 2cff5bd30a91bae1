#pragma once

#include "api/json_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane::api {

/// One stored backup as GET /synV2 lists it and GET /synV2/one/<id> answers
/// it. `content` is the encrypted document as the client uploaded it
/// (Base64 text, stored as it is); the list leaves it out.
struct Backup {
    QString id;
    qint64 userId = 0;
    std::optional<QString> content;
    QString createAt; // ISO 8601 date-time text
    QString numberContent;

    static std::optional<Backup> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// POST /synV2, JSON: the encrypted document and its counts (`numberContent`
/// is JSON text of the counts, kept as text).
struct BackupUpload {
    QString content;
    QString numberContent;

    static std::optional<BackupUpload> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

} // namespace orvane::api
