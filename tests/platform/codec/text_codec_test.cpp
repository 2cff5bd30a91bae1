/*
 * Checks that the listed encoding names lead to codecs that carry text both ways, and how
 * conversion behaves at its edges. The tests turn a name into a codec through EncodingTable, then
 * hand it to encodeText and decodeBytes for whole texts or to StreamDecoder for text arriving in
 * pieces. A StreamDecoder keeps an unfinished character between calls, so one decoder serves one
 * stream, its pieces must come in order and finish comes last. Malformed bytes are an error unless
 * replacement is asked for.
 */
#include "platform/codec/encoding_table.h"
#include "platform/codec/text_codec.h"

#include <gtest/gtest.h>

using namespace orvane::platform;

namespace {

// The name is the look-up key and must match the table's spelling exactly, since an unknown name
// counts as UTF-8 instead of failing.
struct Sample {
    const char* name;
    const char* text; // UTF-8
};

// One representative text per listed encoding, in list order.
const Sample kSamples[] = {
    {"utf-8", "héllo 中文 ✓ ASCII"},
    {"gbk (compatible with GB-2312)", "中文测试，服务器 ABC"},
    {"KOI8", "Привет, мир"},
    {"KOI8-R", "Привет, мир"},
    {"KOI8-U", "Привіт, світ, ґанок"},
    {"Big5", "繁體中文測試，伺服器"},
    {"cp-850", "Ça coûte £5, señor"},
    {"Latin 1 / ISO 8859-1", "Grüße, café"},
    {"Latin 2 / ISO 8859-2", "Zażółć gęślą jaźń"},
    {"Latin 3 / ISO 8859-3", "Ħal Għargħur ġ"},
    {"Latin 4 / ISO 8859-4", "Latvija ā ē ī ū ķ ļ ņ"},
    {"Latin 5 / ISO 8859-5", "Привет, мир"},
    {"Latin 6 / ISO 8859-6", "مرحبا"},
    {"Latin 7 / ISO 8859-7", "Καλημέρα κόσμε"},
    {"Latin 8 / ISO 8859-8", "שלום עולם"},
    {"Latin 9 / ISO 8859-9", "İstanbul ğüşıöç"},
    {"Latin 10 / ISO 8859-10", "Ísland þ ð ŋ ā"},
    {"Latin 11 / ISO 8859-11", "สวัสดี"},
    {"Latin 13 / ISO 8859-13", "Lietuva ą č ę ė į š ų ū ž"},
    {"Latin 14 / ISO 8859-14", "Cymru ŵ ŷ ẁ"},
    {"Latin 15 / ISO 8859-15", "€uro œ Š"},
    {"Latin 16 / ISO 8859-16", "România ș ț ă î â"},
    {"Windows-1250 / cp-1250", "Zażółć gęślą jaźń"},
    {"Windows-1251 / cp-1251", "Привет, мир"},
    {"Windows-1252 / cp-1252", "café € œ “quoted”"},
    {"Windows-1253 / cp-1253", "Καλημέρα κόσμε"},
    {"Windows-1254 / cp-1254", "İstanbul ğüş"},
    {"Windows-1256 / cp-1256", "مرحبا بالعالم"},
};

// Decodes in strict mode with one cut, which may be 0 or the full length and then leaves one piece
// empty. In GBK 中 is D6 D0, so a cut after D6 must yield it from the second call. A clean finish
// proves that no byte was left over.
QString decodeInChunks(const QByteArray& codec, const QByteArray& bytes, qsizetype split)
{
    StreamDecoder decoder(codec);
    // The calls are separate statements because the decoder's state depends on their order, which
    // operands of a single + would not guarantee.
    auto first = decoder.decode(bytes.left(split));
    auto second = decoder.decode(bytes.mid(split));
    EXPECT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_TRUE(decoder.finish().ok());
    return first.value + second.value;
}

} // namespace

TEST(EncodingTable, ListsTheTwentyEightNamesInOrderWithTheirCodecs)
{
    // Both sizes are asserted, not merely expected, because the loop below indexes both lists up
    // to 27.
    ASSERT_EQ(EncodingTable::names().size(), 28);
    ASSERT_EQ(std::size(kSamples), 28u);
    for (qsizetype i = 0; i < 28; ++i)
        EXPECT_EQ(EncodingTable::names().at(i), QString::fromUtf8(kSamples[i].name));
    EXPECT_EQ(EncodingTable::codecFor(QStringLiteral("KOI8")), EncodingTable::codecFor(QStringLiteral("KOI8-R")));
    EXPECT_EQ(EncodingTable::codecFor(QStringLiteral("Latin 9 / ISO 8859-9")), QByteArray("ISO-8859-9"));
    EXPECT_EQ(EncodingTable::codecFor(QStringLiteral("Latin 16 / ISO 8859-16")), QByteArray("ISO-8859-16"));
    // An empty name and an unknown one both count as UTF-8.
    EXPECT_TRUE(EncodingTable::isUtf8(QString()));
    EXPECT_TRUE(EncodingTable::isUtf8(QStringLiteral("EBCDIC")));
    EXPECT_FALSE(EncodingTable::isUtf8(QStringLiteral("Big5")));
}

