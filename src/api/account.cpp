/*
 * Turns the account requests and the user record into their wire forms and back. Log-in and the
 * e-mail code query travel as name/value fields, the others as JSON objects. Reading hands a
 * lambda to readFields or readObject, which picks values by key and builds the struct; writing
 * lists the same keys again by hand. The two directions share no key table, so a key renamed in
 * one must be renamed in the other.
 */
#include "api/account.h"

namespace orvane::api {

std::optional<LoginRequest> LoginRequest::fromFields(const FieldMap& fields, QString* error)
{
    return readFields<LoginRequest>(fields, "login", error, [](TextFields& f) {
        return LoginRequest{f.text("name"), f.text("pwd")};
    });
}

FieldList LoginRequest::toFields() const
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("pwd"), pwd}};
}

std::optional<UserRecord> UserRecord::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<UserRecord>(value, "user", error, [](JsonFields& f) {
        UserRecord u;
        u.id = f.optionalText("id");
        u.name = f.optionalText("name");
        u.pwd = f.optionalText("pwd");
        u.token = f.optionalText("token");
        u.email = f.optionalText("email");
        u.createAt = f.optionalText("createAt");
        u.regIp = f.optionalText("regIp");
        u.source = f.optionalText("source");
        u.personId = f.optionalText("personId");
        u.shareToken = f.optionalText("shareToken");
        u.status = f.integer("status");
        u.friendFlag = f.boolean("friend", false);
        // The "-" repeats the struct's initial value for promotionCode, as false does for
        // friendFlag; change them together.
        u.promotionCode = f.text("promotionCode", QStringLiteral("-"));
        return u;
    });
}

QJsonObject UserRecord::toJson() const
{
    QJsonObject o;
    // pwd, token and shareToken take the same path as the other texts, so whoever fills the record
    // decides whether they go out.
    putOptional(o, "id", id);
    putOptional(o, "name", name);
    putOptional(o, "pwd", pwd);
    putOptional(o, "token", token);
    putOptional(o, "email", email);
    putOptional(o, "createAt", createAt);
    putOptional(o, "regIp", regIp);
    putOptional(o, "source", source);
    putOptional(o, "personId", personId);
    putOptional(o, "shareToken", shareToken);
    // These three are written even at their initial values: a fresh record gives status 0, friend
    // false and promotionCode "-".
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("friend"), friendFlag);
    o.insert(QStringLiteral("promotionCode"), promotionCode);
    return o;
}

std::optional<RegisterRequest> RegisterRequest::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<RegisterRequest>(value, "register", error, [](JsonFields& f) {
        // The braces fill members in declaration order. All four are texts, so reordering the
        // struct without this line would still compile and put values in the wrong members.
        return RegisterRequest{f.text("name"), f.text("pwd"), f.text("email"), f.text("emailCode")};
    });
}

QJsonObject RegisterRequest::toJson() const
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("pwd"), pwd}, {QStringLiteral("email"), email},
        {QStringLiteral("emailCode"), emailCode}};
}

std::optional<EmailCodeQuery> EmailCodeQuery::fromFields(const FieldMap& fields, QString* error)
{
    return readFields<EmailCodeQuery>(fields, "email-code", error, [](TextFields& f) {
        return EmailCodeQuery{f.text("email")};
    });
}

FieldList EmailCodeQuery::toFields() const
{
    return {{QStringLiteral("email"), email}};
}

std::optional<UpdateEmailRequest> UpdateEmailRequest::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<UpdateEmailRequest>(value, "update-email", error, [](JsonFields& f) {
        return UpdateEmailRequest{f.text("email"), f.text("code"), f.text("newEmail"), f.text("newCode")};
    });
}

QJsonObject UpdateEmailRequest::toJson() const
{
    // QJsonObject sorts its keys, so the order of this list does not affect the output.
    return {{QStringLiteral("email"), email}, {QStringLiteral("code"), code}, {QStringLiteral("newEmail"), newEmail},
        {QStringLiteral("newCode"), newCode}};
}

std::optional<UpdatePwdRequest> UpdatePwdRequest::fromJson(const QJsonValue& value, QString* error)
{
    return readObject<UpdatePwdRequest>(value, "update-pwd", error, [](JsonFields& f) {
        // The key here is "password", while log-in and registration use "pwd".
        return UpdatePwdRequest{f.text("password"), f.text("email"), f.text("code")};
    });
}

QJsonObject UpdatePwdRequest::toJson() const
{
    return {{QStringLiteral("password"), password}, {QStringLiteral("email"), email}, {QStringLiteral("code"), code}};
}

} // namespace orvane::api
