/*
 * Builds a packet in one growing buffer whose first four bytes are held back for the length. The
 * calls append in the order they are made, so the caller's order is the wire order. finish()
 * writes the length and moves the buffer out, so it comes last and once per writer.
 */
#include "platform/sftp/sftp_wire_writer.h"

#include "platform/sftp/sftp_attributes.h"
#include "platform/sftp/sftp_protocol.h"

#include <QtEndian>

namespace orvane::platform {

SftpWireWriter::SftpWireWriter(quint8 type, qsizetype reserve)
{
    // Room for the body plus 4 length bytes and 1 type byte.
    m_packet.reserve(reserve + 5);
    m_packet.append(4, '\0');  // length, filled in by finish()
    m_packet.append(char(type));
}

SftpWireWriter& SftpWireWriter::u8(quint8 value)
{
    m_packet.append(char(value));
    return *this;
}

SftpWireWriter& SftpWireWriter::u32(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    m_packet.append(bytes, 4);
    return *this;
}

SftpWireWriter& SftpWireWriter::u64(quint64 value)
{
    char bytes[8];
    qToBigEndian(value, bytes);
    m_packet.append(bytes, 8);
    return *this;
}

SftpWireWriter& SftpWireWriter::string(QByteArrayView bytes)
{
    u32(quint32(bytes.size()));
    m_packet.append(bytes.data(), bytes.size());
    return *this;
}

SftpWireWriter& SftpWireWriter::raw(QByteArrayView bytes)
{
    m_packet.append(bytes.data(), bytes.size());
    return *this;
}

SftpWireWriter& SftpWireWriter::attributes(const SftpAttributes& a)
{
    const quint32 flags = a.flags & ~quint32(sftp::AttrExtended);
    // The extended flag goes out only with pairs to back it, since a reader expects a count
    // wherever the flag is set.
    const bool extended = (a.flags & sftp::AttrExtended) && !a.extended.isEmpty();
    u32(flags | (extended ? quint32(sftp::AttrExtended) : 0u));
    // Same member order as SftpWireReader::attributes(), which relies on it.
    if (flags & sftp::AttrSize)
        u64(a.size);
    if (flags & sftp::AttrUidGid)
        u32(a.uid).u32(a.gid);
    if (flags & sftp::AttrPermissions)
        u32(a.permissions);
    if (flags & sftp::AttrAcModTime)
        u32(a.atime).u32(a.mtime);
    if (extended) {
        u32(quint32(a.extended.size()));
        for (const auto& [type, data] : a.extended)
            string(type).string(data);
    }
    return *this;
}

QByteArray SftpWireWriter::finish()
{
    // The length leaves out its own 4 bytes: a type and one u32 make 9 bytes in the buffer and a
    // prefix of 5.
    qToBigEndian(quint32(m_packet.size() - 4), m_packet.data());
    return std::move(m_packet);
}

} // namespace orvane::platform
