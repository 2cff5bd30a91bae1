/*
 * Turns the bytes of one tagged value back into a StoreValue by recursive descent. The public read
 * starts at depth 0; the private one takes a tag byte and then the payload which that tag calls
 * for, calling itself for list elements and for map keys and values. Record tags lead to
 * readRecord, which gathers numbered fields through the same read and lets the registered adapter
 * build the record from them. A failure at any level gives up the whole outer value, so no partly
 * read list, map or record is returned.
 */
#include "core/storage/value_decoder.h"

#include "core/storage/adapter_registry.h"
#include "core/storage/field_reader.h"
#include "core/storage/value_tag.h"

#include <cmath>
#include <limits>
#include <map>

namespace orvane::core {

namespace {

// Date-times are limited to ±100,000,000 days around the epoch.
constexpr double maxEpochMilliseconds = 8.64e15;

// Sets the message only when the string is still empty, so the first cause survives while the
// outer levels unwind. Callers must therefore pass in an empty string, or its old text stays in
// place of the new error.
std::optional<StoreValue> failure(QString* error, const QString& message)
{
    if (error && error->isEmpty())
        *error = message;
    return std::nullopt;
}

QString truncated() { return QStringLiteral("value ends early"); }

std::optional<DateTime> readDateTime(ByteReader& in, bool withUtcFlag, QString* error)
{
    const std::optional<double> millis = in.readDouble();
    if (!millis) {
        failure(error, truncated());
        return std::nullopt;
    }
    // Must come before the cast below: converting NaN, an infinity or a double beyond the range of
    // qint64 to an integer is undefined behaviour in C++.
    if (!std::isfinite(*millis) || std::fabs(*millis) > maxEpochMilliseconds) {
        failure(error, QStringLiteral("date-time out of range"));
        return std::nullopt;
    }
    bool utc = false;
    if (withUtcFlag) {
        const std::optional<quint8> flag = in.readU8();
        if (!flag) {
            failure(error, truncated());
            return std::nullopt;
        }
        utc = *flag != 0;
    }
    // Rounding down goes toward the past on both sides of the epoch: -0.5 becomes -1, where a
    // plain cast would give 0.
    return DateTime::fromMillisecondsSinceEpoch(qint64(std::floor(*millis)), utc);
}

// Reads a u32 element count and checks that `count` elements of at least
// `minElementSize` bytes each can still follow.
std::optional<quint32> readCount(ByteReader& in, quint64 minElementSize, QString* error)
{
    const std::optional<quint32> count = in.readU32();
    // Multiplied in 64 bits so that the product cannot wrap: 536870912 elements of 8 bytes need
    // 4294967296 bytes, which would be 0 in 32 bits and pass. Callers rely on this check when they
    // reserve memory or read fixed-size elements without testing each read.
    if (!count || quint64(*count) * minElementSize > quint64(in.remaining())) {
        failure(error, truncated());
        return std::nullopt;
    }
    return count;
}

} // namespace

std::optional<qint64> ValueDecoder::doubleToInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // 2^63 is exactly representable; anything at or beyond it clamps.
    constexpr double limit = 9223372036854775808.0;
    // The largest qint64, 2^63 - 1, has no double of its own and is rounded to 2^63 when stored as
    // one; clamping here turns it back into the same integer.
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

std::optional<StoreValue> ValueDecoder::read(ByteReader& in, QString* error, QStringList* warnings) const
{
    Context context{error, warnings};
    return read(in, context, 0);
}

std::optional<StoreValue> ValueDecoder::read(ByteReader& in, Context& context, int depth) const
{
    QString* const error = context.error;
    // The outermost value has depth 0, so depth 64 is still read and 65 is refused. Fields of a
    // record count as one level deeper, just as list elements do.
    if (depth > maxDepth)
        return failure(error, QStringLiteral("values nested more than %1 deep").arg(maxDepth));
    const std::optional<quint8> tagByte = in.readU8();
    if (!tagByte)
        return failure(error, truncated());
    const int tag = *tagByte;

    // Integers are stored as doubles, so a whole 8-byte double is read and then converted; a
    // missing number and a non-finite one give different errors.
    auto readInteger = [&]() -> std::optional<qint64> {
        const std::optional<double> d = in.readDouble();
        if (!d) {
            failure(error, truncated());
            return std::nullopt;
        }
        const std::optional<qint64> i = doubleToInteger(*d);
        if (!i)
            failure(error, QStringLiteral("integer value is not a finite number"));
        return i;
    };
    auto readText = [&]() -> std::optional<QString> {
        const std::optional<quint32> size = in.readU32();
        if (!size) {
            failure(error, truncated());
            return std::nullopt;
        }
        // Testing the length first separates the two errors: one that runs past the end is
        // reported as truncation, so nothing from readUtf8 below can be put down to bad UTF-8.
        if (*size > quint64(in.remaining())) {
            failure(error, truncated());
            return std::nullopt;
        }
        std::optional<QString> text = in.readUtf8(*size);
        if (!text)
            failure(error, QStringLiteral("text is not valid UTF-8"));
        return text;
    };

    switch (ValueTag(tag)) {
    case ValueTag::Null:
        return StoreValue();
    case ValueTag::Integer: {
        const std::optional<qint64> i = readInteger();
        return i ? std::optional<StoreValue>(*i) : std::nullopt;
    }
    case ValueTag::Real: {
        const std::optional<double> d = in.readDouble();
        return d ? std::optional<StoreValue>(*d) : failure(error, truncated());
    }
    case ValueTag::Bool: {
        const std::optional<quint8> b = in.readU8();
        return b ? std::optional<StoreValue>(*b != 0) : failure(error, truncated());
    }
    case ValueTag::Text: {
        const std::optional<QString> text = readText();
        return text ? std::optional<StoreValue>(*text) : std::nullopt;
    }
    case ValueTag::Bytes: {
        const std::optional<quint32> count = readCount(in, 1, error);
        if (!count)
            return std::nullopt;
        // readCount has shown that this many bytes remain, so the result is used without a test.
        return StoreValue(in.readBytes(*count)->toByteArray());
    }
    case ValueTag::IntegerList: {
        const std::optional<quint32> count = readCount(in, 8, error);
        if (!count)
            return std::nullopt;
        QList<qint64> list;
        // Bounded by the input: at 8 bytes per element, 80 remaining bytes allow a reservation of
        // at most 10 integers.
        list.reserve(*count);
        for (quint32 k = 0; k < *count; ++k) {
            const std::optional<qint64> i = readInteger();
            if (!i)
                return std::nullopt;
            list.append(*i);
        }
        return StoreValue(list);
    }
    case ValueTag::RealList: {
        const std::optional<quint32> count = readCount(in, 8, error);
        if (!count)
            return std::nullopt;
        QList<double> list;
        list.reserve(*count);
        // The count check covers all these 8-byte reads, and unlike in an integer list NaN and
        // infinities are accepted as they are.
        for (quint32 k = 0; k < *count; ++k)
            list.append(*in.readDouble());
        return StoreValue(list);
    }
    case ValueTag::BoolList: {
        const std::optional<quint32> count = readCount(in, 1, error);
        if (!count)
            return std::nullopt;
        QList<bool> list;
        list.reserve(*count);
        for (quint32 k = 0; k < *count; ++k)
            list.append(*in.readU8() != 0);
        return StoreValue(list);
    }
    case ValueTag::TextList: {
        // Even an empty text takes 4 bytes for its length, which makes 4 the smallest element
        // size.
        const std::optional<quint32> count = readCount(in, 4, error);
        if (!count)
            return std::nullopt;
        QStringList list; // grows as elements arrive: no allocation from the count alone
        for (quint32 k = 0; k < *count; ++k) {
            std::optional<QString> text = readText();
            if (!text)
                return std::nullopt;
            list.append(std::move(*text));
        }
        return StoreValue(list);
    }
    case ValueTag::List: {
        // The smallest element is a null, which is its tag byte alone. The check is thus only a
        // lower bound, and each nested read still does its own.
        const std::optional<quint32> count = readCount(in, 1, error);
        if (!count)
            return std::nullopt;
        StoreList list;
        for (quint32 k = 0; k < *count; ++k) {
            std::optional<StoreValue> element = read(in, context, depth + 1);
            if (!element)
                return std::nullopt;
            list.push_back(std::move(*element));
        }
        return StoreValue(std::move(list));
    }
    case ValueTag::Map: {
        // An entry is at least two tag bytes, one for the key and one for the value.
        const std::optional<quint32> count = readCount(in, 2, error);
        if (!count)
            return std::nullopt;
        StoreMap map;
        for (quint32 k = 0; k < *count; ++k) {
            std::optional<StoreValue> key = read(in, context, depth + 1);
            if (!key)
                return std::nullopt;
            std::optional<StoreValue> value = read(in, context, depth + 1);
            if (!value)
                return std::nullopt;
            // Entries keep the order of the file, and repeated keys are all kept because the map
            // is a plain vector.
            map.push_back({std::move(*key), std::move(*value)});
        }
        return StoreValue(std::move(map));
    }
    case ValueTag::LocalDateTime:
    case ValueTag::DateTime: {
        const std::optional<DateTime> time = readDateTime(in, tag == int(ValueTag::DateTime), error);
        return time ? std::optional<StoreValue>(*time) : std::nullopt;
    }
    default:
        break;
    }
    // The tag byte of a record carries the type id as its distance from FirstRecord, the reverse
    // of the sum made in ValueEncoder::writeRecord. A lower tag that no case took is unknown.
    if (tag >= int(ValueTag::FirstRecord))
        return readRecord(in, tag - int(ValueTag::FirstRecord), context, depth);
    return failure(error, QStringLiteral("unknown value tag %1").arg(tag));
}

std::optional<StoreValue> ValueDecoder::readRecord(ByteReader& in, int typeId, Context& context,
                                                   int depth) const
{
    const RecordAdapter* adapter = m_adapters.forTypeId(typeId);
    if (!adapter)
        return failure(context.error, QStringLiteral("unknown record type id %1").arg(typeId));
    const std::optional<quint8> count = in.readU8();
    if (!count)
        return failure(context.error, truncated());
    std::map<quint8, StoreValue> fields;
    for (int k = 0; k < *count; ++k) {
        const std::optional<quint8> number = in.readU8();
        if (!number)
            return failure(context.error, truncated());
        std::optional<StoreValue> value = read(in, context, depth + 1);
        if (!value)
            return std::nullopt;
        // A number that occurs twice keeps its last value: fields numbered 3, 1, 3 leave two
        // entries, with the third value under 3.
        fields[*number] = std::move(*value);
    }
    FieldReader reader(adapter->typeName, std::move(fields), m_secrets);
    std::optional<StoreRecord> record = adapter->read(reader);
    // An adapter may give nothing without the reader having noted an error; the general message
    // with the type name then stands in.
    if (!record)
        return failure(context.error, reader.ok() ? QStringLiteral("%1 cannot be read").arg(adapter->typeName)
                                                  : reader.error());
    // Passed on only after the record was built. Records nested in its fields were read earlier,
    // so their warnings come first.
    if (context.warnings)
        context.warnings->append(reader.warnings());
    return StoreValue(std::move(*record));
}

} // namespace orvane::core
