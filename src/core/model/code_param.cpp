/*
 * Converts one placeholder to and from JSON, with its two offsets nested under index.
 */
#include "core/model/code_param.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json CodeParam::toJson() const
{
    ordered_json index = ordered_json::object();
    index["start"] = start;
    index["end"] = end;
    ordered_json j = ordered_json::object();
    j["index"] = index;
    j["content"] = JsonFields::of(content);
    j["paramName"] = JsonFields::of(paramName);
    return j;
}

CodeParam CodeParam::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "CommandModel.codeParams");
    const ordered_json* index = f.raw("index");
    // fail has to leave the function by throwing, since index is dereferenced right after this
    // test.
    if (!index)
        f.fail("index", "is required");
    // A second reader with a longer name lets errors about start and end point at the nested map.
    const JsonFields offsets(*index, "CommandModel.codeParams.index");
    CodeParam p;
    p.start = offsets.integer("start");
    p.end = offsets.integer("end");
    p.content = f.text("content");
    p.paramName = f.text("paramName");
    return p;
}

} // namespace orvane::core
