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
    if (codeParams) {
        ordered_json params = ordered_json::array();
        for (const CodeParam& p : *codeParams)
            params.push_back(p.toJson());
        j["codeParams"] = params;
    } else {
        j["codeParams"] = nullptr;
    }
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
    if (const ordered_json* params = f.raw("codeParams")) {
        if (!params->is_array())
            f.fail("codeParams", "must be an array of objects");
        QList<CodeParam> list;
        for (const ordered_json& p : *params)
            list.append(CodeParam::fromJson(p));
        c.codeParams = list;
    }
    c.groupId = f.optionalText("groupId");
    c.createTime = f.text("createTime");
    c.version = f.integer("version");
    c.syncStatus = f.integer("syncStatus");
    c.share = f.integer("share");
    return c;
}

} // namespace orvane::core
