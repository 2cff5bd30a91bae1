#pragma once

#include "api/json_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane::api {

/// GET /versions/<n>: the newest release. `versNum` is compared with the
/// program's build number.
struct VersionInfo {
    qint64 versNum = 0;
    QString downUrl;
    QString note;
    QString createAt;

    static std::optional<VersionInfo> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// One community group of GET /groups_qrcode: a picture address (`url`).
struct GroupQrcode {
    qint64 id = 0;
    QString name;
    QString url;
    qint64 type = 0;
    qint64 state = 0;

    static std::optional<GroupQrcode> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
    bool operator==(const GroupQrcode&) const = default;
};

/// One partner of GET /friends: logos for the dark (`svgBlack`) and light
/// (`svgWhite`) themes and its web page.
struct Friend {
    qint64 id = 0;
    QString name;
    QString description;
    QString svgBlack;
    QString svgWhite;
    QString url;
    qint64 state = 0;
    qint64 sort = 0;

    static std::optional<Friend> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
    bool operator==(const Friend&) const = default;
};

/// GET /notice/new: the newest notice. `url` is left out when it has none.
struct Notice {
    qint64 id = 0;
    QString title;
    QString content;
    std::optional<QString> url;

    static std::optional<Notice> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

} // namespace orvane::api
