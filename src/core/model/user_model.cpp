/*
 * Converts the account record to and from a JSON object, one key per member. The key names in the
 * two methods must stay equal to each other and to those in fields(). The members marked secret go
 * through the same helper as the other texts, so treat the resulting object as secret too.
 */
#include "core/model/user_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json UserModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["name"] = JsonFields::of(name);
    j["pwd"] = JsonFields::of(pwd);
    j["token"] = JsonFields::of(token);
    j["email"] = JsonFields::of(email);
    j["createAt"] = JsonFields::of(createAt);
    j["regIp"] = JsonFields::of(regIp);
    j["source"] = JsonFields::of(source);
    j["personId"] = JsonFields::of(personId);
    j["shareToken"] = JsonFields::of(shareToken);
    j["status"] = status;
    // A default ordered_json is null, so an absent flag keeps its key with a null value instead of
    // being left out or turned into false.
    j["friend"] = isFriend ? ordered_json(*isFriend) : ordered_json();
    j["promotionCode"] = JsonFields::of(promotionCode);
    return j;
}

UserModel UserModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "UserModel");
    UserModel u;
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
    u.isFriend = f.booleanOr("friend", false);
    u.promotionCode = f.textOr("promotionCode", QStringLiteral("-"));
    return u;
}

} // namespace orvane::core
