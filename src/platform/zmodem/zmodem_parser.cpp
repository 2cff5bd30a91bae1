/*
 * Turns a byte stream that may be split anywhere into listener calls, keeping partial progress in
 * members so that a frame can span several feed calls. A state machine seeks a pad, reads the
 * encoding byte, collects a header and, if that header carries data, collects subpacket bytes and
 * then their CRC. The finish functions check the CRC and set the next state before they call the
 * listener, so a reset made inside the callback is not overwritten. The count of consecutive CAN
 * bytes runs beside the states, so a cancel is recognised in each of them.
 */
#include "platform/zmodem/zmodem_parser.h"

#include "platform/zmodem/zmodem_crc.h"

#include <array>

namespace orvane::platform::zmodem {

namespace {

// Bytes the data loop must look at one by one; all others are copied in runs.
constexpr std::array<bool, 256> makeSpecial()
{
    std::array<bool, 256> special{};
    // ZDLE starts an escape; the other four are XON and XOFF without and with the high bit (0x11 |
    // 0x80 = 0x91). The set has to cover whatever the byte-by-byte path drops or interprets, or
    // the bulk copy would put such bytes into the payload.
    for (int c : {0x18, 0x11, 0x13, 0x91, 0x93})
        special[c] = true;
    return special;
}
constexpr auto kSpecial = makeSpecial();

bool isFlowControl(std::uint8_t byte)
{
    return (byte & 0x7f) == kXon || (byte & 0x7f) == kXoff;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

Parser::Parser(Listener* listener) : m_listener(listener)
{
    m_data.reserve(8192);
}

void Parser::reset()
{
    // The count of CAN bytes is left alone, so a cancel that is half read still completes.
    // m_delivered is untouched too, which keeps the view valid that a listener may be reading when
    // it calls this.
    m_state = State::Seek;
    m_escapePending = false;
    m_data.resize(0);
}

int Parser::unescape(std::uint8_t byte)
{
    if (byte == std::uint8_t(kRub0))
        return 0x7f;
    if (byte == std::uint8_t(kRub1))
        return 0xff;
    // Accepts 0x40-0x5f and 0xc0-0xdf and flips bit 6 back: 0x58 becomes 0x18, an escaped ZDLE.
    // The two codes above are 0x6c and 0x6d, which fail this test and so need cases of their own.
    if ((byte & 0x60) == 0x40)
        return byte ^ 0x40;
    return -1;
}

void Parser::beginHeader(HeaderEncoding encoding)
{
    m_encoding = encoding;
    m_headerLength = 0;
    m_escapePending = false;
    m_hex.clear();
    if (encoding == HeaderEncoding::Hex) {
        m_state = State::Hex;
        return;
    }
    m_state = State::Binary;
    // Type, four bytes and the CRC: 5 + 4 = 9 or 5 + 2 = 7, counted after unescaping. The limit
    // also keeps the index within m_header.
    m_headerWanted = encoding == HeaderEncoding::Binary32 ? 9 : 7;
}

void Parser::finishHex()
{
    std::uint8_t raw[7];
    // Needs exactly 14 characters that hexValue has already accepted, which feed ensures, so no -1
    // gets in here. The digits '1' and '8' give 1 << 4 | 8 = 0x18.
    for (int i = 0; i < 7; ++i)
        raw[i] = std::uint8_t(hexValue(m_hex[2 * i]) << 4 | hexValue(m_hex[2 * i + 1]));
    m_state = State::Seek;
    if (crc16(raw, 5) != (std::uint16_t(raw[5]) << 8 | raw[6])) {
        m_listener->onBadHeader();
        return;
    }
    Header header;
    header.type = FrameType(raw[0]);
    header.bytes = {raw[1], raw[2], raw[3], raw[4]};
    // Hex headers carry data only in theory; subpackets after them use CRC-16.
    if (carriesData(header.type)) {
        m_state = State::Data;
        m_dataCrc32 = false;
        m_data.resize(0);
    }
    m_listener->onHeader(header, HeaderEncoding::Hex);
}

void Parser::finishBinary()
{
    const bool wide = m_encoding == HeaderEncoding::Binary32;
    m_state = State::Seek;
    bool ok;
    if (wide) {
        // The CRC-32 arrives low byte first, so 78 56 34 12 means 0x12345678; the CRC-16 below
        // arrives high byte first.
        const std::uint32_t got = std::uint32_t(m_header[5]) | std::uint32_t(m_header[6]) << 8
            | std::uint32_t(m_header[7]) << 16 | std::uint32_t(m_header[8]) << 24;
        ok = crc32(m_header, 5) == got;
    } else {
        ok = crc16(m_header, 5) == (std::uint16_t(m_header[5]) << 8 | m_header[6]);
    }
    if (!ok) {
        m_listener->onBadHeader();
        return;
    }
    Header header;
    header.type = FrameType(m_header[0]);
    header.bytes = {m_header[1], m_header[2], m_header[3], m_header[4]};
    if (carriesData(header.type)) {
        m_state = State::Data;
        m_dataCrc32 = wide;
        m_data.resize(0);
    }
    m_listener->onHeader(header, m_encoding);
}

void Parser::finishSubpacket()
{
    // The end byte counts towards the CRC but is not stored in m_data, so the checksum runs over
    // the payload and then carries on over this one byte.
    const auto endByte = std::uint8_t(m_end);
    bool ok;
    if (m_dataCrc32) {
        const std::uint32_t got = std::uint32_t(m_crc[0]) | std::uint32_t(m_crc[1]) << 8
            | std::uint32_t(m_crc[2]) << 16 | std::uint32_t(m_crc[3]) << 24;
        ok = crc32(&endByte, 1, crc32(m_data.constData(), std::size_t(m_data.size()))) == got;
    } else {
        const std::uint16_t got = std::uint16_t(m_crc[0]) << 8 | m_crc[1];
        ok = crc16(&endByte, 1, crc16(m_data.constData(), std::size_t(m_data.size()))) == got;
    }
    // A frame that ends hands over to a header; one that goes on stays in data.
    const bool continues = m_end == FrameEnd::CrcG || m_end == FrameEnd::CrcQ;
    m_state = ok && continues ? State::Data : State::Seek;
    // The delivered buffer and the one being filled take turns, so neither
    // is allocated again and the listener may reset the parser safely.
    m_delivered.swap(m_data);
    // The view handed out points into m_delivered, which stays unchanged until the next subpacket
    // finishes, so emptying m_data here does not touch it.
    m_data.resize(0);
    if (ok)
        m_listener->onSubpacket(m_delivered, m_end);
    else
        m_listener->onBadSubpacket();
}

void Parser::badSubpacket()
{
    // What remains of the broken subpacket on the wire is skipped like noise until a pad starts a
    // new header.
    m_state = State::Seek;
    m_escapePending = false;
    m_data.resize(0);
    m_listener->onBadSubpacket();
}

qsizetype Parser::feed(const char* data, qsizetype length)
{
    m_stopped = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    qsizetype i = 0;
    while (i < length && !m_stopped) {
        // The common case: a run of plain data bytes, copied at once.
        if (m_state == State::Data && !m_escapePending) {
            qsizetype run = i;
            while (run < length && !kSpecial[bytes[run]])
                ++run;
            if (run > i) {
                // Checked before the append, so the buffer does not pass 32768 bytes: with 32000
                // held, a run of 1000 is refused whole. Moving i past the run first lets the loop
                // go on behind it.
                if (m_data.size() + (run - i) > kMaxSubpacket) {
                    i = run;
                    badSubpacket();
                    continue;
                }
                m_data.append(data + i, run - i);
                m_cancelRun = 0;
                i = run;
                continue;
            }
        }
        const std::uint8_t byte = bytes[i++];
        // Counted before the switch and across feed calls. A data byte 0x18 travels as 0x18 0x58,
        // so properly escaped data does not reach five in a row.
        if (byte == std::uint8_t(kDle)) {
            if (++m_cancelRun >= 5) {
                m_cancelRun = 0;
                reset();
                m_listener->onCancel();
                continue;
            }
        } else {
            m_cancelRun = 0;
        }
        switch (m_state) {
        case State::Seek:
            if (byte == std::uint8_t(kPad))
                m_state = State::Pad;
            break;
        case State::Pad:
            if (byte == std::uint8_t(kDle))
                m_state = State::PadDle;
            else if (byte != std::uint8_t(kPad) && !isFlowControl(byte))
                m_state = State::Seek;
            break;
        case State::PadDle:
            if (byte == std::uint8_t(HeaderEncoding::Binary16) || byte == std::uint8_t(HeaderEncoding::Hex)
                || byte == std::uint8_t(HeaderEncoding::Binary32)) {
                beginHeader(HeaderEncoding(byte));
            } else if (byte == std::uint8_t(kPad)) {
                m_state = State::Pad;
            } else if (byte != std::uint8_t(kDle) && !isFlowControl(byte)) {
                m_state = State::Seek;
            }
            break;
        case State::Hex:
            if (hexValue(char(byte)) < 0) {
                if (isFlowControl(byte))
                    break;
                m_state = State::Seek;
                m_listener->onBadHeader();
                break;
            }
            m_hex.append(char(byte));
            if (m_hex.size() == 14)
                finishHex();
            break;
        case State::Binary: {
            // Tested before the escape, so a flow-control byte between a ZDLE and its code is
            // dropped and the escape stays pending.
            if (isFlowControl(byte))
                break;
            int value = byte;
            if (m_escapePending) {
                m_escapePending = false;
                value = unescape(byte);
                if (value < 0) {
                    m_state = State::Seek;
                    m_listener->onBadHeader();
                    break;
                }
            } else if (byte == std::uint8_t(kDle)) {
                m_escapePending = true;
                break;
            }
            m_header[m_headerLength++] = std::uint8_t(value);
            if (m_headerLength == m_headerWanted)
                finishBinary();
            break;
        }
        case State::Data:
        case State::DataCrc: {
            if (isFlowControl(byte))
                break;
            if (!m_escapePending && byte == std::uint8_t(kDle)) {
                m_escapePending = true;
                break;
            }
            if (m_escapePending && byte == std::uint8_t(kDle))
                break;  // one more CAN of a possible cancel: still escaping
            int value = byte;
            if (m_escapePending) {
                m_escapePending = false;
                // These codes end the payload only in Data. Inside the CRC an escaped 'h' is an
                // error, since 0x68 & 0x60 is 0x60 and unescape returns -1.
                if (m_state == State::Data
                    && (byte == 'h' || byte == 'i' || byte == 'j' || byte == 'k')) {
                    m_end = FrameEnd(byte);
                    m_state = State::DataCrc;
                    m_crcLength = 0;
                    break;
                }
                value = unescape(byte);
                if (value < 0) {
                    badSubpacket();
                    break;
                }
            }
            if (m_state == State::DataCrc) {
                m_crc[m_crcLength++] = std::uint8_t(value);
                if (m_crcLength == (m_dataCrc32 ? 4 : 2))
                    finishSubpacket();
                break;
            }
            // Guards the bytes that arrive escaped, which the bulk copy above does not handle.
            if (m_data.size() >= kMaxSubpacket) {
                badSubpacket();
                break;
            }
            m_data.append(char(value));
            break;
        }
        }
    }
    return i;
}

} // namespace orvane::platform::zmodem
