/*
 * Converts a note group to a JSON object and back. Id and both times are read without a fallback,
 * while name, sync status and version are given one for input that lacks them.
 */
#include "core/model/note_group_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json NoteGroupModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["name"] = JsonFields::of(name);
    j["createdAt"] = JsonFields::of(createdAt);
    j["updatedAt"] = JsonFields::of(updatedAt);
    j["syncStatus"] = syncStatus;
    j["version"] = version;
    return j;
}

NoteGroupModel NoteGroupModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "NoteGroupModel");
    NoteGroupModel g;
    g.id = f.text("id");
    g.name = f.textOr("name", QString());
    g.createdAt = f.dateTime("createdAt");
    g.updatedAt = f.dateTime("updatedAt");
    // The fallbacks 0 equal the member defaults and the values that older stored records get; keep
    // the three in step.
    g.syncStatus = f.integerOr("syncStatus", 0);
    g.version = f.integerOr("version", 0);
    return g;
}

} // namespace orvane::core
