#pragma once

#include "api/json_fields.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvane::api {

/// The pseudo-categories of the market's `classId`: every category, and the
/// caller's own entries.
inline constexpr qint64 allClasses = 0;
inline constexpr qint64 myUploads = 1;

/// One shared snippet. `use` (the caller downloaded it) and `myself` (the
/// caller shared it) are computed for the caller; `useNum` counts downloads.
struct MarketEntry {
    QString id;
    qint64 parentId = 0;
    qint64 userId = 0;
    qint64 classId = 0;
    QString title;
    QString remark;
    QString content;
    qint64 share = 0;
    qint64 score = 0;
    qint64 useNum = 0;
    qint64 likeNum = 0;
    QString createTime;
    QString updateTime;
    qint64 deleted = 0;
    QString commandClassName;
    bool like = false;
    bool use = false;
    bool myself = false;
    QString userName;
    QString syncCommandId;

    static std::optional<MarketEntry> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// GET /command/page, query. `classId` 0 is every category, 1 the caller's
/// own entries; `current` counts from 1.
struct MarketPageQuery {
    qint64 current = 1;
    qint64 size = 20;
    qint64 share = 1;
    QString keyword;
    qint64 classId = allClasses;

    static std::optional<MarketPageQuery> fromFields(const FieldMap& fields, QString* error = nullptr);
    FieldList toFields() const;
};

/// The `data` of GET /command/page.
struct MarketPage {
    QList<MarketEntry> records;
    qint64 total = 0;

    static std::optional<MarketPage> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// One category of GET /command-class/list.
struct MarketClass {
    qint64 id = 0;
    QString name;
    qint64 userId = 0;
    qint64 sort = 0;
    QString createTime;
    QString updateTime;

    static std::optional<MarketClass> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// POST /command, JSON: share a local snippet (`syncCommandId` is its id).
struct ShareRequest {
    QString title;
    QString content;
    qint64 share = 1;
    qint64 classId = 0;
    QString syncCommandId;

    static std::optional<ShareRequest> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// POST /command/use, JSON: the entry downloaded and the id of the local
/// snippet made from it.
struct UseRequest {
    QString commandId;
    QString syncCommandId;

    static std::optional<UseRequest> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

} // namespace orvane::api
