#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace orvane::core {

/// A saved port-forwarding rule of one host (box `forwards`, key `uuid`).
struct ForwardModel {
    QString uuid;
    /// May be empty.
    QString name;
    /// `id` of the HostModel the rule belongs to.
    QString hostUUID;
    /// Kind of tunnel as the decimal text of its number.
    QString type;
    QString localIP;
    QString localPort;
    QString remoteHost;
    QString remotePort;
    bool isRunning = false;

    QString storeKey() const { return uuid; }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static ForwardModel fromJson(const nlohmann::ordered_json& json);
    /// One line for the console.
    QString toString() const;

    bool operator==(const ForwardModel&) const = default;
};

} // namespace orvane::core
