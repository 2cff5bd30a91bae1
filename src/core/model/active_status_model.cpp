/*
 * Turns the notice status into JSON and back; both directions use the same three keys, so a
 * renamed key must change in both.
 */
#include "core/model/active_status_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json ActiveStatusModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["noticeRead"] = JsonFields::of(noticeRead);
    j["skipVersion"] = JsonFields::of(skipVersion);
    return j;
}

ActiveStatusModel ActiveStatusModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "ActiveStatusModel");
    ActiveStatusModel a;
    // The id is read as required, the other two as optional, matching the struct.
    a.id = f.text("id");
    a.noticeRead = f.optionalText("noticeRead");
    a.skipVersion = f.optionalInteger("skipVersion");
    return a;
}

} // namespace orvane::core
