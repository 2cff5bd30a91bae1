#include "core/model/host_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json HostModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["id"] = JsonFields::of(id);
    j["ipAddress"] = JsonFields::of(ipAddress);
    j["port"] = port;
    j["groupId"] = JsonFields::of(groupId);
    j["username"] = JsonFields::of(username);
    j["password"] = JsonFields::of(password);
    j["name"] = JsonFields::of(name);
    j["remark"] = JsonFields::of(remark);
    j["lastConnection"] = JsonFields::of(lastConnection);
    j["order"] = JsonFields::of(order);
    j["connectionType"] = connectionType;
    j["encoding"] = JsonFields::of(encoding);
    j["syncStatus"] = syncStatus;
    j["certificateId"] = JsonFields::of(certificateId);
    j["version"] = version;
    j["connectStatus"] = connectStatus;
    j["jumpHostIds"] = JsonFields::of(jumpHostIds);
    return j;
}

HostModel HostModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "HostModel");
    HostModel h;
    h.id = f.text("id");
    h.ipAddress = f.text("ipAddress");
    h.port = f.integerOr("port", 22);
    h.groupId = f.text("groupId");
    h.username = f.text("username");
    h.password = f.optionalText("password");
    h.name = f.text("name");
    h.remark = f.optionalText("remark");
    h.lastConnection = f.lenientDateTime("lastConnection");
    h.order = f.optionalInteger("order");
    h.connectionType = f.integer("connectionType");
    h.encoding = f.text("encoding");
    h.syncStatus = f.integerOr("syncStatus", 0);
    h.certificateId = f.optionalText("certificateId");
    h.version = f.integerOr("version", 1);
    h.connectStatus = f.integerOr("connectStatus", 0);
    h.jumpHostIds = f.optionalTextList("jumpHostIds");
    return h;
}

QString HostModel::toString() const
{
    return QStringLiteral("HostModel(id: %1, name: %2, %3@%4:%5, group: %6, connectionType: %7, encoding: %8)")
        .arg(id, name, username, ipAddress).arg(port).arg(groupId).arg(connectionType).arg(encoding);
}

} // namespace orvane::core
