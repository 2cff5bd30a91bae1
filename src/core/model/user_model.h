#pragma once

#include "core/model/record_field.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <tuple>

namespace orvane::core {

/// The signed-in account (box `user`, key `id`). Values are as the account
/// service supplies them.
struct UserModel {
    std::optional<QString> id;
    std::optional<QString> name;
    /// Secret.
    std::optional<QString> pwd;
    std::optional<QString> email;
    std::optional<QString> createAt;
    std::optional<QString> regIp;
    std::optional<QString> source;
    std::optional<QString> personId;
    /// Secret.
    std::optional<QString> shareToken;
    /// Secret: the session token of authenticated requests.
    std::optional<QString> token;
    qint64 status = 0;
    /// JSON key and stored field `friend` (a reserved word in C++).
    std::optional<bool> isFriend;
    std::optional<QString> promotionCode;

    static constexpr quint8 typeId = 3;
    static constexpr const char* typeName = "UserModel";
    QString storeKey() const { return id.value_or(QString()); }

    /// JSON keeps `token` beside `pwd`; the stored numbers run from 1 to 14
    /// and skip 12. Missing in JSON, `friend` reads false and
    /// `promotionCode` "-"; in the store both stay absent.
    static constexpr auto fields()
    {
        return std::tuple{
            field(&UserModel::id, "id", 1),
            field(&UserModel::name, "name", 2),
            field(&UserModel::pwd, "pwd", 3).secret(),
            field(&UserModel::token, "token", 10).secret(),
            field(&UserModel::email, "email", 4),
            field(&UserModel::createAt, "createAt", 5),
            field(&UserModel::regIp, "regIp", 6),
            field(&UserModel::source, "source", 7),
            field(&UserModel::personId, "personId", 8),
            field(&UserModel::shareToken, "shareToken", 9).secret(),
            field(&UserModel::status, "status", 11),
            field(&UserModel::isFriend, "friend", 13).jsonOr(false),
            field(&UserModel::promotionCode, "promotionCode", 14).jsonOr("-"),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static UserModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const UserModel&) const = default;
};

} // namespace orvane::core
