/*
 * Turns headers and data into wire bytes. `setEscapeControls` fills a 256-entry table that the
 * binary header and subpacket writers consult through `appendEscaped`, which also tracks the last
 * byte to decide on a CR. Checksums are taken over the bytes before escaping and are then escaped
 * themselves. The hex header is static and needs neither the table nor the last byte.
 */
#include "platform/zmodem/zmodem_encoder.h"

#include "platform/zmodem/zmodem_crc.h"

namespace orvane::platform::zmodem {

QByteArray cancelSequence()
{
    return QByteArray(10, kDle) + QByteArray(10, '\b');
}

Encoder::Encoder()
{
    setEscapeControls(false);
}

void Encoder::setEscapeControls(bool on)
{
    m_escapeControls = on;
    for (int c = 0; c < 256; ++c) {
        // The high bit is masked off, so 0x90 is escaped just like 0x10.
        const int low = c & 0x7f;
        bool escape = low == kDle || low == 0x10 || low == kXon || low == kXoff;
        // Bits 5 and 6 are both clear for 0x00 to 0x1f and for 0x80 to 0x9f.
        if (on && (c & 0x60) == 0)
            escape = true;
        m_escape[c] = escape ? 1 : 0;
    }
}

QByteArray Encoder::hexHeader(const Header& header)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::uint8_t raw[5] = {std::uint8_t(header.type), header.bytes[0], header.bytes[1], header.bytes[2],
                           header.bytes[3]};
    const std::uint16_t crc = crc16(raw, sizeof raw);
    const std::uint8_t all[7] = {raw[0], raw[1], raw[2], raw[3], raw[4], std::uint8_t(crc >> 8), std::uint8_t(crc)};
    QByteArray out;
    out.reserve(22);
    out.append(kPad).append(kPad).append(kDle).append(char(HeaderEncoding::Hex));
    for (std::uint8_t b : all)
        out.append(kDigits[b >> 4]).append(kDigits[b & 15]);
    // CR, then LF with the high bit set, as senders have always written it.
    out.append('\r').append(char(0x8a));
    if (header.type != FrameType::Ack && header.type != FrameType::Fin)
        out.append(kXon);
    return out;
}

void Encoder::appendEscapedByte(QByteArray& out, std::uint8_t byte)
{
    // Flipping bit 6 moves a control byte out of the control range: 0x10 goes out as ZDLE and
    // 0x50. `m_last` keeps the value before the flip.
    if (m_escape[byte] || ((byte & 0x7f) == '\r' && (m_last & 0x7f) == '@')) {
        out.append(kDle).append(char(byte ^ 0x40));
    } else {
        out.append(char(byte));
    }
    m_last = byte;
}

void Encoder::appendEscaped(QByteArray& out, QByteArrayView data)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
    const auto* end = p + data.size();
    while (p < end) {
        // Copy a run of bytes that need no escape at once.
        const auto* run = p;
        // A CR ends the run too, because its escape depends on the byte before it, which
        // `appendEscapedByte` checks.
        while (run < end && !m_escape[*run] && (*run & 0x7f) != '\r')
            ++run;
        if (run > p) {
            out.append(reinterpret_cast<const char*>(p), run - p);
            // An "@" that ends the run has to be remembered even across calls, as the CR may come
            // first in the next piece.
            m_last = run[-1];
            p = run;
        }
        if (p < end)
            appendEscapedByte(out, *p++);
    }
}

void Encoder::appendBinaryHeader(QByteArray& out, const Header& header, bool crc32Frame)
{
    out.append(kPad).append(kDle).append(char(crc32Frame ? HeaderEncoding::Binary32 : HeaderEncoding::Binary16));
    const std::uint8_t raw[5] = {std::uint8_t(header.type), header.bytes[0], header.bytes[1], header.bytes[2],
                                 header.bytes[3]};
    // Forgets earlier output, so that an "@" there has no say in how this header is escaped.
    m_last = 0;
    appendEscaped(out, QByteArrayView(reinterpret_cast<const char*>(raw), 5));
    if (crc32Frame) {
        const std::uint32_t crc = crc32(raw, 5);
        // The 32-bit checksum goes out low byte first, the 16-bit one high byte first.
        const std::uint8_t c[4] = {std::uint8_t(crc), std::uint8_t(crc >> 8), std::uint8_t(crc >> 16),
                                   std::uint8_t(crc >> 24)};
        appendEscaped(out, QByteArrayView(reinterpret_cast<const char*>(c), 4));
    } else {
        const std::uint16_t crc = crc16(raw, 5);
        const std::uint8_t c[2] = {std::uint8_t(crc >> 8), std::uint8_t(crc)};
        appendEscaped(out, QByteArrayView(reinterpret_cast<const char*>(c), 2));
    }
}

void Encoder::appendSubpacket(QByteArray& out, QByteArrayView data, FrameEnd end, bool crc32Frame)
{
    // Leaves room for about one escape in 32 bytes: 1024 bytes of data reserve 1072. More escapes
    // only cost a reallocation.
    out.reserve(out.size() + data.size() + data.size() / 32 + 16);
    appendEscaped(out, data);
    out.append(kDle).append(char(end));
    m_last = std::uint8_t(end);
    const auto endByte = std::uint8_t(end);
    if (crc32Frame) {
        // The checksum of the data is continued over the end byte, which itself went out unescaped
        // after the ZDLE.
        const std::uint32_t crc = crc32(&endByte, 1, crc32(data.data(), std::size_t(data.size())));
        const std::uint8_t c[4] = {std::uint8_t(crc), std::uint8_t(crc >> 8), std::uint8_t(crc >> 16),
                                   std::uint8_t(crc >> 24)};
        appendEscaped(out, QByteArrayView(reinterpret_cast<const char*>(c), 4));
    } else {
        const std::uint16_t crc = crc16(&endByte, 1, crc16(data.data(), std::size_t(data.size())));
        const std::uint8_t c[2] = {std::uint8_t(crc >> 8), std::uint8_t(crc)};
        appendEscaped(out, QByteArrayView(reinterpret_cast<const char*>(c), 2));
    }
}

} // namespace orvane::platform::zmodem
