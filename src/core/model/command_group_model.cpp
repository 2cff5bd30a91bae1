/*
 * Converts a snippet group to and from JSON. fromJson requires each key that toJson writes, so a
 * key removed from one must go from the other.
 */
#include "core/model/command_group_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json CommandGroupModel::toJson() const
{
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the output.
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["name"] = JsonFields::of(name);
    j["createTime"] = JsonFields::of(createTime);
    j["version"] = version;
    j["syncStatus"] = syncStatus;
    return j;
}

CommandGroupModel CommandGroupModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "CommandGroupModel");
    CommandGroupModel g;
    g.id = f.text("id");
    g.name = f.text("name");
    g.createTime = f.text("createTime");
    g.version = f.integer("version");
    g.syncStatus = f.integer("syncStatus");
    return g;
}

} // namespace orvane::core
