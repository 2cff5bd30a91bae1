#pragma once

#include "api/json_fields.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane::api {

/// POST /user/login, a form: `name` (account name or e-mail address), `pwd`.
struct LoginRequest {
    QString name;
    QString pwd;

    static std::optional<LoginRequest> fromFields(const FieldMap& fields, QString* error = nullptr);
    FieldList toFields() const;
};

/// The account record the log-in and GET /user answer with: the JSON form
/// of the desktop's signed-in user. Optional texts are left out when
/// absent; the server never sends a password (`pwd`) or a share token.
struct UserRecord {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> pwd;
    std::optional<QString> token;
    std::optional<QString> email;
    std::optional<QString> createAt;
    std::optional<QString> regIp;
    std::optional<QString> source;
    std::optional<QString> personId;
    std::optional<QString> shareToken;
    qint64 status = 0;
    bool friendFlag = false; // JSON key `friend`
    QString promotionCode = QStringLiteral("-");

    static std::optional<UserRecord> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// POST /user/register/pro, JSON.
struct RegisterRequest {
    QString name;
    QString pwd;
    QString email;
    QString emailCode;

    static std::optional<RegisterRequest> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// GET /user/email-code, query: `email`.
struct EmailCodeQuery {
    QString email;

    static std::optional<EmailCodeQuery> fromFields(const FieldMap& fields, QString* error = nullptr);
    FieldList toFields() const;
};

/// POST /user/update-email, JSON: the current address with its code and the
/// new one with its code.
struct UpdateEmailRequest {
    QString email;
    QString code;
    QString newEmail;
    QString newCode;

    static std::optional<UpdateEmailRequest> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

/// POST /user/update-pwd, JSON: the new password, proven by a code sent to
/// the account's address.
struct UpdatePwdRequest {
    QString password;
    QString email;
    QString code;

    static std::optional<UpdatePwdRequest> fromJson(const QJsonValue& value, QString* error = nullptr);
    QJsonObject toJson() const;
};

} // namespace orvane::api
