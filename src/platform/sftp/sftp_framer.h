#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace orvane::platform {

/// Cuts the byte stream of an SFTP channel into packets. Complete packets in
/// the bytes fed are handed over in place, without copying; only a packet
/// cut by the end of a chunk is buffered.
class SftpFramer {
public:
    /// Called with the body (type byte onwards) of each complete packet; the
    /// view is valid during the call. Returning false stops the framer.
    using PacketHandler = std::function<bool(QByteArrayView body)>;

    /// Feeds bytes. Returns false once a packet length is out of bounds (a
    /// broken stream: `error()` says why) or a handler returned false.
    bool feed(QByteArrayView bytes, const PacketHandler& handler);

    QString error() const { return m_error; }
    /// Bytes of an incomplete packet waiting for the rest.
    qsizetype buffered() const { return m_buffer.size() - m_pos; }

private:
    // Hands over the complete packets at the front of `bytes`; returns how
    // many bytes they took, or -1 on failure.
    qsizetype drain(QByteArrayView bytes, const PacketHandler& handler);
    void reserveForPacket();

    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_failed = false;
    QString m_error;
};

} // namespace orvane::platform
