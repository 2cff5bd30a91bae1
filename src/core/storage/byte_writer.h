#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::core {

/// Appends little-endian integers, doubles and raw bytes to a buffer.
class ByteWriter {
public:
    void writeU8(quint8 value) { m_buffer.append(char(value)); }
    void writeU32(quint32 value);
    void writeDouble(double value);
    void writeBytes(const QByteArray& bytes) { m_buffer.append(bytes); }
    /// Overwrites four bytes at `offset` (used to fill in a length afterwards).
    void patchU32(qsizetype offset, quint32 value);

    qsizetype size() const { return m_buffer.size(); }
    const QByteArray& buffer() const { return m_buffer; }
    QByteArray take() { return std::move(m_buffer); }

private:
    QByteArray m_buffer;
};

} // namespace orvane::core
