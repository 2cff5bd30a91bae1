#pragma once

#include "core/common/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace orvane::core {

/// Reads the keys of one record's JSON object for its `fromJson`, and turns
/// field values into JSON for its `toJson`.
///
/// Required getters throw `RecordFormatError` when the key is missing or
/// null, or holds another JSON type (a number given as text fails too).
/// Optional getters give nothing for a missing or null key and throw only
/// for a wrong type; the `…Or` getters give their fallback instead.
class JsonFields {
public:
    /// Throws unless `json` is an object.
    JsonFields(const nlohmann::ordered_json& json, const char* recordName);

    QString text(const char* key) const;
    std::optional<QString> optionalText(const char* key) const;
    QString textOr(const char* key, const QString& fallback) const;

    qint64 integer(const char* key) const;
    std::optional<qint64> optionalInteger(const char* key) const;
    qint64 integerOr(const char* key, qint64 fallback) const;

    bool boolean(const char* key) const;
    bool booleanOr(const char* key, bool fallback) const;

    /// Required ISO 8601 text that must parse.
    DateTime dateTime(const char* key) const;
    /// ISO 8601 text; nothing when missing, not text or not parsable.
    std::optional<DateTime> lenientDateTime(const char* key) const;

    std::optional<QStringList> optionalTextList(const char* key) const;

    /// An array of objects read with `T::fromJson`; nothing when missing or null.
    template <class T>
    std::optional<QList<T>> optionalRecords(const char* key) const
    {
        const nlohmann::ordered_json* value = raw(key);
        if (!value)
            return std::nullopt;
        if (!value->is_array())
            fail(key, "must be an array of objects");
        QList<T> list;
        for (const nlohmann::ordered_json& element : *value)
            list.append(T::fromJson(element));
        return list;
    }

    /// The value of `key`, or nullptr when it is missing or null.
    const nlohmann::ordered_json* raw(const char* key) const;

    /// Throws a `RecordFormatError` about `key`.
    [[noreturn]] void fail(const char* key, const char* problem) const;

    // ---- field values to JSON ----
    static nlohmann::ordered_json of(const QString& text);
    static nlohmann::ordered_json of(const std::optional<QString>& text);
    static nlohmann::ordered_json of(const std::optional<qint64>& number);
    static nlohmann::ordered_json of(const DateTime& time);
    static nlohmann::ordered_json of(const std::optional<DateTime>& time);
    static nlohmann::ordered_json of(const std::optional<QStringList>& texts);
    /// An array of the records' `toJson`, or null.
    template <class T>
    static nlohmann::ordered_json ofRecords(const std::optional<QList<T>>& records)
    {
        if (!records)
            return nlohmann::ordered_json();
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const T& record : *records)
            array.push_back(record.toJson());
        return array;
    }
    static std::string utf8(const QString& text);
    static QString fromUtf8(const std::string& text);

private:
    const nlohmann::ordered_json& m_json;
    const char* m_record;
};

} // namespace orvane::core