TEST(TextCodec, EveryListedEncodingRoundTripsItsSample)
{
    for (const Sample& s : kSamples) {
        const QByteArray codec = EncodingTable::codecFor(QString::fromUtf8(s.name));
        const QString text = QString::fromUtf8(s.text);
        const auto encoded = encodeText(codec, text);
        ASSERT_TRUE(encoded.ok()) << s.name << ": " << encoded.error.toStdString();
        // Catches a codec that passes UTF-8 through unchanged, which would still round trip. It
        // works because each sample has a non-ASCII character: é is the single byte E9 in Latin 1
        // but C3 A9 in UTF-8.
        if (codec != "UTF-8") {
            EXPECT_NE(encoded.value, text.toUtf8()) << s.name << " was not converted";
        }
        const auto decoded = decodeBytes(codec, encoded.value);
        ASSERT_TRUE(decoded.ok()) << s.name << ": " << decoded.error.toStdString();
        EXPECT_EQ(decoded.value, text) << s.name;
    }
}

TEST(TextCodec, ACharacterSplitBetweenChunksDecodesAtEverySplitPoint)
{
    // Picked by position, so reordering kSamples would change which encodings are tested here.
    const Sample multibyte[] = {kSamples[1], kSamples[5], kSamples[0]}; // GBK, Big5, UTF-8
    for (const Sample& s : multibyte) {
        const QByteArray codec = EncodingTable::codecFor(QString::fromUtf8(s.name));
        const QString text = QString::fromUtf8(s.text);
        const QByteArray bytes = encodeText(codec, text).value;
        for (qsizetype split = 0; split <= bytes.size(); ++split)
            EXPECT_EQ(decodeInChunks(codec, bytes, split), text) << s.name << " split at " << split;
    }
}

TEST(TextCodec, BytesArriveOneAtATime)
{
    const QByteArray codec("GBK");
    const QString text = QStringLiteral("中文测试");
    const QByteArray bytes = encodeText(codec, text).value;
    StreamDecoder decoder(codec);
    QString out;
    // Each character takes two bytes, so every other call only stores a lead byte and must still
    // succeed, with an empty value.
    for (char b : bytes) {
        auto r = decoder.decode(QByteArray(1, b));
        ASSERT_TRUE(r.ok());
        out += r.value;
    }
    EXPECT_EQ(out, text);
    EXPECT_EQ(decoder.pending(), 0);
}

TEST(TextCodec, InvalidInputIsAnErrorInStrictModeAndReplacedInStreamMode)
{
    const QByteArray bad("ok \xff\xfe end");
    const auto strict = decodeBytes("UTF-8", bad);
    EXPECT_FALSE(strict.ok());
    // The offset counts from zero: "ok " fills bytes 0 to 2, and FF is byte 3.
    EXPECT_TRUE(strict.error.contains(QStringLiteral("byte 3"))) << strict.error.toStdString();

    StreamDecoder lenient("UTF-8", MalformedInput::Replace);
    const auto replaced = lenient.decode(bad);
    ASSERT_TRUE(replaced.ok());
    // FF and FE can never occur in UTF-8, and each gets its own replacement character.
    EXPECT_EQ(replaced.value, QStringLiteral("ok \uFFFD\uFFFD end"));
    // The stream goes on after the bad bytes, including a split character.
    EXPECT_EQ(lenient.decode(QByteArray("\xe4\xb8")).value, QString());
    // 中 is E4 B8 AD. The first two bytes waited without output, and AD completes them.
    EXPECT_EQ(lenient.decode(QByteArray("\xad!")).value, QStringLiteral("中!"));

    // A GBK lead byte followed by an invalid trail byte.
    EXPECT_FALSE(decodeBytes("GBK", QByteArray("\x81\x20")).ok());
}

TEST(TextCodec, AnIncompleteCharacterAtTheEndIsReportedByFinish)
{
    StreamDecoder strict("GBK");
    // D6 is a GBK lead byte. It is held, not rejected, because the next piece could complete it;
    // only finish can tell that nothing follows.
    EXPECT_TRUE(strict.decode(QByteArray("a\xd6")).ok());
    EXPECT_EQ(strict.pending(), 1);
    EXPECT_FALSE(strict.finish().ok());

    StreamDecoder lenient("GBK", MalformedInput::Replace);
    EXPECT_EQ(lenient.decode(QByteArray("a\xd6")).value, QStringLiteral("a"));
    // In replace mode the held byte comes out of finish as a value, so a caller that ignores that
    // value loses the last character.
    EXPECT_EQ(lenient.finish().value, QStringLiteral("\uFFFD"));
}

TEST(TextCodec, AnUnrepresentableCharacterFailsThePieceAndNamesIt)
{
    const auto r = encodeText(EncodingTable::codecFor(QStringLiteral("Latin 1 / ISO 8859-1")),
                              QStringLiteral("ls 中"));
    EXPECT_FALSE(r.ok());
    // Nothing is returned for the part that could be encoded, "ls ", so a caller cannot send half
    // a piece by mistake.
    EXPECT_TRUE(r.value.isEmpty());
    EXPECT_TRUE(r.error.contains(QStringLiteral("\"中\" (U+4E2D)"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("ISO-8859-1")));
}

TEST(TextCodec, AnUnknownCodecIsAClearError)
{
    // Unlike the name look-up, conversion does not fall back to UTF-8 for a codec it does not
    // know.
    EXPECT_EQ(decodeBytes("NO-SUCH-CODEC", "x").error, QStringLiteral("Unknown encoding: NO-SUCH-CODEC"));
    EXPECT_FALSE(encodeText("NO-SUCH-CODEC", QStringLiteral("x")).ok());
}
