/*
 * Turns records into JSON objects and back by walking their field tables, so both directions share
 * one description of keys, groups and enum forms. Writing sends each member through `valueOf`;
 * reading sends each descriptor through `readField`, which gets the typed value from `readValue`
 * and then applies the rule for a missing one. Lists of nested records recurse into `write` and
 * `read`. No state is kept between calls, and a failed read leaves by exception, so a caller never
 * receives a half-filled record.
 */
#pragma once

#include "core/model/json_fields.h"
#include "core/model/record_table.h"

#include <QList>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <string>
#include <variant>

namespace orvane::core {

/// The JSON form of every record, derived from its field table: an object
/// with the keys in table order (absent optional values as null), read back
/// by key with each field's rule for a missing key.
///
/// Records call these from their `toJson` and `fromJson`; nested records
/// (lists of ConfigOption, CodeParam) are written and read the same way.
class RecordJson {
public:
    template <class R>
    static nlohmann::ordered_json write(const R& record)
    {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        RecordTable<R>::forEach([&](const auto& field) {
            // Indexing creates a missing key, and ordered_json keeps insertion order, so a group's
            // object stands where its first field comes in the table and later fields of that
            // group join it. Fields `start` and `end` in group `index`, then an ungrouped
            // `content`, give {"index": {"start": 0, "end": 4}, "content": "x"}.
            nlohmann::ordered_json& slot = field.group ? json[field.group][field.key] : json[field.key];
            slot = valueOf(record.*field.member, field.form);
        });
        return json;
    }

    /// Throws RecordFormatError naming the record and the key.
    template <class R>
    static R read(const nlohmann::ordered_json& json)
    {
        const JsonFields keys(json, R::typeName);
        R record;
        RecordTable<R>::forEach([&](const auto& field) {
            if (!field.group) {
                readField(keys, field, record);
                return;
            }
            // The group object is itself required: without it the read fails even if its fields
            // have fallbacks or are optional. `fail` has to throw, because `inner` is dereferenced
            // right after.
            const nlohmann::ordered_json* inner = keys.raw(field.group);
            if (!inner)
                keys.fail(field.group, "is required");
            // Errors inside a group name the record and the group, such as "A.index" for a record
            // named "A". The string is a local so that its text outlives the JsonFields built from
            // `c_str()`.
            const std::string innerName = std::string(R::typeName) + "." + field.group;
            readField(JsonFields(*inner, innerName.c_str()), field, record);
        });
        return record;
    }

    /// The keys of the fields that are secret in `record` (masked in dumps).
    template <class R>
    static QStringList secretKeys(const R& record)
    {
        QStringList keys;
        RecordTable<R>::forEach([&](const auto& field) {
            // The answer depends on the record's current values, since a field may be secret only
            // under its `secretWhen` condition. A grouped field is listed by its own key, without
            // the group name.
            if (field.isSecret(record))
                keys.append(QString::fromLatin1(field.key));
        });
        return keys;
    }

private:
    template <class Field, class R>
    static void readField(const JsonFields& keys, const Field& field, R& record)
    {
        using T = typename Field::Value;
        T& member = record.*field.member;
        if constexpr (std::is_same_v<T, std::optional<DateTime>>) {
            // This rule bypasses the steps below: text that is not a date-time leaves the member
            // absent instead of failing the record.
            if (field.json == WhenMissing::absentIfUnreadable) {
                member = keys.lenientDateTime(field.key);
                return;
            }
        }
        using Plain = typename FieldPlain<T>::Type;
        // A missing key and a null both arrive here as no value, then the fallback is tried before
        // the field is declared missing. With `jsonOr(22)` a missing or null port becomes 22,
        // while a port of the wrong JSON type has already thrown in `readValue`, so a fallback
        // never hides a malformed value.
        std::optional<Plain> value = readValue<Plain>(keys, field.key, field.form);
        if (!value && field.json == WhenMissing::fallback)
            value = fieldFallback<Plain>(field.fallback);
        if (!value && field.json == WhenMissing::fail)
            keys.fail(field.key, "is required");
        // A plain member can be filled from `*value` without a check: `field()` gives it the rule
        // `fail`, which has thrown by now, and the builder calls can only change that to a
        // fallback, which has supplied a value.
        if constexpr (isOptionalField<T>)
            member = std::move(value);
        else
            member = std::move(*value);
    }

