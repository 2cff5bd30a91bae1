#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace orvane::core {

/// Reads little-endian values from a byte range, never past its end: every
/// read first checks the bytes left and fails (returns nothing) otherwise, so
/// a length field from a damaged file cannot make it allocate or read more
/// than the range holds.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    qsizetype position() const { return m_pos; }

    std::optional<quint8> readU8();
    std::optional<quint32> readU32();
    std::optional<double> readDouble();
    /// A view of the next `count` bytes.
    std::optional<QByteArrayView> readBytes(quint64 count);
    /// `count` bytes that must be well-formed UTF-8 (no overlong forms, no
    /// surrogates, nothing above U+10FFFF).
    std::optional<QString> readUtf8(quint64 count);

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

/// True when `bytes` are well-formed UTF-8.
bool isWellFormedUtf8(QByteArrayView bytes);

} // namespace orvane::core
