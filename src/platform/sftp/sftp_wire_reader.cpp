/*
 * Decodes big-endian integers, length-prefixed strings and file attributes from a packet body.
 * Every read goes through take(), the one place that checks bounds and moves the position. A
 * failure there clears `m_ok` for good, which lets attributes() ignore single results and return
 * the flag at the end.
 */
#include "platform/sftp/sftp_wire_reader.h"

#include "platform/sftp/sftp_attributes.h"
#include "platform/sftp/sftp_protocol.h"

#include <QtEndian>

namespace orvane::platform {

bool SftpWireReader::take(qsizetype count, const char** data)
{
    // Comparing with the bytes left avoids a sum that could overflow. The negative test also
    // catches a string length above 2^31-1 where qsizetype has 32 bits.
    if (!m_ok || count < 0 || count > m_bytes.size() - m_pos) {
        m_ok = false;
        return false;
    }
    *data = m_bytes.data() + m_pos;
    m_pos += count;
    return true;
}

bool SftpWireReader::u8(quint8* value)
{
    const char* data = nullptr;
    if (!take(1, &data))
        return false;
    *value = quint8(*data);
    return true;
}

bool SftpWireReader::u32(quint32* value)
{
    const char* data = nullptr;
    if (!take(4, &data))
        return false;
    *value = qFromBigEndian<quint32>(data);
    return true;
}

bool SftpWireReader::u64(quint64* value)
{
    const char* data = nullptr;
    if (!take(8, &data))
        return false;
    *value = qFromBigEndian<quint64>(data);
    return true;
}

bool SftpWireReader::string(QByteArray* value)
{
    quint32 length = 0;
    const char* data = nullptr;
    if (!u32(&length) || !take(qsizetype(length), &data))
        return false;
    *value = QByteArray(data, qsizetype(length));
    return true;
}

bool SftpWireReader::attributes(SftpAttributes* a)
{
    *a = SftpAttributes();
    if (!u32(&a->flags))
        return false;
    // The flags tell which members follow, in this fixed order; absent ones keep their defaults.
    if (a->flags & sftp::AttrSize)
        u64(&a->size);
    if (a->flags & sftp::AttrUidGid) {
        u32(&a->uid);
        u32(&a->gid);
    }
    if (a->flags & sftp::AttrPermissions)
        u32(&a->permissions);
    if (a->flags & sftp::AttrAcModTime) {
        u32(&a->atime);
        u32(&a->mtime);
    }
    if (a->flags & sftp::AttrExtended) {
        quint32 count = 0;
        u32(&count);
        // Each pair needs at least 8 bytes: a count beyond that is a lie.
        if (m_ok && count > quint32(remaining() / 8))
            m_ok = false;
        // With 20 bytes left at most 20 / 8 = 2 pairs fit, so a count of 3 has already failed; a
        // bad string ends the loop early.
        for (quint32 i = 0; m_ok && i < count; ++i) {
            QByteArray type;
            QByteArray data;
            if (string(&type) && string(&data))
                a->extended.append({type, data});
        }
    }
    return m_ok;
}

} // namespace orvane::platform
