/*
 * Appends integers and doubles in little-endian order, whatever the machine's own byte order.
 */
#include "core/storage/byte_writer.h"

#include <QtEndian>

#include <cstring>

namespace orvane::core {

void ByteWriter::writeU32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_buffer.append(bytes, 4);
}

void ByteWriter::writeDouble(double value)
{
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    m_buffer.append(bytes, 8);
}

// The four bytes must already be in the buffer, because this overwrites in place and never grows
// it.
void ByteWriter::patchU32(qsizetype offset, quint32 value)
{
    qToLittleEndian(value, m_buffer.data() + offset);
}

} // namespace orvane::core
