#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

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

    QString storeKey() const { return id.value_or(QString()); }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError. Missing `friend` reads false, missing
    /// `promotionCode` reads "-".
    static UserModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const UserModel&) const = default;
};

} // namespace orvane::core
