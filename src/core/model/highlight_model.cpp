/*
 * Converts a highlight rule to a JSON object and back; the creation time travels as ISO 8601 text.
 */
#include "core/model/highlight_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json HighlightModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["name"] = JsonFields::of(name);
    j["regex"] = JsonFields::of(regex);
    j["color"] = JsonFields::of(color);
    j["createdAt"] = JsonFields::of(createdAt);
    return j;
}

HighlightModel HighlightModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "HighlightModel");
    HighlightModel h;
    h.id = f.text("id");
    h.name = f.text("name");
    // Pattern and colour are taken over as plain text: a malformed expression is not noticed here,
    // only later where it is used.
    h.regex = f.text("regex");
    h.color = f.text("color");
    h.createdAt = f.dateTime("createdAt");
    return h;
}

} // namespace orvane::core
