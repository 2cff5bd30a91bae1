/*
 * Converts a note to a JSON object and back. The texts other than the id have an empty fallback
 * and the numbers 0, so sparse input can still be read; the id and both times have none.
 */
#include "core/model/note_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json NoteModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["title"] = JsonFields::of(title);
    j["content"] = JsonFields::of(content);
    j["createdAt"] = JsonFields::of(createdAt);
    j["updatedAt"] = JsonFields::of(updatedAt);
    j["groupId"] = JsonFields::of(groupId);
    j["plainText"] = JsonFields::of(plainText);
    // version is written before syncStatus, although its field number is the higher one (8 against
    // 7); ordered_json keeps the order of insertion, so moving these lines changes the output.
    j["version"] = version;
    j["syncStatus"] = syncStatus;
    j["type"] = type;
    return j;
}

NoteModel NoteModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "NoteModel");
    NoteModel n;
    n.id = f.text("id");
    n.title = f.textOr("title", QString());
    n.content = f.textOr("content", QString());
    n.createdAt = f.dateTime("createdAt");
    n.updatedAt = f.dateTime("updatedAt");
    n.groupId = f.textOr("groupId", QString());
    n.plainText = f.textOr("plainText", QString());
    n.version = f.integerOr("version", 0);
    n.syncStatus = f.integerOr("syncStatus", 0);
    n.type = f.integerOr("type", 0);
    return n;
}

} // namespace orvane::core
