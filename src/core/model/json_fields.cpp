/*
 * Checks and converts the values of one JSON object for the record readers. The getters look a key
 * up through raw, which treats missing and null alike, then test the JSON type before converting.
 * Errors go through fail, which puts the record name and key in the message.
 */
#include "core/model/json_fields.h"

#include "core/model/record_format_error.h"

#include <limits>

namespace orvane::core {

using nlohmann::ordered_json;

// Keeps a reference to the object and the bare name pointer, so both must outlive the reader.
JsonFields::JsonFields(const ordered_json& json, const char* recordName) : m_json(json), m_record(recordName)
{
    if (!json.is_object())
        throw RecordFormatError(std::string(recordName) + ": expected a JSON object, got " + json.type_name());
}

void JsonFields::fail(const char* key, const char* problem) const
{
    throw RecordFormatError(std::string(m_record) + ": key \"" + key + "\" " + problem);
}

// The pointer leads into the caller's JSON object and is good only while that object lives
// unchanged.
const ordered_json* JsonFields::raw(const char* key) const
{
    const auto it = m_json.find(key);
    if (it == m_json.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::string JsonFields::utf8(const QString& text)
{
    return text.toStdString();
}

QString JsonFields::fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

std::optional<QString> JsonFields::optionalText(const char* key) const
{
    const ordered_json* value = raw(key);
    if (!value)
        return std::nullopt;
    // fail does not return, so the value below is known to be text; get_ref on another type would
    // throw the library's own exception instead.
    if (!value->is_string())
        fail(key, "must be text");
    return fromUtf8(value->get_ref<const std::string&>());
}

std::optional<qint64> JsonFields::optionalInteger(const char* key) const
{
    const ordered_json* value = raw(key);
    if (!value)
        return std::nullopt;
    // Parsed non-negative numbers are held as unsigned, so they are tested first: 22 passes here,
    // -1 goes on to the signed branch, and 9223372036854775808 is refused because it would turn
    // negative. 22.0 is a floating-point number and fails below.
    if (value->is_number_unsigned()) {
        if (value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            fail(key, "is out of range");
        return qint64(value->get<quint64>());
    }
    if (!value->is_number_integer())
        fail(key, "must be an integer");
    return value->get<qint64>();
}

std::optional<bool> JsonFields::optionalBoolean(const char* key) const
{
    const ordered_json* value = raw(key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        fail(key, "must be true or false");
    return value->get<bool>();
}

std::optional<DateTime> JsonFields::optionalDateTime(const char* key) const
{
    const std::optional<QString> text = optionalText(key);
    if (!text)
        return std::nullopt;
    const std::optional<DateTime> time = DateTime::parseIso(*text);
    if (!time)
        fail(key, "is not an ISO 8601 date-time");
    return time;
}

// Uses raw and not optionalText, which would throw on a number.
std::optional<DateTime> JsonFields::lenientDateTime(const char* key) const
{
    const ordered_json* value = raw(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return DateTime::parseIso(fromUtf8(value->get_ref<const std::string&>()));
}

std::optional<QStringList> JsonFields::optionalTextList(const char* key) const
{
    const ordered_json* value = raw(key);
    if (!value)
        return std::nullopt;
    if (!value->is_array())
        fail(key, "must be an array of texts");
    QStringList texts;
    // One element that is not text, null included, rejects the whole list. An empty array gives an
    // empty list, which differs from an absent one.
    for (const ordered_json& element : *value) {
        if (!element.is_string())
            fail(key, "must be an array of texts");
        texts.append(fromUtf8(element.get_ref<const std::string&>()));
    }
    return texts;
}

ordered_json JsonFields::of(const DateTime& time)
{
    return utf8(time.toIso8601String());
}

} // namespace orvane::core
