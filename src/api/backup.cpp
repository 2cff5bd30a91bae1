#include "api/backup.h"

namespace orvane::api {

std::optional<Backup> Backup::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<Backup>(value, "backup", error, [](JsonFields& f) {
        Backup b;
        b.id = f.text("id");
        b.userId = f.integer("userId");
        b.content = f.optionalText("content");
        b.createAt = f.text("createAt");
        b.numberContent = f.text("numberContent");
        return b;
    });
}

QJsonObject Backup::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("userId"), userId}};
    putOptional(o, "content", content);
    o.insert(QStringLiteral("createAt"), createAt);
    o.insert(QStringLiteral("numberContent"), numberContent);
    return o;
}

std::optional<BackupUpload> BackupUpload::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<BackupUpload>(value, "backup upload", error, [](JsonFields& f) {
        return BackupUpload{f.text("content"), f.text("numberContent")};
    });
}

QJsonObject BackupUpload::toJson() const
{
    return {{QStringLiteral("content"), content}, {QStringLiteral("numberContent"), numberContent}};
}

} // namespace orvane::api
