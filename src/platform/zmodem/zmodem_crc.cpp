/*
 * Computes two checksums, the 16-bit one from a table built at compile time and the 32-bit one
 * through zlib. Neither keeps state: pass the previous result back in to continue over another
 * buffer.
 */
#include "platform/zmodem/zmodem_crc.h"

#include <zlib.h>

#include <array>

namespace orvane::platform::zmodem {

namespace {

constexpr std::array<std::uint16_t, 256> makeCrc16Table()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = std::uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto kCrc16Table = makeCrc16Table();

} // namespace

std::uint16_t crc16(const void* data, std::size_t length, std::uint16_t crc)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The high byte of the checksum and the input byte pick the entry: starting from 0, the byte
    // 0x01 picks entry 1 and gives 0x1021.
    for (std::size_t i = 0; i < length; ++i)
        crc = std::uint16_t((crc << 8) ^ kCrc16Table[((crc >> 8) ^ bytes[i]) & 0xff]);
    return crc;
}

std::uint32_t crc32(const void* data, std::size_t length, std::uint32_t crc)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    // zlib takes at most 4 GiB a call; subpackets are far smaller, files are not.
    while (length > 0) {
        const uInt piece = length > 0x40000000u ? 0x40000000u : uInt(length);
        // Without the leading `::` this would call itself instead of zlib.
        crc = std::uint32_t(::crc32(uLong(crc), bytes, piece));
        bytes += piece;
        length -= piece;
    }
    return crc;
}

} // namespace orvane::platform::zmodem
