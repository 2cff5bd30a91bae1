/*
 * Turns one choice of a setting into a JSON object and back; both directions spell the keys id,
 * name and tips themselves, so a renamed key must change in both.
 */
#include "core/model/config_option.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json ConfigOption::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = id;
    j["name"] = JsonFields::of(name);
    j["tips"] = JsonFields::of(tips);
    return j;
}

ConfigOption ConfigOption::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "ConfigOption");
    ConfigOption o;
    o.id = f.integer("id");
    o.name = f.text("name");
    o.tips = f.text("tips");
    return o;
}

} // namespace orvane::core
