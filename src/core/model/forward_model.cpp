#include "core/model/forward_model.h"

#include "core/model/json_fields.h"

namespace orvane::core {

using nlohmann::ordered_json;

ordered_json ForwardModel::toJson() const
{
    ordered_json j = ordered_json::object();
    j["uuid"] = JsonFields::of(uuid);
    j["name"] = JsonFields::of(name);
    j["hostUUID"] = JsonFields::of(hostUUID);
    j["type"] = JsonFields::of(type);
    j["localIP"] = JsonFields::of(localIP);
    j["localPort"] = JsonFields::of(localPort);
    j["remoteHost"] = JsonFields::of(remoteHost);
    j["remotePort"] = JsonFields::of(remotePort);
    j["isRunning"] = isRunning;
    return j;
}

ForwardModel ForwardModel::fromJson(const ordered_json& json)
{
    const JsonFields f(json, "ForwardModel");
    ForwardModel m;
    m.uuid = f.text("uuid");
    m.name = f.text("name");
    m.hostUUID = f.text("hostUUID");
    m.type = f.text("type");
    m.localIP = f.text("localIP");
    m.localPort = f.text("localPort");
    m.remoteHost = f.text("remoteHost");
    m.remotePort = f.text("remotePort");
    m.isRunning = f.booleanOr("isRunning", false);
    return m;
}

QString ForwardModel::toString() const
{
    return QStringLiteral("ForwardModel(uuid: %1, name: %2, host: %3, type: %4, %5:%6 -> %7:%8, running: %9)")
        .arg(uuid, name, hostUUID, type, localIP, localPort, remoteHost, remotePort,
             isRunning ? QStringLiteral("yes") : QStringLiteral("no"));
}

} // namespace orvane::core
