#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace orvane::platform {

struct SftpAttributes;

/// Builds one SFTP packet: the length prefix, the type byte, then the
/// members in SSH wire form (big-endian integers, length-prefixed strings).
class SftpWireWriter {
public:
    /// Starts a packet of `type`; `reserve` is a hint for the body size.
    explicit SftpWireWriter(quint8 type, qsizetype reserve = 64);

    SftpWireWriter& u8(quint8 value);
    SftpWireWriter& u32(quint32 value);
    SftpWireWriter& u64(quint64 value);
    SftpWireWriter& string(QByteArrayView bytes);
    SftpWireWriter& attributes(const SftpAttributes& attributes);
    /// Bytes as they are, without a length prefix.
    SftpWireWriter& raw(QByteArrayView bytes);

    /// Fills in the length and hands the packet over.
    QByteArray finish();

private:
    QByteArray m_packet;
};

} // namespace orvane::platform
