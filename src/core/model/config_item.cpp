/*
 * Converts a setting to and from JSON. The value is written in its own JSON kind, and fromJson
 * picks the kind to hold from what it finds there, without comparing it with type.
 */
#include "core/model/config_item.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json ConfigItem::toJson() const
{
    ordered_json j = ordered_json::object();
    j["name"] = JsonFields::of(name);
    j["tips"] = JsonFields::of(tips);
    j["type"] = JsonFields::of(type);
    std::visit([&j](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // QString is not a type the JSON library converts by itself, so text goes through
        // JsonFields::of; the other kinds are assigned directly.
        if constexpr (std::is_same_v<V, QString>)
            j["value"] = JsonFields::of(v);
        else
            j["value"] = v;
    }, value);
    j["options"] = JsonFields::ofRecords(options);
    j["group"] = JsonFields::of(group);
    return j;
}

ConfigItem ConfigItem::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "ConfigItem");
    ConfigItem c;
    c.name = f.text("name");
    c.tips = f.text("tips");
    c.type = f.text("type");
    const ordered_json* value = f.raw("value");
    // fail must throw here, because value is dereferenced next.
    if (!value)
        f.fail("value", "is required");
    // The JSON kind decides: 3 becomes an integer and true a truth value, while "3" stays text and
    // 3.0, a floating-point number, is refused.
    if (value->is_string())
        c.value = f.text("value");
    else if (value->is_boolean())
        c.value = value->get<bool>();
    else if (value->is_number_integer())
        c.value = f.integer("value");
    else
        f.fail("value", "must be text, true or false, or an integer");
    c.options = f.optionalRecords<ConfigOption>("options");
    c.group = f.text("group");
    return c;
}

} // namespace orvane::core
