#pragma once

#include "core/storage/store_value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>

namespace orvane::core {

/// One record type as it is kept in its box and exchanged as JSON.
struct RecordKind {
    QString typeName;
    /// The box that holds it, as the program opens it ("commandGroups").
    QString boxName;
    /// Whether a value holds a record of this kind.
    std::function<bool(const StoreValue&)> holds;
    /// `toJson` of the record held by a value of this kind.
    std::function<nlohmann::ordered_json(const StoreValue&)> toJson;
    /// JSON keys of the secret fields of that record (masked in dumps).
    std::function<QStringList(const StoreValue&)> secretKeys;
    /// `fromJson`, giving the record and the key it is stored under; throws
    /// RecordFormatError.
    std::function<StoreValue(const nlohmann::ordered_json&, QString* key)> fromJson;
};

/// The record types of the program's boxes, for exports and imports.
class RecordCatalogue {
public:
    /// What a secret prints as in a dump without revealed secrets.
    static constexpr const char* maskedSecret = "***";

    /// The twelve boxed record types (ConfigOption lives inside ConfigItem).
    static const QList<RecordKind>& kinds();
    /// The kind kept in box `boxName` (case-insensitive), or nullptr (for
    /// `settings`, which holds plain values).
    static const RecordKind* forBox(const QString& boxName);

    /// JSON of any stored value: a record by its `toJson` (secret fields as
    /// "***" unless `revealSecrets`), plain values as they are (date-times as
    /// ISO text, maps with text keys as objects).
    static nlohmann::ordered_json toJson(const StoreValue& value, bool revealSecrets);
};

} // namespace orvane::core
