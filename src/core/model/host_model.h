#pragma once

#include "core/common/date_time.h"
#include "core/model/record_field.h"
#include "core/model/sync_status.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <tuple>

namespace orvane::core {

/// One host of the catalogue (box `hosts`, key `id`).
struct HostModel {
    /// How the login is made; stored and exchanged as its number.
    enum class ConnectionType : qint64 {
        password = 0,
        /// The private key of the CertificateModel `certificateId`.
        storedKey = 1,
        keyboardInteractive = 2,
    };

    QString id;
    QString ipAddress;
    qint64 port = 22;
    /// `id` of a GroupModel, or "default".
    QString groupId;
    QString username;
    /// Secret: protected in the store, clear in memory and JSON.
    std::optional<QString> password;
    QString name;
    std::optional<QString> remark;
    std::optional<DateTime> lastConnection;
    /// Sort position; absent sorts as 0.
    std::optional<qint64> order;
    ConnectionType connectionType = ConnectionType::password;
    QString encoding;
    SyncStatus syncStatus = SyncStatus::local;
    std::optional<QString> certificateId;
    qint64 version = 1;
    std::optional<QStringList> jumpHostIds;
    /// Offer the keys of the user's ssh-agent (SSH_AUTH_SOCK) before any
    /// other login method. Records written before the field read as true.
    bool useAgent = true;
    /// Let programs on the host use the user's ssh-agent through the
    /// session's shell (OpenSSH's ForwardAgent). Older records read as false.
    bool forwardAgent = false;
    /// Never stored; carried in JSON only.
    qint64 connectStatus = 0;

    static constexpr quint8 typeId = 0;
    static constexpr const char* typeName = "HostModel";
    QString storeKey() const { return id; }

    /// A `lastConnection` that does not parse reads as absent from JSON.
    static constexpr auto fields()
    {
        return std::tuple{
            field(&HostModel::id, "id", 0),
            field(&HostModel::ipAddress, "ipAddress", 1),
            field(&HostModel::port, "port", 2).jsonOr(22),
            field(&HostModel::groupId, "groupId", 3),
            field(&HostModel::username, "username", 4),
            field(&HostModel::password, "password", 5).secret(),
            field(&HostModel::name, "name", 6),
            field(&HostModel::remark, "remark", 7),
            field(&HostModel::lastConnection, "lastConnection", 8).lenientJson(),
            field(&HostModel::order, "order", 9),
            field(&HostModel::connectionType, "connectionType", 10),
            field(&HostModel::encoding, "encoding", 11),
            field(&HostModel::syncStatus, "syncStatus", 12).jsonOr(SyncStatus::local),
            field(&HostModel::certificateId, "certificateId", 13),
            field(&HostModel::version, "version", 14).jsonOr(1),
            field(&HostModel::connectStatus, "connectStatus", notStored).jsonOr(0),
            field(&HostModel::jumpHostIds, "jumpHostIds", 15),
            field(&HostModel::useAgent, "useAgent", 16).missingAs(true),
            field(&HostModel::forwardAgent, "forwardAgent", 17).missingAs(false),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static HostModel fromJson(const nlohmann::ordered_json& json);
    /// One line for the console; never includes the password.
    QString toString() const;

    bool operator==(const HostModel&) const = default;
};

} // namespace orvane::core
