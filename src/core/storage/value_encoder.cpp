/*
 * Writes a StoreValue as a tag byte followed by its payload, in the form ValueDecoder reads. The
 * kind of the value picks the tag; lists and maps go through writeList, which calls back into
 * write for nested values, and writeRecord has the adapter split a record into numbered fields
 * that are written the same way. A nested value can fail after its container's tag and count have
 * gone out, so the output of a failed call may hold an incomplete value.
 */
#include "core/storage/value_encoder.h"

#include "core/storage/adapter_registry.h"
#include "core/storage/field_writer.h"
#include "core/storage/value_tag.h"

#include <algorithm>
#include <limits>

namespace orvane::core {

namespace {

// Counts and byte lengths are stored in 32 bits. A larger one is refused, since the cast would cut
// it: 4294967296 would be written as 0.
bool fitsCount(qsizetype n, QString* error)
{
    if (quint64(n) <= std::numeric_limits<quint32>::max())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write a text or list of %1 elements").arg(n);
    return false;
}

void writeTag(ByteWriter& out, ValueTag tag) { out.writeU8(quint8(tag)); }

bool writeUtf8(ByteWriter& out, const QString& text, QString* error)
{
    const QByteArray bytes = text.toUtf8();
    if (!fitsCount(bytes.size(), error))
        return false;
    // The length counts UTF-8 bytes, not characters: "é" is stored as length 2 and two bytes.
    out.writeU32(quint32(bytes.size()));
    out.writeBytes(bytes);
    return true;
}

template <class List, class WriteOne>
bool writeList(ByteWriter& out, ValueTag tag, const List& list, QString* error, WriteOne writeOne)
{
    // Checked before the tag is written, so a list that is too long adds nothing to the output.
    if (!fitsCount(qsizetype(list.size()), error))
        return false;
    writeTag(out, tag);
    out.writeU32(quint32(list.size()));
    for (const auto& element : list) {
        if (!writeOne(element))
            return false;
    }
    return true;
}

} // namespace

bool ValueEncoder::write(ByteWriter& out, const StoreValue& value, QString* error) const
{
    using Kind = StoreValue::Kind;
    // The kind is the index of the held variant alternative, so the as call in the matching case
    // never gives nullptr.
    switch (value.kind()) {
    case Kind::Null:
        writeTag(out, ValueTag::Null);
        return true;
    case Kind::Integer:
        writeTag(out, ValueTag::Integer);
        // A double holds each integer up to 2^53 in magnitude exactly; larger ones are rounded to
        // the nearest double.
        out.writeDouble(double(*value.as<qint64>()));
        return true;
    case Kind::Real:
        writeTag(out, ValueTag::Real);
        out.writeDouble(*value.as<double>());
        return true;
    case Kind::Bool:
        writeTag(out, ValueTag::Bool);
        out.writeU8(*value.as<bool>() ? 1 : 0);
        return true;
    case Kind::Text:
        writeTag(out, ValueTag::Text);
        return writeUtf8(out, *value.as<QString>(), error);
    case Kind::Bytes: {
        const QByteArray& bytes = *value.as<QByteArray>();
        if (!fitsCount(bytes.size(), error))
            return false;
        writeTag(out, ValueTag::Bytes);
        out.writeU32(quint32(bytes.size()));
        out.writeBytes(bytes);
        return true;
    }
    case Kind::IntegerList:
        return writeList(out, ValueTag::IntegerList, *value.as<QList<qint64>>(), error,
                         [&](qint64 v) { out.writeDouble(double(v)); return true; });
    case Kind::RealList:
        return writeList(out, ValueTag::RealList, *value.as<QList<double>>(), error,
                         [&](double v) { out.writeDouble(v); return true; });
    case Kind::BoolList:
        return writeList(out, ValueTag::BoolList, *value.as<QList<bool>>(), error,
                         [&](bool v) { out.writeU8(v ? 1 : 0); return true; });
    case Kind::TextList:
        return writeList(out, ValueTag::TextList, *value.as<QStringList>(), error,
                         [&](const QString& v) { return writeUtf8(out, v, error); });
    case Kind::List:
        return writeList(out, ValueTag::List, *value.as<StoreList>(), error,
                         [&](const StoreValue& v) { return write(out, v, error); });
    case Kind::Map:
        return writeList(out, ValueTag::Map, *value.as<StoreMap>(), error,
                         [&](const StoreMapEntry& e) {
                             // The count covers pairs, not values: a map of 2 entries has count 2
                             // followed by 4 tagged values, each key directly before its value.
                             return write(out, e.key, error) && write(out, e.value, error);
                         });
    case Kind::DateTime: {
        const DateTime& time = *value.as<DateTime>();
        // The tag with the UTC flag is used for local times too, with flag 0; the tag without a
        // flag is only read, not written.
        writeTag(out, ValueTag::DateTime);
        out.writeDouble(double(time.millisecondsSinceEpoch()));
        out.writeU8(time.isUtc() ? 1 : 0);
        return true;
    }
    case Kind::Record:
        return writeRecord(out, *value.as<StoreRecord>(), error);
    }
    return false;
}

bool ValueEncoder::writeRecord(ByteWriter& out, const StoreRecord& record, QString* error) const
{
    const RecordAdapter* adapter = m_adapters.forType(record.type());
    if (!adapter) {
        if (error)
            *error = QStringLiteral("Cannot write, unknown type: %1. Did you forget to register an adapter?")
                         .arg(readableTypeName(record.type()));
        return false;
    }
    FieldWriter fields(m_secrets);
    adapter->write(record, fields);
    // Tested before the first byte goes out, so a record whose fields failed leaves the output
    // unchanged.
    if (fields.failed()) {
        if (error)
            *error = fields.error();
        return false;
    }
    std::vector<std::pair<quint8, StoreValue>> sorted = fields.fields();
    // Fields go out by increasing number whatever order the adapter used: 2, 0, 1 is written as 0,
    // 1, 2. The stable sort keeps equal numbers in the adapter's order, and the decoder then takes
    // the last of them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The field count is stored in a single byte.
    if (sorted.size() > 255) {
        if (error)
            *error = QStringLiteral("%1 has more than 255 fields").arg(adapter->typeName);
        return false;
    }
    out.writeU8(quint8(int(ValueTag::FirstRecord) + adapter->typeId));
    out.writeU8(quint8(sorted.size()));
    for (const auto& [number, fieldValue] : sorted) {
        out.writeU8(number);
        if (!write(out, fieldValue, error))
            return false;
    }
    return true;
}

} // namespace orvane::core
