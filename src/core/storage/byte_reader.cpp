/*
 * Bounds-checked little-endian reads over a borrowed byte range, with the UTF-8 check that text
 * reads depend on. The fixed-size reads and readBytes compare the wanted size with the bytes left
 * before touching the data, and move the position only on success, so a short range leaves the
 * reader where it was. Text is taken through readBytes first and validated after.
 */
#include "core/storage/byte_reader.h"

#include <QtEndian>

#include <cstring>

namespace orvane::core {

std::optional<quint8> ByteReader::readU8()
{
    if (remaining() < 1)
        return std::nullopt;
    return quint8(m_bytes[m_pos++]);
}

std::optional<quint32> ByteReader::readU32()
{
    if (remaining() < 4)
        return std::nullopt;
    const quint32 value = qFromLittleEndian<quint32>(m_bytes.data() + m_pos);
    m_pos += 4;
    return value;
}

std::optional<double> ByteReader::readDouble()
{
    if (remaining() < 8)
        return std::nullopt;
    const quint64 bits = qFromLittleEndian<quint64>(m_bytes.data() + m_pos);
    m_pos += 8;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<QByteArrayView> ByteReader::readBytes(quint64 count)
{
    // Compared as unsigned before any cast: a huge count converted to qsizetype first could turn
    // negative and pass.
    if (count > quint64(remaining()))
        return std::nullopt;
    const QByteArrayView view = m_bytes.sliced(m_pos, qsizetype(count));
    m_pos += qsizetype(count);
    return view;
}

std::optional<QString> ByteReader::readUtf8(quint64 count)
{
    const std::optional<QByteArrayView> bytes = readBytes(count);
    // readBytes has moved the position by now, so ill-formed text fails with its bytes consumed,
    // unlike a short read.
    if (!bytes || !isWellFormedUtf8(*bytes))
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

bool isWellFormedUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        // C0 and C1 could only begin overlong forms, so they drop to the final rejection, as do
        // stray continuation bytes 80 to BF.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;       // no overlong forms
            else if (c == 0xED)
                high = 0x9F;      // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;      // nothing above U+10FFFF
        } else {
            return false;
        }
        // Keeps the reads of p[i + 1] and p[i + k] in range: E2 82 at the very end needs three
        // bytes and is refused.
        if (i + length > n)
            return false;
        if (p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace orvane::core
