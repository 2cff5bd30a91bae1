// Headers and subpackets written by the encoder are read back by the parser
// whatever the split, damaged ones are reported and never handed on, and
// the cancel sequence is recognised.
#include "platform/zmodem/zmodem_crc.h"
#include "platform/zmodem/zmodem_encoder.h"
#include "platform/zmodem/zmodem_file_info.h"
#include "platform/zmodem/zmodem_parser.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRandomGenerator>

namespace orvane::platform::zmodem {
namespace {

// Keeps what the parser reports, in order, for comparison after the feed. Entry i of the ends
// belongs to entry i of the subpackets. The encoding of a header is not recorded.
struct Recorder : Parser::Listener {
    QList<Header> headers;
    QList<QByteArray> subpackets;
    QList<FrameEnd> ends;
    int badHeaders = 0;
    int badSubpackets = 0;
    int cancels = 0;
    void onHeader(const Header& h, HeaderEncoding) override { headers.append(h); }
    void onBadHeader() override { ++badHeaders; }
    void onSubpacket(QByteArrayView d, FrameEnd e) override
    {
        // The payload arrives as a view, so it is copied to stay valid after the callback returns.
        subpackets.append(d.toByteArray());
        ends.append(e);
    }
    void onBadSubpacket() override { ++badSubpackets; }
    void onCancel() override { ++cancels; }
};

// 266 bytes: each byte value once, then ten more. The six 0x18 at the end are longer than the run
// of five that cancels a session, so they survive a round trip only if the encoder escapes them.
QByteArray everyByte()
{
    QByteArray data;
    for (int i = 0; i < 256; ++i)
        data.append(char(i));
    // The CR-after-"@" rule and runs of ZDLE.
    data.append("@\r@\x8d\x18\x18\x18\x18\x18\x18", 10);
    return data;
}

// One hex header, then a data frame of three subpackets with different frame ends (266, 0 and 3000
// bytes), then an end-of-file header. Its position, 3266, is the sum of the payloads. The flag
// chooses between 16 and 32 bit CRCs for the binary parts; the hex header does not depend on it.
QByteArray sampleStream(bool crc32, bool escapeControls)
{
    Encoder encoder;
    encoder.setEscapeControls(escapeControls);
    QByteArray out = Encoder::hexHeader(Header::withFlags(FrameType::RInit, kCanFcs32 | kCanFullDuplex));
    encoder.appendBinaryHeader(out, Header::withPosition(FrameType::Data, 0x12345678), crc32);
    encoder.appendSubpacket(out, everyByte(), FrameEnd::CrcG, crc32);
    encoder.appendSubpacket(out, QByteArray(), FrameEnd::CrcQ, crc32);
    encoder.appendSubpacket(out, QByteArray(3000, '\x18'), FrameEnd::CrcE, crc32);
    encoder.appendBinaryHeader(out, Header::withPosition(FrameType::Eof, 3000 + 266), crc32);
    return out;
}

TEST(ZmodemCrc, MatchesTheKnownCheckValues)
{
    EXPECT_EQ(crc16("123456789", 9), 0x31C3);
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    // Continuing a CRC equals computing it in one go.
    EXPECT_EQ(crc16("56789", 5, crc16("1234", 4)), 0x31C3);
}

TEST(ZmodemFrames, RoundTripWhateverTheSplit)
{
    for (const bool crc32 : {false, true}) {
        for (const bool escapeControls : {false, true}) {
            const QByteArray stream = sampleStream(crc32, escapeControls);
            // The first 22 bytes are passed over because a ZMODEM hex header of this type ends
            // with a raw XON (0x11), which the loop would otherwise find.
            if (!escapeControls) {
                // Nothing the terminal or the pty would act on goes raw.
                for (char c : {'\x10', '\x11', '\x13'})
                    EXPECT_FALSE(stream.mid(22).contains(c)) << int(c);
            }
            // Step 1 puts a chunk border inside each escape pair, CRC and header, so the parser
            // has to keep its state between calls. Step 100000 is more than the whole stream and
            // feeds it in one go.
            for (const int step : {1, 2, 3, 7, 64, 100000}) {
                Recorder r;
                Parser parser(&r);
                for (qsizetype i = 0; i < stream.size(); i += step)
                    parser.feed(stream.constData() + i, std::min<qsizetype>(step, stream.size() - i));
                SCOPED_TRACE(testing::Message() << "crc32 " << crc32 << " esc " << escapeControls << " step " << step);
                // The size checks are fatal because the lines below index into the lists.
                ASSERT_EQ(r.headers.size(), 3);
                EXPECT_EQ(r.headers[0].type, FrameType::RInit);
                EXPECT_EQ(r.headers[0].f0(), kCanFcs32 | kCanFullDuplex);
                EXPECT_EQ(r.headers[1].type, FrameType::Data);
                EXPECT_EQ(r.headers[1].position(), 0x12345678);
                EXPECT_EQ(r.headers[2].type, FrameType::Eof);
                ASSERT_EQ(r.subpackets.size(), 3);
                EXPECT_EQ(r.subpackets[0], everyByte());
                EXPECT_EQ(r.subpackets[1], QByteArray());
                EXPECT_EQ(r.subpackets[2], QByteArray(3000, '\x18'));
                EXPECT_EQ(r.ends, (QList<FrameEnd>{FrameEnd::CrcG, FrameEnd::CrcQ, FrameEnd::CrcE}));
                EXPECT_EQ(r.badHeaders + r.badSubpackets + r.cancels, 0);
            }
        }
    }
}

TEST(ZmodemFrames, AnyFlippedByteIsCaughtNotDelivered)
{
    const QByteArray stream = sampleStream(true, false);
    // A fixed seed makes the 300 rounds the same on each run, so a reported offset can be
    // reproduced.
    QRandomGenerator random(42);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = stream;
        // Damage starts at offset 22, which leaves the opening hex header whole. The bound is
        // exclusive, so the last byte of the stream can be hit too.
        const qsizetype at = 22 + random.bounded(int(damaged.size() - 22));
        // Exactly one bit changes, so the damaged byte differs from the sent one in each round.
        damaged[at] = char(damaged[at] ^ (1 << random.bounded(8)));
        Recorder r;
        Parser parser(&r);
        parser.feed(damaged.constData(), damaged.size());
        // Whatever came through is exactly what was sent.
        for (const QByteArray& s : r.subpackets)
            EXPECT_TRUE(s == everyByte() || s.isEmpty() || s == QByteArray(3000, '\x18')) << at;
        for (const Header& h : r.headers)
            EXPECT_TRUE(h.type == FrameType::RInit || h.position() == 0x12345678 || h.position() == 3266) << at;
        // Damage may show as a bad header or subpacket, or as one that never came. A flip in a
        // frame's opening bytes can hide the frame instead of breaking its CRC, so a short list
        // counts as caught as well.
        EXPECT_GT(r.badHeaders + r.badSubpackets + (r.headers.size() < 3) + (r.subpackets.size() < 3), 0) << at;
    }
}

TEST(ZmodemFrames, FiveCansCancelEvenInsideData)
{
    Encoder encoder;
    QByteArray stream;
    encoder.appendBinaryHeader(stream, Header::withPosition(FrameType::Data, 0), true);
    // These bytes bypass the encoder. "abc" has no frame end behind it and must not be delivered
    // when the cancel arrives. Byte 0x18 is also the escape character, so the parser has to tell a
    // run of five from an escaped pair.
    stream.append("abc");
    stream.append(QByteArray(5, '\x18'));
    Recorder r;
    Parser parser(&r);
    parser.feed(stream.constData(), stream.size());
    EXPECT_EQ(r.cancels, 1);
    EXPECT_TRUE(r.subpackets.isEmpty());
}

TEST(ZmodemFrames, AnOverlongSubpacketIsRefused)
{
    Encoder encoder;
    QByteArray stream;
    encoder.appendBinaryHeader(stream, Header::withPosition(FrameType::Data, 0), true);
    // One byte over the limit, with a valid CRC, so the length alone is the reason for refusal.
    encoder.appendSubpacket(stream, QByteArray(Parser::kMaxSubpacket + 1, 'x'), FrameEnd::CrcE, true);
    Recorder r;
    Parser parser(&r);
    parser.feed(stream.constData(), stream.size());
    EXPECT_TRUE(r.subpackets.isEmpty());
    EXPECT_GE(r.badSubpackets, 1);
}

TEST(ZmodemFileInfo, ReadsAndWritesTheOfferFields)
{
    struct Case {
        QByteArray subpacket;
        QByteArray name;
        std::optional<qint64> length;
        std::optional<int> mode;
    };
    // The literals are split after "\0" because a digit behind it would join the octal escape. The
    // mode is octal text, so "100644" reads as 0100644. Empty fields and a negative length give no
    // value rather than zero, and a subpacket without a NUL is taken as a name as a whole.
    const Case cases[] = {
        {QByteArray("logs/app.log\0" "1234 14513200245 100644 0 1 1234\0", 47), "logs/app.log", 1234, 0100644},
        {QByteArray("bare\0\0", 6), "bare", std::nullopt, std::nullopt},
        {QByteArray("noterm", 6), "noterm", std::nullopt, std::nullopt},
        {QByteArray("x\0-5 zz\0", 8), "x", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const ZmodemFileInfo info = ZmodemFileInfo::parse(c.subpacket);
        EXPECT_EQ(info.pathName, c.name);
        EXPECT_EQ(info.length, c.length);
        EXPECT_EQ(info.mode, c.mode);
    }
    ZmodemFileInfo info;
    info.pathName = "a b.txt";
    info.length = 10;
    info.mode = 0100644;
    info.filesRemaining = 1;
    info.bytesRemaining = 10;
    // The 27 bytes are 8 for the name and its NUL, 18 for the fields, and the literal's own
    // closing NUL, which the encoder has to write too. The time was not set and goes out as 0.
    EXPECT_EQ(info.encode(), QByteArray("a b.txt\0" "10 0 100644 0 1 10", 27));
    EXPECT_EQ(ZmodemFileInfo::parse(info.encode()).bytesRemaining, 10);
}

} // namespace
} // namespace orvane::platform::zmodem
