/*
 * Describes the record types that have a box and turns stored values into JSON. A table built once
 * holds, for each type, its box name and functions that test, convert and read its records, so
 * callers can work from a box name or a StoreValue without knowing the C++ type. toJson walks
 * nested lists and maps recursively, looks records up in the table and masks their secrets unless
 * told to reveal them.
 */
#include "core/model/record_catalogue.h"

#include "core/model/active_status_model.h"
#include "core/model/certificate_model.h"
#include "core/model/command_group_model.h"
#include "core/model/command_model.h"
#include "core/model/config_item.h"
#include "core/model/config_option.h"
#include "core/model/forward_model.h"
#include "core/model/group_model.h"
#include "core/model/highlight_model.h"
#include "core/model/host_model.h"
#include "core/model/json_fields.h"
#include "core/model/note_group_model.h"
#include "core/model/note_model.h"
#include "core/model/record_json.h"
#include "core/model/user_model.h"

#include <cmath>

namespace orvane::core {

using nlohmann::ordered_json;

namespace {

// Captures T in plain functions, so that kinds of different types fit in one list. toJson and
// secretKeys dereference the cast without a test: call them only on a value for which holds is
// true.
template <class T>
RecordKind kind(const char* boxName)
{
    RecordKind k;
    k.typeName = QString::fromLatin1(T::typeName);
    k.boxName = QString::fromLatin1(boxName);
    k.holds = [](const StoreValue& value) { return value.as<T>() != nullptr; };
    k.toJson = [](const StoreValue& value) { return value.as<T>()->toJson(); };
    k.secretKeys = [](const StoreValue& value) { return RecordJson::secretKeys(*value.as<T>()); };
    k.fromJson = [](const ordered_json& json, QString* key) {
        T record = T::fromJson(json);
        // The key must be read before the record is moved away below; callers that do not need it
        // pass null.
        if (key)
            *key = record.storeKey();
        return StoreValue::record(std::move(record));
    };
    return k;
}

// Replaces only text that is not empty, so the output still shows whether a secret is set. Keys
// the object lacks are skipped, not added.
void mask(ordered_json& json, const QStringList& keys)
{
    for (const QString& key : keys) {
        auto it = json.find(key.toStdString());
        if (it != json.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            *it = RecordCatalogue::maskedSecret;
    }
}

// Gives nullptr for plain values and for a ConfigOption, which has no entry in the table.
const RecordKind* kindOf(const StoreValue& value)
{
    for (const RecordKind& k : RecordCatalogue::kinds()) {
        if (k.holds(value))
            return &k;
    }
    return nullptr;
}

// QString has no conversion to JSON of its own, so texts go through UTF-8; numbers and truth
// values are added directly.
template <class List>
ordered_json array(const List& list)
{
    ordered_json out = ordered_json::array();
    for (const auto& element : list) {
        if constexpr (std::is_same_v<std::decay_t<decltype(element)>, QString>)
            out.push_back(JsonFields::utf8(element));
        else
            out.push_back(element);
    }
    return out;
}

// JSON has no form for NaN or infinity; they become null.
ordered_json real(double value)
{
    return std::isfinite(value) ? ordered_json(value) : ordered_json();
}

} // namespace

// Built on the first call and constant afterwards, so pointers to its entries stay good while the
// program runs.
const QList<RecordKind>& RecordCatalogue::kinds()
{
    static const QList<RecordKind> all = {
        kind<HostModel>("hosts"),
        kind<GroupModel>("groups"),
        kind<CertificateModel>("certificates"),
        kind<UserModel>("user"),
        kind<CommandModel>("commands"),
        kind<ConfigItem>("configs"),
        kind<CommandGroupModel>("commandGroups"),
        kind<ActiveStatusModel>("activeStatus"),
        kind<HighlightModel>("highlights"),
        kind<NoteModel>("notes"),
        kind<NoteGroupModel>("note_groups"),
        kind<ForwardModel>("forwards"),
    };
    return all;
}

// Ignores case: "NOTE_GROUPS" finds note_groups. An unknown name gives nullptr.
const RecordKind* RecordCatalogue::forBox(const QString& boxName)
{
    for (const RecordKind& k : kinds()) {
        if (k.boxName.compare(boxName, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

ordered_json RecordCatalogue::toJson(const StoreValue& value, bool revealSecrets)
{
    using Kind = StoreValue::Kind;
    switch (value.kind()) {
    case Kind::Null: return ordered_json();
    case Kind::Integer: return *value.as<qint64>();
    case Kind::Real: return real(*value.as<double>());
    case Kind::Bool: return *value.as<bool>();
    case Kind::Text: return JsonFields::utf8(*value.as<QString>());
    case Kind::Bytes: {
        ordered_json out = ordered_json::array();
        // char may be signed; without the cast to quint8 the byte 0xFF would come out as -1
        // instead of 255.
        for (char byte : *value.as<QByteArray>())
            out.push_back(int(quint8(byte)));
        return out;
    }
    case Kind::IntegerList: return array(*value.as<QList<qint64>>());
    case Kind::RealList: {
        ordered_json out = ordered_json::array();
        for (double d : *value.as<QList<double>>())
            out.push_back(real(d));
        return out;
    }
    case Kind::BoolList: return array(*value.as<QList<bool>>());
    case Kind::TextList: return array(*value.as<QStringList>());
    case Kind::List: {
        ordered_json out = ordered_json::array();
        for (const StoreValue& element : *value.as<StoreList>())
            out.push_back(toJson(element, revealSecrets));
        return out;
    }
    case Kind::Map: {
        const StoreMap& map = *value.as<StoreMap>();
        // Object keys must be text, so one key of another kind turns the whole map into an array
        // of pairs: 1 mapped to "a" gives [[1,"a"]]. An empty map passes the test and becomes an
        // empty object.
        const bool textKeys = std::all_of(map.begin(), map.end(),
                                          [](const StoreMapEntry& e) { return e.key.as<QString>() != nullptr; });
        ordered_json out = textKeys ? ordered_json::object() : ordered_json::array();
        for (const StoreMapEntry& entry : map) {
            if (textKeys)
                out[JsonFields::utf8(*entry.key.as<QString>())] = toJson(entry.value, revealSecrets);
            else
                out.push_back(ordered_json::array({toJson(entry.key, revealSecrets), toJson(entry.value, revealSecrets)}));
        }
        return out;
    }
    case Kind::DateTime: return JsonFields::of(*value.as<DateTime>());
    case Kind::Record: {
        // Must come before the lookup, which would not find an option and would give null.
        if (const ConfigOption* option = value.as<ConfigOption>())
            return option->toJson();
        const RecordKind* k = kindOf(value);
        if (!k)
            return ordered_json();
        ordered_json json = k->toJson(value);
        // The keys are asked for by value, not by type, because a ConfigItem is secret only under
        // one name. Masking changes the JSON copy; the stored record keeps its text.
        if (!revealSecrets)
            mask(json, k->secretKeys(value));
        return json;
    }
    }
    return ordered_json();
}

} // namespace orvane::core
