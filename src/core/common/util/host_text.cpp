/*
 * Rewrites text from elsewhere so that control and direction-changing characters appear as visible
 * ASCII escapes. The byte version cuts its input into single UTF-8 sequences and passes each
 * decoded one through the text version, so both escape alike. Bytes that do not decode are escaped
 * one at a time.
 */
#include "core/common/util/host_text.h"

#include <QList>
#include <QStringDecoder>

namespace orvane::core {

bool isBidiControl(char32_t c)
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

namespace {

bool needsEscape(char32_t c)
{
    // Tab, carriage return and newline lie below 0x20 and are escaped too, which keeps the result
    // on one line.
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || isBidiControl(c);
}

void appendEscaped(QString& out, char32_t c)
{
    if (c == U'\\')
        out += QStringLiteral("\\\\");
    else if (c < 0x100)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

} // namespace

QString printableHostText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Walks code points, not UTF-16 units, so a surrogate pair stays one character.
    for (const uint c32 : text.toUcs4()) {
        const char32_t c = c32;
        if (needsEscape(c) || c == U'\\')
            appendEscaped(out, c);
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QByteArray printableHostBytes(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        // The longest valid UTF-8 sequence starting here, if any.
        const uchar lead = uchar(bytes[i]);
        // The lead byte only proposes a length (0xe2 gives 3, a stray 0x80 gives 0); the decoder
        // then decides.
        const qsizetype length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
        if (length > 0 && i + length <= bytes.size()) {
            QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString one = strict.decode(QByteArrayView(bytes).sliced(i, length));
            // Without the empty check, a sequence that decodes to nothing would vanish from the
            // output.
            if (!strict.hasError() && !one.isEmpty()) {
                out += printableHostText(one).toUtf8();
                i += length;
                continue;
            }
        }
        out += QStringLiteral("\\x%1").arg(uint(lead), 2, 16, QLatin1Char('0')).toLatin1();
        // Skips one byte, not the proposed length: in e2 41 42 only e2 is escaped and "AB"
        // survives.
        ++i;
    }
    return out;
}

} // namespace orvane::core
