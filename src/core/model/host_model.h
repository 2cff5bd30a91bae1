#pragma once

#include "core/common/date_time.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orvane::core {

/// One host of the catalogue (box `hosts`, key `id`).
struct HostModel {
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
    /// 0 password, 1 stored private key, 2 keyboard-interactive.
    qint64 connectionType = 0;
    QString encoding;
    qint64 syncStatus = 0;
    std::optional<QString> certificateId;
    qint64 version = 1;
    std::optional<QStringList> jumpHostIds;
    /// Never stored; carried in JSON only.
    qint64 connectStatus = 0;

    QString storeKey() const { return id; }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError. A `lastConnection` that does not parse reads as absent.
    static HostModel fromJson(const nlohmann::ordered_json& json);
    /// One line for the console; never includes the password.
    QString toString() const;

    bool operator==(const HostModel&) const = default;
};

} // namespace orvane::core
