#pragma once

#include "core/common/date_time.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace orvane::core {

/// Reads the keys of one record's JSON object for `RecordJson::read`, and
/// turns field values into JSON.
///
/// The getters give nothing for a missing or null key and throw
/// `RecordFormatError` when the key holds another JSON type (a number given
/// as text fails too); the caller decides whether missing is allowed.
class JsonFields {
public:
    /// Throws unless `json` is an object.
    JsonFields(const nlohmann::ordered_json& json, const char* recordName);

    std::optional<QString> optionalText(const char* key) const;
    std::optional<qint64> optionalInteger(const char* key) const;
    std::optional<bool> optionalBoolean(const char* key) const;
    /// ISO 8601 text that must parse.
    std::optional<DateTime> optionalDateTime(const char* key) const;
    /// ISO 8601 text; nothing when missing, not text or not parsable.
    std::optional<DateTime> lenientDateTime(const char* key) const;
    std::optional<QStringList> optionalTextList(const char* key) const;

    /// The value of `key`, or nullptr when it is missing or null.
    const nlohmann::ordered_json* raw(const char* key) const;

    /// Throws a `RecordFormatError` about `key`.
    [[noreturn]] void fail(const char* key, const char* problem) const;

    // ---- field values to JSON ----
    static nlohmann::ordered_json of(const DateTime& time);
    static std::string utf8(const QString& text);
    static QString fromUtf8(const std::string& text);

private:
    const nlohmann::ordered_json& m_json;
    const char* m_record;
};

} // namespace orvane::core
