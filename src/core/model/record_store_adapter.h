/*
 * Moves records between their members and numbered store fields, using the same field tables as
 * the JSON form. Writing picks protected or plain storage for each stored field; reading looks the
 * field up by number, converts it and applies its rule for a missing one. Unlike the JSON side,
 * problems are recorded in the FieldReader and reading goes on, so a returned record means
 * something only once `ok()` has been checked. Both directions rely on walking the fields in
 * increasing number, because whether a field is secret can depend on members already read.
 */
#pragma once

#include "core/model/record_map.h"
#include "core/model/record_table.h"
#include "core/storage/field_reader.h"
#include "core/storage/field_writer.h"
#include "core/storage/store_value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <variant>

namespace orvane::core {

/// The store adapter of record type `R`, derived from its field table, in
/// the shape `RecordAdapter::of` takes: fields written in increasing field
/// number (absent optional values as null, secret texts protected) and read
/// back with each field's rule for a missing field.
///
/// Lists of records with a type id (ConfigOption) are stored as lists of
/// those records; lists of records without one (CodeParam) as lists of maps
/// (see RecordMap). Enums are stored as their number or its decimal text.
template <class R>
struct RecordStoreAdapter {
    using Record = R;
    static constexpr quint8 typeId = R::typeId;
    static constexpr const char* typeName = R::typeName;

    static void write(const R& record, FieldWriter& fields)
    {
        RecordTable<R>::forEachStored([&](const auto& field) {
            // RecordTable rejects stored numbers above 255 at compile time, so a 256 cannot
            // silently turn into field 0 here.
            const quint8 number = quint8(field.number);
            const auto& value = record.*field.member;
            if constexpr (isOptionalField<std::decay_t<decltype(value)>>) {
                // An absent value still takes up its field number, as a null. It skips
                // `writeValue`, so an absent secret is stored as a plain null and not as protected
                // text.
                if (value)
                    writeValue(fields, number, *value, field, record);
                else
                    fields.write(number, StoreValue());
            } else {
                writeValue(fields, number, value, field, record);
            }
        });
    }

    /// Check `fields.ok()` afterwards: a required field may be missing.
    static R read(FieldReader& fields)
    {
        R record;
        // A `secretIf` predicate is asked about this partly filled record, so the members it looks
        // at must have lower field numbers than the field it governs. If it tests field 3, it can
        // govern field 4 but not field 2, which would be judged by the default value of field 3
        // and might be read in the wrong form.
        RecordTable<R>::forEachStored([&](const auto& field) { readField(fields, field, record); });
        return record;
    }

private:
    template <class T, class Field>
    static void writeValue(FieldWriter& fields, quint8 number, const T& value, const Field& field, const R& record)
    {
        // Only text can be protected. For a variant the pointer is set just when it holds text, so
        // a truth value or an integer is stored in the clear even if the field counts as secret
        // for this record.
        const QString* text = nullptr;
        if constexpr (std::is_same_v<T, QString>)
            text = &value;
        else if constexpr (std::is_same_v<T, std::variant<QString, bool, qint64>>)
            text = std::get_if<QString>(&value);
        if (text && field.isSecret(record))
            fields.writeSecret(number, *text, field.key);
        else
            fields.write(number, storeValue(value, field.form));
    }

    template <class T>
    static StoreValue storeValue(const T& value, NumberForm form)
    {
        if constexpr (std::is_enum_v<T>) {
            if (form == NumberForm::decimalText)
                return StoreValue(QString::number(qint64(value)));
            return StoreValue(qint64(value));
        } else if constexpr (std::is_same_v<T, std::variant<QString, bool, qint64>>) {
            // The value is stored as the kind it holds, with no tag beside it; `readValue` finds
            // the alternative again from the stored kind.
            return std::visit([](const auto& v) { return StoreValue(v); }, value);
        } else if constexpr (isRecordList<T>) {
            using Element = typename T::value_type;
            StoreList list;
            for (const Element& element : value) {
                // Having a `typeId` decides the stored form of the elements. `readList` makes the
                // same test, so giving an existing element type a `typeId` changes what is written
                // and stops lists of maps stored earlier from being read.
                if constexpr (requires { Element::typeId; })
                    list.push_back(StoreValue::record(element));
                else
                    list.push_back(RecordMap<Element>::write(element));
            }
            return StoreValue(std::move(list));
        } else {
            return StoreValue(value);
        }
    }

