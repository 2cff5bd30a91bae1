/*
 * Pins the tagged value encoding in both directions. Encoder output is compared with hand-written
 * bytes and then read back; input the encoder would not produce is forged to check truncation,
 * clamping and each refusal with its reason. The codec works through the fixture's m_adapters,
 * which maps record types to type ids, so the last tests cover a type missing from that registry
 * and attempts to claim an id twice.
 */
#include "store_fixture.h"

#include "core/model/record_samples.h"
#include "core/storage/value_decoder.h"

#include <cmath>
#include <limits>

using namespace orvane;
using core::StoreValue;

namespace {

class ValueCodecTest : public test::StoreFixture {
protected:
    std::optional<StoreValue> decode(const QByteArray& bytes, QString* error = nullptr)
    {
        const core::ValueDecoder decoder(m_adapters, m_secrets.get());
        core::ByteReader in(bytes);
        QString ignored;
        // The decoder is given a place for its message even when the caller does not ask for one.
        return decoder.read(in, error ? error : &ignored, nullptr);
    }
};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A record type that no adapter in the registry covers, used to provoke the encoder's error.
struct Unregistered {
    int n = 0;
    bool operator==(const Unregistered&) const = default;
};

// Claims type id 0, which HostModel already holds. Its read and write can stay empty because the
// registration is refused before either is needed.
struct OtherAdapter {
    using Record = Unregistered;
    static constexpr quint8 typeId = 0;
    static constexpr const char* typeName = "Unregistered";
    static void write(const Unregistered&, core::FieldWriter&) {}
    static Unregistered read(core::FieldReader&) { return {}; }
};

} // namespace

