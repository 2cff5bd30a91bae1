/*
 * Converts between byte encodings and QString through iconv, with UTF-8 as the intermediate form.
 * The stream decoder puts the bytes held back from the last chunk in front of the new one,
 * converts what it can and holds back an unfinished character again; `finish` settles what remains
 * at the end. Encoding works on a whole piece of text and drops its output on any error. Both
 * directions start with an estimated output size and double it when iconv runs out of room.
 */
#include "platform/codec/text_codec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace orvane::platform {

namespace {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

iconv_t openConverter(const char* to, const char* from)
{
    return iconv_open(to, from);
}

// iconv_open reports failure as (iconv_t)-1, not as null, so a null test would not catch it.
bool valid(iconv_t cd)
{
    return cd != reinterpret_cast<iconv_t>(-1);
}

// Four bytes hold any UTF-8 character; a following one cut short does no harm, as only the first
// code point is used. For "é" the number is E9, padded to U+00E9.
QString describeCharacter(const QByteArray& utf8, qsizetype offset)
{
    // The offending character starts at `offset`; show it and its code point.
    const QString rest = QString::fromUtf8(utf8.constData() + offset,
                                           std::min<qsizetype>(4, utf8.size() - offset));
    if (rest.isEmpty())
        return QStringLiteral("a character");
    const char32_t cp = rest.toUcs4().value(0);
    const QString hex = QString::number(uint(cp), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("The character \"%1\" (U+%2)").arg(QString::fromUcs4(&cp, 1), hex);
}

} // namespace

// Starts with the failure value, so the destructor closes only a converter that was really opened.
struct StreamDecoder::Impl {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    QByteArray codec;
    ~Impl()
    {
        if (valid(cd))
            iconv_close(cd);
    }
};

StreamDecoder::StreamDecoder(const QByteArray& codec, MalformedInput mode)
    : m_impl(std::make_unique<Impl>()), m_mode(mode)
{
    m_impl->codec = codec;
    m_impl->cd = openConverter("UTF-8", codec.constData());
}

// Defined here because unique_ptr needs the complete Impl to delete it.
StreamDecoder::~StreamDecoder() = default;

CodecResult<QString> StreamDecoder::decode(const QByteArray& bytes)
{
    if (!valid(m_impl->cd))
        return {QString(), QStringLiteral("Unknown encoding: %1").arg(QString::fromLatin1(m_impl->codec))};
    QByteArray input = m_pending + bytes;
    m_pending.clear();
    QByteArray output;
    // One input byte can become three UTF-8 bytes, as a legacy code for the euro sign does. The
    // estimate need not be exact, since the buffer grows on demand.
    output.resize(input.size() * 3 + 16);
    char* in = input.data();
    size_t inLeft = size_t(input.size());
    char* out = output.data();
    size_t outLeft = size_t(output.size());
    while (inLeft > 0) {
        // Any result but -1 means that all input was consumed. On failure iconv has moved `in` and
        // `out` past what it did convert, so the loop resumes from there.
        if (iconv(m_impl->cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        const int error = errno;
        if (error == E2BIG) {
            // Resizing may move the buffer, so the position is kept as an offset and the pointer
            // rebuilt from it.
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = size_t(output.size() - used);
        } else if (error == EINVAL) {
            // The chunk ends inside a character: keep its start for the next chunk.
            m_pending = QByteArray(in, qsizetype(inLeft));
            break;
        } else { // EILSEQ
            if (m_mode == MalformedInput::Fail) {
                // Counted from the start of the joined input, so bytes held back from the previous
                // chunk are included.
                const qsizetype at = in - input.data();
                iconv(m_impl->cd, nullptr, nullptr, nullptr, nullptr);
                return {QString(), QStringLiteral("Invalid %1 byte sequence at byte %2 (0x%3)")
                                       .arg(QString::fromLatin1(m_impl->codec))
                                       .arg(at)
                                       .arg(uint(uchar(*in)), 2, 16, QLatin1Char('0'))};
            }
            // The replacement is copied by hand, not by iconv, so room for its three bytes has to
            // be checked here.
            if (outLeft < 3) {
                const qsizetype used = out - output.data();
                output.resize(output.size() * 2);
                out = output.data() + used;
                outLeft = size_t(output.size() - used);
            }
            memcpy(out, kReplacementUtf8, 3);
            out += 3;
            outLeft -= 3;
            // Skips one byte only, so valid text after it survives: in UTF-8, C3 28 gives U+FFFD
            // and then "(".
            ++in;
            --inLeft;
            iconv(m_impl->cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    output.truncate(out - output.data());
    return {QString::fromUtf8(output), QString()};
}

// However many bytes are held back, Replace mode yields a single U+FFFD for them. Nothing held
// back is a success with empty text.
CodecResult<QString> StreamDecoder::finish()
{
    if (m_pending.isEmpty())
        return {};
    m_pending.clear();
    if (m_mode == MalformedInput::Replace)
        return {QString(QChar(0xFFFD)), QString()};
    return {QString(), QStringLiteral("Incomplete %1 character at the end of the input")
                           .arg(QString::fromLatin1(m_impl->codec))};
}

CodecResult<QByteArray> encodeText(const QByteArray& codec, const QString& text)
{
    iconv_t cd = openConverter(codec.constData(), "UTF-8");
    if (!valid(cd))
        return {QByteArray(), QStringLiteral("Unknown encoding: %1").arg(QString::fromLatin1(codec))};
    QByteArray input = text.toUtf8();
    QByteArray output;
    output.resize(input.size() * 2 + 16);
    char* in = input.data();
    size_t inLeft = size_t(input.size());
    char* out = output.data();
    size_t outLeft = size_t(output.size());
    QString error;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = size_t(output.size() - used);
            continue;
        }
        // iconv stops with `in` at the start of the character it could not convert, which is the
        // offset the message needs.
        error = QStringLiteral("%1 cannot be written in %2")
                    .arg(describeCharacter(input, in - input.data()), QString::fromLatin1(codec));
        break;
    }
    if (error.isEmpty()) {
        // Flush any shift state (stateful encodings).
        if (iconv(cd, nullptr, nullptr, &out, &outLeft) == size_t(-1))
            error = QStringLiteral("Cannot finish the %1 output").arg(QString::fromLatin1(codec));
    }
    // Closed by hand on the one path that both success and failure take; an early return added
    // above would leak the converter.
    iconv_close(cd);
    if (!error.isEmpty())
        return {QByteArray(), error};
    output.truncate(out - output.data());
    return {output, QString()};
}

CodecResult<QString> decodeBytes(const QByteArray& codec, const QByteArray& bytes)
{
    StreamDecoder decoder(codec);
    CodecResult<QString> result = decoder.decode(bytes);
    if (!result.ok())
        return result;
    // Catches input that ends inside a character: 41 C3 as UTF-8 decodes to "A", but the call
    // fails here and the "A" is not returned.
    CodecResult<QString> tail = decoder.finish();
    if (!tail.ok())
        return tail;
    return result;
}

} // namespace orvane::platform
