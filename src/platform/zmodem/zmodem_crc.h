#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::platform::zmodem {

/// CRC-16 as ZMODEM uses it (polynomial 0x1021, start 0, not reflected: the
/// XMODEM variant), continued from `crc`.
std::uint16_t crc16(const void* data, std::size_t length, std::uint16_t crc = 0);
/// CRC-32 as ZMODEM uses it (the one of zlib and Ethernet), continued from
/// `crc` (0 to start).
std::uint32_t crc32(const void* data, std::size_t length, std::uint32_t crc = 0);

} // namespace orvane::platform::zmodem
