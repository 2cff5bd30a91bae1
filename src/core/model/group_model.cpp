/*
 * Converts a host group to a JSON object and back, with the same six keys spelled out in both
 * directions. Input that is not an object is refused before a field is read.
 */
#include "core/model/group_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json GroupModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["name"] = JsonFields::of(name);
    j["color"] = JsonFields::of(color);
    j["syncStatus"] = syncStatus;
    j["version"] = version;
    j["hostNum"] = JsonFields::of(hostNum);
    return j;
}

GroupModel GroupModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "GroupModel");
    GroupModel g;
    g.id = f.text("id");
    g.name = f.text("name");
    g.color = f.text("color");
    g.syncStatus = f.integer("syncStatus");
    g.version = f.integer("version");
    // A missing or null count stays absent; it does not become the 0 of a new group.
    g.hostNum = f.optionalInteger("hostNum");
    return g;
}

} // namespace orvane::core
