#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

/// The ZMODEM protocol's vocabulary: frame kinds, header types, flags and
/// the bytes of its escaping, as the protocol's public description names
/// them.
namespace orvane::platform::zmodem {

constexpr char kPad = '*';
/// ZMODEM's escape byte; it is also ASCII CAN, and five in a row cancel.
constexpr char kDle = 0x18;
constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;

/// The byte after "ZPAD ZDLE" telling how a header is encoded.
enum class HeaderEncoding : char {
    Binary16 = 'A',  ///< binary, CRC-16
    Hex = 'B',       ///< hexadecimal, CRC-16
    Binary32 = 'C',  ///< binary, CRC-32
};

enum class FrameType : std::uint8_t {
    RQInit = 0,   ///< the sender asks the receiver to start
    RInit = 1,    ///< the receiver is ready (its capabilities in the flags)
    SInit = 2,    ///< the sender's own parameters (a data subpacket follows)
    Ack = 3,
    File = 4,     ///< a file offer (its description follows as a subpacket)
    Skip = 5,     ///< the receiver declines the offered file
    Nak = 6,      ///< the last header was garbled
    Abort = 7,
    Fin = 8,      ///< the session ends
    RPos = 9,     ///< send the file from this position
    Data = 10,    ///< file data follows, starting at the position given
    Eof = 11,     ///< the file ends at the position given
    FErr = 12,
    Crc = 13,     ///< the file's CRC-32 asked for or given
    Challenge = 14,
    Compl = 15,
    Can = 16,
    FreeCnt = 17,
    Command = 18,
    Stderr = 19,
};

/// How a data subpacket ends (the byte after its ZDLE).
enum class FrameEnd : char {
    CrcE = 'h',  ///< the frame ends, a header follows
    CrcG = 'i',  ///< more subpackets follow, no reply wanted
    CrcQ = 'j',  ///< more subpackets follow, the receiver acknowledges
    CrcW = 'k',  ///< the frame ends, the receiver acknowledges
};
constexpr char kRub0 = 'l';  ///< ZDLE 'l' is 0x7f
constexpr char kRub1 = 'm';  ///< ZDLE 'm' is 0xff

// ZRINIT flags (in ZF0).
constexpr std::uint8_t kCanFullDuplex = 0x01;
constexpr std::uint8_t kCanOverlapIo = 0x02;
constexpr std::uint8_t kCanBreak = 0x04;
constexpr std::uint8_t kCanFcs32 = 0x20;
constexpr std::uint8_t kEscapeControls = 0x40;
constexpr std::uint8_t kEscape8 = 0x80;

// ZFILE conversion option (ZF0).
constexpr std::uint8_t kConvBinary = 1;
constexpr std::uint8_t kConvResume = 3;

/// Types after which the sender puts data subpackets.
constexpr bool carriesData(FrameType type)
{
    return type == FrameType::File || type == FrameType::Data || type == FrameType::SInit
        || type == FrameType::Command || type == FrameType::Stderr;
}

/// A header: its type and four bytes, read either as a little-endian
/// position (ZP0 first) or as flags (ZF0 is the last byte).
struct Header {
    FrameType type = FrameType::RQInit;
    std::array<std::uint8_t, 4> bytes{};

    static Header withPosition(FrameType type, std::int64_t position)
    {
        Header h;
        h.type = type;
        const auto p = std::uint32_t(position);
        h.bytes = {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16), std::uint8_t(p >> 24)};
        return h;
    }
    static Header withFlags(FrameType type, std::uint8_t f0, std::uint8_t f1 = 0, std::uint8_t f2 = 0,
                            std::uint8_t f3 = 0)
    {
        Header h;
        h.type = type;
        h.bytes = {f3, f2, f1, f0};
        return h;
    }
    std::int64_t position() const
    {
        return std::int64_t(bytes[0]) | std::int64_t(bytes[1]) << 8 | std::int64_t(bytes[2]) << 16
            | std::int64_t(bytes[3]) << 24;
    }
    std::uint8_t f0() const { return bytes[3]; }
    std::uint8_t f1() const { return bytes[2]; }
    friend bool operator==(const Header&, const Header&) = default;
};

/// The cancel sequence: more than the five CAN that end a session on the
/// other side, then backspaces to erase them from a terminal that shows them.
QByteArray cancelSequence();

} // namespace orvane::platform::zmodem
