/*
 * Pins the frame layout byte for byte and how damage to it is reported. Entries encoded through
 * the fixture's frame() are compared with hand-written hex plus a computed checksum, then decoded
 * back to the same key and value. Forged bytes cover the failures: scan() walks a run of frames by
 * length and checksum without a decoder, while decode() goes on to interpret key and value, so a
 * frame can satisfy the checksum and still be refused.
 */
#include "store_fixture.h"

#include "core/storage/value_decoder.h"

#include <QtEndian>

using namespace orvane;
using core::FrameCodec;
using core::StoreKey;
using core::StoreValue;

namespace {

QByteArray hex(const char* text)
{
    // Spaces in the literals just separate the fields for the reader; they are gone before the hex
    // is parsed.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

class FrameCodecTest : public test::StoreFixture {
protected:
    std::optional<core::Frame> decodeFrame(const QByteArray& bytes, QString* error)
    {
        const core::ValueDecoder decoder(m_adapters, m_secrets.get());
        return FrameCodec::decode(bytes, decoder, error, nullptr);
    }
};

} // namespace

TEST_F(FrameCodecTest, TheChecksumIsZlibsCrc32)
{
    EXPECT_EQ(FrameCodec::checksum("123456789"), 0xCBF43926u);
}

TEST_F(FrameCodecTest, FramesAreLengthKeyValueAndChecksum)
{
    struct Case {
        const char* what;
        StoreKey key;
        std::optional<StoreValue> value;
        const char* bodyWithoutChecksum;
    };
    // The leading length counts the whole frame, itself and the checksum included. For "k" with
    // true that is 4 + 1 (kind) + 1 (key length) + 1 + 2 (value) + 4 = 13, or 0d. A null value
    // still writes its tag 00, whereas a deletion writes nothing after the key.
    const Case cases[] = {
        {"text key with a value", StoreKey("k"), StoreValue(true), "0d000000 01 01 6b 03 01"},
        {"integer key", StoreKey::integer(7), StoreValue(), "0e000000 00 07000000 00"},
        {"deletion: the key followed by the checksum", StoreKey("ab"), std::nullopt, "0c000000 01 02 6162"},
        {"empty text key", StoreKey(""), StoreValue(1), "13000000 01 00 01 000000000000f03f"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = frame(c.key, c.value ? &*c.value : nullptr);
        const QByteArray body = hex(c.bodyWithoutChecksum);
        // The checksum covers the length field as well as key and value. Comparing as hex makes a
        // mismatch readable.
        EXPECT_EQ(bytes.toHex(' '), (body + le32(FrameCodec::checksum(body))).toHex(' ')) << c.what;
        QString error;
        const std::optional<core::Frame> back = decodeFrame(bytes, &error);
        ASSERT_TRUE(back) << c.what << ": " << error.toStdString();
        EXPECT_EQ(back->key, c.key);
        EXPECT_EQ(back->value, c.value);
    }
}

// The limit counts encoded bytes, not characters, because the key length is stored in one byte:
// 128 two-byte characters are already too many.
TEST_F(FrameCodecTest, TextKeysAreLimitedTo255Utf8Bytes)
{
    const core::ValueEncoder encoder(m_adapters, m_secrets.get());
    QString error;
    const StoreValue one(1);
    EXPECT_TRUE(FrameCodec::encode(QString(255, QLatin1Char('k')), &one, encoder, &error));
    EXPECT_FALSE(FrameCodec::encode(QString(128, QChar(0x00e9)), &one, encoder, &error)); // 256 bytes
    EXPECT_TRUE(error.contains(QStringLiteral("255"))) << error.toStdString();
}

TEST_F(FrameCodecTest, WalkingStopsAtTheFirstBrokenFrame)
{
    const QByteArray good = frame(StoreKey("a"), StoreValue(1));
    QByteArray badChecksum = frame(StoreKey("b"), StoreValue(2));
    // Flipping one bit of the stored checksum leaves length, key and value intact, so nothing but
    // the comparison can fail.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() ^ 0x01);
    // Length 7 is refused before its checksum is even looked at.
    const QByteArray lengthSeven = le32(7) + QByteArray("abc");
    struct Case {
        const char* what;
        QByteArray tail;
        const char* reason;
    };
    // In the length 7 case an intact frame follows the broken one and must not be counted: the
    // walk does not look for a new start after damage. Each valid frame here is 20 bytes, so
    // validEnd stays at 40.
    const Case cases[] = {
        {"checksum mismatch", badChecksum, "checksum mismatch"},
        {"length 7", lengthSeven + good, "below 8"},
        {"length beyond the end", good.left(good.size() - 1), "only"},
        {"fewer than 4 bytes", QByteArray("\x10\x00", 2), "stray bytes"},
        {"length 0", QByteArray(8, '\0'), "below 8"},
    };
    for (const Case& c : cases) {
        const QByteArray file = good + good + c.tail;
        const FrameCodec::Scan scan = FrameCodec::scan(file);
        EXPECT_EQ(scan.frames.size(), 2u) << c.what;
        EXPECT_EQ(scan.validEnd, 2 * good.size()) << c.what;
        EXPECT_TRUE(scan.stopReason.contains(QLatin1String(c.reason))) << c.what << ": " << scan.stopReason.toStdString();
    }
    const FrameCodec::Scan whole = FrameCodec::scan(good + good);
    EXPECT_EQ(whole.validEnd, 2 * good.size());
    EXPECT_TRUE(whole.stopReason.isEmpty());
}

TEST_F(FrameCodecTest, AnIntactFrameWithAnUndecodableKeyFails)
{
    // The 8 added bytes are the length field and the checksum, so a 2-byte body gives length 10.
    // The length has to be in place before the checksum is computed over it.
    auto framed = [](const QByteArray& body) {
        QByteArray bytes = le32(quint32(body.size() + 8)) + body;
        return bytes + le32(FrameCodec::checksum(bytes));
    };
    struct Case {
        const char* what;
        QByteArray body;
        const char* reason;
    };
    // The second body announces 9 key bytes but holds 2, and the third has 2 of the 4 bytes of an
    // integer key.
    const Case cases[] = {
        {"unknown key kind", hex("02 00"), "unknown key kind 2"},
        {"text key longer than the frame", hex("01 09 6162"), "inside its key"},
        {"integer key cut short", hex("00 0100"), "inside its key"},
        {"key not UTF-8", hex("01 01 ff"), "not valid UTF-8"},
        {"value not decodable", hex("01 01 6b 0c"), "unknown value tag 12"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(decodeFrame(framed(c.body), &error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.what << ": " << error.toStdString();
    }
}