    /// The value of `key`; nothing when it is missing or null; throws when
    /// it has the wrong JSON type.
    template <class T>
    static std::optional<T> readValue(const JsonFields& keys, const char* key, NumberForm form)
    {
        if constexpr (std::is_same_v<T, QString>) {
            return keys.optionalText(key);
        } else if constexpr (std::is_same_v<T, qint64>) {
            return keys.optionalInteger(key);
        } else if constexpr (std::is_same_v<T, bool>) {
            return keys.optionalBoolean(key);
        } else if constexpr (std::is_same_v<T, DateTime>) {
            return keys.optionalDateTime(key);
        } else if constexpr (std::is_same_v<T, QStringList>) {
            return keys.optionalTextList(key);
        } else if constexpr (std::is_enum_v<T>) {
            if (form == NumberForm::number) {
                const std::optional<qint64> number = keys.optionalInteger(key);
                return number ? std::optional<T>(T(*number)) : std::nullopt;
            }
            const std::optional<QString> text = keys.optionalText(key);
            if (!text)
                return std::nullopt;
            // Absent text was left to the field's missing rule above, but text that is present
            // must parse: "3" gives the enum value 3, and "abc" throws.
            const std::optional<qint64> number = decimalNumber(*text);
            if (!number)
                keys.fail(key, "must be the decimal text of a number");
            return T(*number);
        } else if constexpr (std::is_same_v<T, std::variant<QString, bool, qint64>>) {
            const nlohmann::ordered_json* value = keys.raw(key);
            if (!value)
                return std::nullopt;
            // The JSON type alone picks the alternative, with no conversion: "5" stays text, 5
            // becomes an integer and true a truth value. A fraction such as 1.5 matches none of
            // them and fails.
            if (value->is_string())
                return T(*keys.optionalText(key));
            if (value->is_boolean())
                return T(value->get<bool>());
            if (value->is_number_integer())
                return T(*keys.optionalInteger(key));
            keys.fail(key, "must be text, true or false, or an integer");
        } else {
            static_assert(isRecordList<T>, "no JSON form for this kind of field");
            using Element = typename T::value_type;
            const nlohmann::ordered_json* value = keys.raw(key);
            if (!value)
                return std::nullopt;
            if (!value->is_array())
                keys.fail(key, "must be an array of objects");
            T list;
            // One bad element throws out of the whole outer read, and the message names the
            // element's record type rather than this key. An empty array gives an empty list,
            // which differs from a missing key.
            for (const nlohmann::ordered_json& element : *value)
                list.append(read<Element>(element));
            return list;
        }
    }

    template <class T>
    static nlohmann::ordered_json valueOf(const T& value, NumberForm form)
    {
        if constexpr (isOptionalField<T>) {
            // An absent value is written as null rather than left out, so the key stays in the
            // object; `readValue` treats null and missing alike.
            return value ? valueOf(*value, form) : nlohmann::ordered_json();
        } else if constexpr (std::is_same_v<T, QString>) {
            return JsonFields::utf8(value);
        } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, bool>) {
            return value;
        } else if constexpr (std::is_same_v<T, DateTime>) {
            return JsonFields::of(value);
        } else if constexpr (std::is_same_v<T, QStringList>) {
            nlohmann::ordered_json array = nlohmann::ordered_json::array();
            for (const QString& text : value)
                array.push_back(JsonFields::utf8(text));
            return array;
        } else if constexpr (std::is_enum_v<T>) {
            // The form must match the one `readValue` is given for the same field: an enum value
            // of 2 is written as "2" here and as 2 below.
            if (form == NumberForm::decimalText)
                return JsonFields::utf8(QString::number(qint64(value)));
            return qint64(value);
        } else if constexpr (std::is_same_v<T, std::variant<QString, bool, qint64>>) {
            // The held alternative is written in its own JSON type, which is what lets `readValue`
            // tell them apart again. The number form has no effect, as no alternative is an enum.
            return std::visit([](const auto& v) { return valueOf(v, NumberForm::number); }, value);
        } else {
            nlohmann::ordered_json array = nlohmann::ordered_json::array();
            for (const auto& element : value)
                array.push_back(write(element));
            return array;
        }
    }
};

} // namespace orvane::core
