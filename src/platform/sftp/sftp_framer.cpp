#include "platform/sftp/sftp_framer.h"

#include "platform/sftp/sftp_protocol.h"

#include <QtEndian>

#include <algorithm>

namespace orvane::platform {

qsizetype SftpFramer::drain(QByteArrayView bytes, const PacketHandler& handler)
{
    qsizetype pos = 0;
    while (bytes.size() - pos >= 4) {
        const quint32 length = qFromBigEndian<quint32>(bytes.data() + pos);
        if (length == 0 || length > sftp::kMaxPacketLength) {
            m_error = QStringLiteral("broken SFTP stream (packet length %1)").arg(length);
            return -1;
        }
        // The length excludes its own four bytes. Given 10 bytes and a length of 3, one packet
        // takes 7, and the last 3 wait for more.
        if (quint64(bytes.size() - pos - 4) < length)
            break;
        if (!handler(bytes.sliced(pos + 4, qsizetype(length)))) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("SFTP packet rejected");
            return -1;
        }
        pos += 4 + qsizetype(length);
    }
    return pos;
}

void SftpFramer::reserveForPacket()
{
    // A data reply is many SSH packets long: room for all of it at once, so
    // its pieces are copied in once instead of again at every growth.
    if (buffered() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_pos);
    const qsizetype needed = m_pos + 4 + qsizetype(std::min<quint32>(length, sftp::kMaxPacketLength));
    if (m_buffer.capacity() < needed)
        m_buffer.reserve(needed);
}

bool SftpFramer::feed(QByteArrayView bytes, const PacketHandler& handler)
{
    if (m_failed)
        return false;
    if (buffered() == 0) {
        // Emptied, not freed: the room is wanted again for the next packet.
        m_buffer.resize(0);
        m_pos = 0;
        const qsizetype used = drain(bytes, handler);
        if (used < 0) {
            m_failed = true;
            return false;
        }
        m_buffer.append(bytes.data() + used, bytes.size() - used);
        reserveForPacket();
        return true;
    }
    m_buffer.append(bytes.data(), bytes.size());
    const qsizetype used = drain(QByteArrayView(m_buffer).sliced(m_pos), handler);
    if (used < 0) {
        m_failed = true;
        return false;
    }
    m_pos += used;
    if (m_pos > 0 && m_pos * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    reserveForPacket();
    return true;
}

} // namespace orvane::platform
