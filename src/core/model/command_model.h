#pragma once

#include "core/model/code_param.h"
#include "core/model/record_field.h"
#include "core/model/sync_status.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <tuple>

namespace orvane::core {

/// A command snippet (box `commands`, key `id`).
struct CommandModel {
    QString id;
    QString name;
    /// The command text, possibly with "{[$name]}" placeholders.
    QString code;
    std::optional<QList<CodeParam>> codeParams;
    /// `id` of a CommandGroupModel; "0" is the top level.
    std::optional<QString> groupId = QStringLiteral("0");
    /// "yyyy-MM-dd HH:mm:ss", local time.
    QString createTime;
    qint64 version = 1;
    SyncStatus syncStatus = SyncStatus::local;
    /// 1 when the snippet came from or went to the command market.
    qint64 share = 0;

    static constexpr quint8 typeId = 4;
    static constexpr const char* typeName = "CommandModel";
    QString storeKey() const { return id; }

    static constexpr auto fields()
    {
        return std::tuple{
            field(&CommandModel::id, "id", 0),
            field(&CommandModel::name, "name", 1),
            field(&CommandModel::code, "code", 2),
            field(&CommandModel::codeParams, "codeParams", 3),
            field(&CommandModel::groupId, "groupId", 4),
            field(&CommandModel::createTime, "createTime", 5),
            field(&CommandModel::version, "version", 6),
            field(&CommandModel::syncStatus, "syncStatus", 7),
            field(&CommandModel::share, "share", 8),
        };
    }

    nlohmann::ordered_json toJson() const;
    /// Throws RecordFormatError.
    static CommandModel fromJson(const nlohmann::ordered_json& json);

    bool operator==(const CommandModel&) const = default;
};

} // namespace orvane::core
