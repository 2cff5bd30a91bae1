/*
 * Converts a command snippet to and from JSON, leaving each placeholder to CodeParam. Only
 * codeParams and groupId are optional on reading.
 */
#include "core/model/command_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json CommandModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["name"] = JsonFields::of(name);
    j["code"] = JsonFields::of(code);
    j["codeParams"] = JsonFields::ofRecords(codeParams);
    j["groupId"] = JsonFields::of(groupId);
    j["createTime"] = JsonFields::of(createTime);
    j["version"] = version;
    j["syncStatus"] = syncStatus;
    j["share"] = share;
    return j;
}

CommandModel CommandModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "CommandModel");
    CommandModel c;
    c.id = f.text("id");
    c.name = f.text("name");
    c.code = f.text("code");
    // The offsets are not compared with code, so a list that no longer fits the text is accepted.
    c.codeParams = f.optionalRecords<CodeParam>("codeParams");
    // Assigning the optional result overrides the default "0", so an absent group stays absent.
    c.groupId = f.optionalText("groupId");
    c.createTime = f.text("createTime");
    c.version = f.integer("version");
    c.syncStatus = f.integer("syncStatus");
    c.share = f.integer("share");
    return c;
}

} // namespace orvane::core
