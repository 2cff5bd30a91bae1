#pragma once

#include "platform/zmodem/zmodem_protocol.h"

#include <QByteArray>
#include <QByteArrayView>

namespace orvane::platform::zmodem {

/// Writes headers and data subpackets as bytes for the wire.
///
/// Escaping follows what the receiver can take: ZDLE, DLE, XON and XOFF
/// (with or without the high bit) always, a CR after "@" (telnet's escape),
/// and every control character when the receiver asked for it (ESCCTL).
class Encoder {
public:
    Encoder();

    void setEscapeControls(bool on);
    bool escapeControls() const { return m_escapeControls; }

    /// "**" ZDLE "B", the header in hexadecimal with its CRC-16, CR LF and,
    /// except after ZACK and ZFIN, an XON.
    static QByteArray hexHeader(const Header& header);
    /// "*" ZDLE "A" or "C" and the escaped header with its CRC-16 or CRC-32.
    void appendBinaryHeader(QByteArray& out, const Header& header, bool crc32);
    /// `data` escaped, then ZDLE, `end` and the escaped CRC of data and end.
    void appendSubpacket(QByteArray& out, QByteArrayView data, FrameEnd end, bool crc32);

private:
    void appendEscaped(QByteArray& out, QByteArrayView data);
    void appendEscapedByte(QByteArray& out, std::uint8_t byte);

    bool m_escapeControls = false;
    /// 0 for plain, 1 for escaped; the CR rule is applied by hand.
    std::uint8_t m_escape[256];
    std::uint8_t m_last = 0;
};

} // namespace orvane::platform::zmodem