    template <class Field>
    static void readField(FieldReader& fields, const Field& field, R& record)
    {
        using T = typename Field::Value;
        using Plain = typename FieldPlain<T>::Type;
        const quint8 number = quint8(field.number);
        std::optional<Plain> value;
        // The missing rules apply only when `raw` finds nothing. A field that is there but of the
        // wrong kind goes to `readValue`, which reports it, and gets no fallback. A port declared
        // with `jsonOr(22)` still fails here when missing, while `missingAs(22)` makes it 22.
        if (fields.raw(number))
            value = readValue<Plain>(fields, number, field, record);
        else if (field.store == WhenMissing::fail)
            fields.failMissing(number, field.key);
        else if (field.store == WhenMissing::fallback)
            value = fieldFallback<Plain>(field.fallback);

        T& member = record.*field.member;
        // After a failure a plain member keeps the value the record was constructed with, while an
        // optional one becomes absent. Neither shows that something went wrong; that is known only
        // to `fields`.
        if constexpr (isOptionalField<T>)
            member = std::move(value);
        else if (value)
            member = std::move(*value);
    }

    template <class T, class Field>
    static std::optional<T> readValue(FieldReader& fields, quint8 number, const Field& field, const R& record)
    {
        const char* key = field.key;
        if constexpr (std::is_same_v<T, QString>) {
            // The secret test has to give the same answer as it did in `writeValue`, or protected
            // text would be taken for plain text or the reverse.
            return field.isSecret(record) ? fields.optionalSecret(number, key) : fields.optionalText(number, key);
        } else if constexpr (std::is_same_v<T, qint64>) {
            return fields.optionalInteger(number, key);
        } else if constexpr (std::is_same_v<T, bool>) {
            return fields.optionalBool(number, key);
        } else if constexpr (std::is_same_v<T, DateTime>) {
            return fields.optionalDateTime(number, key);
        } else if constexpr (std::is_same_v<T, QStringList>) {
            return fields.optionalTextList(number, key);
        } else if constexpr (std::is_enum_v<T>) {
            if (field.form == NumberForm::number) {
                const std::optional<qint64> n = fields.optionalInteger(number, key);
                return n ? std::optional<T>(T(*n)) : std::nullopt;
            }
            const std::optional<QString> text = fields.optionalText(number, key);
            const std::optional<qint64> n = text ? decimalNumber(*text) : std::nullopt;
            // Only text that was read but is not a number is reported here: "2" gives the enum
            // value 2, "two" fails. The stored text is inserted by the last `arg` call, so a "%1"
            // inside it is not taken for a placeholder.
            if (text && !n)
                fields.fail(QStringLiteral("%1 field %2 (%3) holds \"%4\", not the decimal text of a number")
                                .arg(fields.recordName()).arg(number).arg(QLatin1String(key), *text));
            return n ? std::optional<T>(T(*n)) : std::nullopt;
        } else if constexpr (std::is_same_v<T, std::variant<QString, bool, qint64>>) {
            // `raw` can be dereferenced unchecked because `readField` calls this only after
            // finding the field; `readList` depends on the same.
            const StoreValue* stored = fields.raw(number);
            if (const QString* text = stored->as<QString>())
                return T(field.isSecret(record) ? fields.unprotectText(*text, key) : *text);
            if (const bool* flag = stored->as<bool>())
                return T(*flag);
            if (const qint64* integer = stored->as<qint64>())
                return T(*integer);
            fields.failWrongKind(number, key, "text, truth value or integer");
            return std::nullopt;
        } else {
            static_assert(isRecordList<T>, "no stored form for this kind of field");
            return readList<T>(fields, number, key);
        }
    }

    template <class T>
    static std::optional<T> readList(FieldReader& fields, quint8 number, const char* key)
    {
        using Element = typename T::value_type;
        constexpr bool registered = requires { Element::typeId; };
        const StoreList* list = fields.raw(number)->as<StoreList>();
        if (!list) {
            // The wording follows the form `storeValue` would have written, so the message names
            // what this list should contain.
            const std::string expected = registered ? std::string("list of ") + Element::typeName + " records"
                                                    : std::string("list of maps");
            fields.failWrongKind(number, key, expected.c_str());
            return std::nullopt;
        }
        T parsed;
        for (const StoreValue& stored : *list) {
            std::optional<Element> element;
            QString expected;
            if constexpr (registered) {
                // Elements with a type id are held in the list as records already, so this only
                // checks the type and copies, leaving the stored value untouched.
                if (const Element* record = stored.as<Element>())
                    element = *record;
                // Despite its name, this text describes what was found: it completes the sentence
                // "... holds ..." in the failure message below.
                expected = QStringLiteral("something other than %1 records").arg(QLatin1String(Element::typeName));
            } else {
                element = RecordMap<Element>::read(stored);
                expected = QStringLiteral("an element that is not a map of %1").arg(RecordMap<Element>::shape());
            }
            // The first bad element ends the list, so one damaged list yields one message. The
            // elements before it are still returned, and with the third of five bad the result has
            // two, which is why the length proves nothing until `ok()` is checked.
            if (!element) {
                fields.fail(QStringLiteral("%1 field %2 (%3) holds %4")
                                .arg(fields.recordName()).arg(number).arg(QLatin1String(key), expected));
                break;
            }
            parsed.append(std::move(*element));
        }
        return parsed;
    }
};

} // namespace orvane::core
