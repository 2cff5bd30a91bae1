#pragma once

#include "core/model/record_field.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <tuple>

namespace orvane::core {

/// A saved port-forwarding rule of one host (box `forwards`, key `uuid`).
struct ForwardModel {
    /// The kind of tunnel; stored and exchanged as the decimal text of its number.
    enum class Type : qint64 {
        /// Listens on `localIP`:`localPort`, connects to `remoteHost`:`remotePort` from the host.
        local = 0,
        /// The host listens on `remoteHost`:`remotePort`; connects to `localIP`:`localPort` here.
        remote = 1,
    };

    QString uuid;
    /// May be empty.
    QString name;
    /// `id` of the HostModel the rule belongs to.
    QString hostUUID;
    Type type = Type::local;
    QString localIP;
    QString localPort;
    QString remoteHost;
    QString remotePort;
    bool isRunning = false;

    static constexpr quint8 typeId = 13;
    static constexpr const char* typeName = "ForwardModel";
    QString storeKey() const { return uuid; }

    /// A `type` text that is not a decimal number cannot be read.
    static constexpr auto fields()
    {
        return std::tuple{
            field(&ForwardModel::uuid, "uuid", 0),
            field(&ForwardModel::name, "name", 1),
            field(&ForwardModel::hostUUID, "hostUUID", 2),
            field(&ForwardModel::type, "type", 3).asDecimalText(),
            field(&ForwardModel::localIP, "localIP", 4),
            field(&ForwardModel::localPort, "localPort", 5),
            field(&ForwardModel::remoteHost, "remoteHost", 6),
            field(&ForwardModel::remotePort, "remotePort", 7),
            field(&ForwardModel::isRunning, "isRunning", 8).jsonOr(false),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static ForwardModel fromJson(const nlohmann::ordered_json& json);
    /// One line for the console.
    QString toString() const;

    bool operator==(const ForwardModel&) const = default;
};

} // namespace orvane::core