TEST_F(ValueCodecTest, EachKindIsWrittenWithItsTagAndPayloadByteForByte)
{
    struct Case {
        const char* what;
        StoreValue value;
        const char* bytes;
    };
    // Integers and reals share the 8-byte little-endian double and differ by tag: 1 is 01 and 0.5
    // is 02. Lists of one kind store a 4-byte count and untagged elements, while a list of any and
    // a map tag each element, map keys included. Date-times hold milliseconds as a double plus a
    // zone flag. In the last case -1500 microseconds is -1.5 ms, which goes down to -2; dropping
    // the fraction would give -1.
    const Case cases[] = {
        {"null", StoreValue(), "00"},
        {"integer as a double", StoreValue(1), "01 000000000000f03f"},
        {"negative integer", StoreValue(qint64(-2)), "01 00000000000000c0"},
        {"real", StoreValue(0.5), "02 000000000000e03f"},
        {"true", StoreValue(true), "03 01"},
        {"false", StoreValue(false), "03 00"},
        {"text as UTF-8", StoreValue(QStringLiteral("hé")), "04 03000000 68c3a9"},
        {"byte list", StoreValue(QByteArray("\x01\x02", 2)), "05 02000000 0102"},
        {"integer list", StoreValue(QList<qint64>{1}), "06 01000000 000000000000f03f"},
        {"real list", StoreValue(QList<double>{0.5, 2}), "07 02000000 000000000000e03f 0000000000000040"},
        {"truth list", StoreValue(QList<bool>{true, false}), "08 02000000 01 00"},
        {"text list", StoreValue(QStringList{QStringLiteral("a"), QString()}), "09 02000000 01000000 61 00000000"},
        {"list of any", StoreValue(core::StoreList{StoreValue(), QStringLiteral("x")}), "0a 02000000 00 04 01000000 78"},
        {"map", StoreValue(core::StoreMap{{QStringLiteral("a"), 1}}), "0b 01000000 04 01000000 61 01 000000000000f03f"},
        {"UTC date-time", StoreValue(core::DateTime::fromMillisecondsSinceEpoch(1000, true)), "12 0000000000408f40 01"},
        {"local date-time", StoreValue(core::DateTime::fromMillisecondsSinceEpoch(1000, false)), "12 0000000000408f40 00"},
        {"date-time before the epoch, sub-millisecond part rounded down",
         StoreValue(core::DateTime::fromMicrosecondsSinceEpoch(-1500, true)), "12 00000000000000c0 01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoded(c.value).toHex(' '), hex(c.bytes).toHex(' ')) << c.what;
    }
}

TEST_F(ValueCodecTest, WhatIsWrittenReadsBackEqual)
{
    // The large negative integer is -2^53, the edge of the range in which a double holds each
    // integer exactly. The map mixes an integer key with a text key, and the records pass through
    // their adapters in both directions.
    const StoreValue values[] = {
        StoreValue(),
        StoreValue(qint64(-9007199254740992)),
        StoreValue(-0.25),
        StoreValue(QStringLiteral("😀 中文")),
        StoreValue(QByteArray()),
        StoreValue(QList<qint64>{1, -2, 3}),
        StoreValue(QList<bool>{false}),
        StoreValue(QStringList{QStringLiteral("x"), QStringLiteral("ÿ")}),
        StoreValue(core::StoreList{1, QStringLiteral("a"), core::StoreList{true}}),
        StoreValue(core::StoreMap{{1, QStringLiteral("one")}, {QStringLiteral("n"), StoreValue()}}),
        StoreValue(core::DateTime::fromMillisecondsSinceEpoch(1714571110123, true)),
        StoreValue::record(test::sampleHost()),
        StoreValue::record(test::sampleOptionSetting()),
    };
    for (const StoreValue& value : values) {
        QString error;
        const std::optional<StoreValue> back = decode(encoded(value), &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(*back, value) << encoded(value).toHex().constData();
    }
}

TEST_F(ValueCodecTest, StoredIntegersAreDoublesTruncatedAndClamped)
{
    struct Case {
        double stored;
        qint64 read;
    };
    // Fractions are cut toward zero, so -2.9 gives -2 and not -3. Values beyond the qint64 range
    // are clamped, since converting them directly would be undefined behaviour in C++. The last
    // literal is 2^53 + 1, which no double can hold; it is already 9007199254740992 before it is
    // stored.
    const Case cases[] = {
        {2.9, 2}, {-2.9, -2}, {1e300, std::numeric_limits<qint64>::max()},
        {-1e300, std::numeric_limits<qint64>::min()}, {9007199254740993.0, 9007199254740992},
    };
    for (const Case& c : cases) {
        core::ByteWriter out;
        // The integer tag is written by hand because encoding 2.9 as a StoreValue would choose the
        // tag for reals.
        out.writeU8(1);
        out.writeDouble(c.stored);
        const std::optional<StoreValue> value = decode(out.buffer());
        ASSERT_TRUE(value) << c.stored;
        EXPECT_EQ(*value->as<qint64>(), c.read) << c.stored;
    }
}

TEST_F(ValueCodecTest, ADateTimeWithoutZoneReadsAsLocalTime)
{
    // Tag 10 (16 in decimal) carries the same double as tag 12 but no zone byte, so the reader has
    // to assume local time.
    const std::optional<StoreValue> value = decode(hex("10 0000000000408f40"));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value->as<core::DateTime>(), core::DateTime::fromMillisecondsSinceEpoch(1000, false));
}

TEST_F(ValueCodecTest, UndecodableValuesFailWithAReasonAndNeverReadPastTheirBytes)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    // Each round adds a list holding one element, and the final 00 is a null inside the innermost
    // list. The 100 levels are otherwise well formed, so nothing but the depth limit can refuse
    // them.
    QByteArray deep;
    for (int i = 0; i < 100; ++i)
        deep += hex("0a 01000000");
    deep += hex("00");
    // Record tags start at 32, so 25 (37) means type id 5 and ff (255) means 223. The list count
    // ffffffff promises 4294967295 elements with one byte left. The three UTF-8 cases are an
    // overlong NUL, the surrogate U+D800 and U+110000. The out-of-range date-time is infinity. The
    // last record announces 16 fields but ends after the first field number.
    const Case cases[] = {
        {"reserved tag 12", hex("0c"), "unknown value tag 12"},
        {"unused tag 13", hex("0d"), "unknown value tag 13"},
        {"big integer", hex("11 00"), "unknown value tag 17"},
        {"unregistered type id 5", hex("25 00"), "unknown record type id 5"},
        {"type id beyond the registered ones", hex("ff 00"), "unknown record type id 223"},
        {"empty input", QByteArray(), "ends early"},
        {"integer cut short", hex("01 0000"), "ends early"},
        {"integer that is NaN", hex("01 000000000000f87f"), "not a finite number"},
        {"text longer than the bytes left", hex("04 05000000 6162"), "ends early"},
        {"overlong UTF-8", hex("04 02000000 c080"), "not valid UTF-8"},
        {"UTF-8 surrogate", hex("04 03000000 eda080"), "not valid UTF-8"},
        {"UTF-8 above U+10FFFF", hex("04 04000000 f4908080"), "not valid UTF-8"},
        {"list count far beyond the bytes", hex("0a ffffffff 00"), "ends early"},
        {"integer list count beyond the bytes", hex("06 02000000 000000000000f03f"), "ends early"},
        {"map without its value", hex("0b 01000000 00"), "ends early"},
        {"date-time out of range", hex("12 000000000000f07f 01"), "out of range"},
        {"date-time without its zone flag", hex("12 0000000000408f40"), "ends early"},
        {"nesting deeper than the limit", deep, "nested more than"},
        {"record cut inside its fields", hex("20 10 00"), "ends early"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(decode(c.bytes, &error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.what << ": " << error.toStdString();
    }
}

TEST_F(ValueCodecTest, ARecordTypeWithoutAnAdapterCannotBeWritten)
{
    const core::ValueEncoder encoder(m_adapters, m_secrets.get());
    core::ByteWriter out;
    QString error;
    EXPECT_FALSE(encoder.write(out, StoreValue::record(Unregistered{1}), &error));
    // The message is checked in three parts, so the type's name may carry extra decoration around
    // "Unregistered".
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write, unknown type: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Unregistered"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral(". Did you forget to register an adapter?"))) << error.toStdString();
}

TEST_F(ValueCodecTest, RegistryRefusesATakenTypeIdOrASecondIdForOneType)
{
    QString error;
    // The refusal must name the type that already holds the id, so the message points to the
    // conflict.
    EXPECT_FALSE(m_adapters.add<OtherAdapter>(&error)); // HostModel's type id
    EXPECT_TRUE(error.contains(QStringLiteral("HostModel"))) << error.toStdString();
    // Registering the program's adapters again changes nothing.
    core::registerRecordAdapters(m_adapters);
    // The refused adapter has not replaced the first holder of id 0. An id that nobody registered
    // gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(m_adapters.forTypeId(0)->typeName, QStringLiteral("HostModel"));
    EXPECT_EQ(m_adapters.forTypeId(5), nullptr);
}
