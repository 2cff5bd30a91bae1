#pragma once

#include "platform/ssh/ssh_io_channel.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace orvane::platform {

/// Joins a "direct-tcpip" channel of one jump host to the transport of the
/// next session: libssh 0.10 has no ProxyJump, so the channel is bridged to
/// one end of a socket pair and the other end is handed to the next session
/// (SSH_OPTIONS_FD). Both run on the same I/O thread. Internal to the engine.
class SshHopBridge {
public:
    /// `wake` asks the I/O loop for another pass (socket activity).
    SshHopBridge(std::unique_ptr<SshIoChannel> channel, std::function<void()> wake);
    ~SshHopBridge();
    SshHopBridge(const SshHopBridge&) = delete;
    SshHopBridge& operator=(const SshHopBridge&) = delete;

    /// Creates the socket pair once the channel is open; returns the end for
    /// the next session (which takes it over), or -1 with `error` set.
    int createSocketPair(QString* error);

    /// Moves bytes both ways; returns true when any moved.
    bool drive();

    SshIoChannel& channel() { return *m_channel; }

private:
    bool flushToSocket();
    bool readFromSocket();
    void updateNotifiers();

    std::unique_ptr<SshIoChannel> m_channel;
    std::function<void()> m_wake;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    QByteArray m_toSocket;
    qsizetype m_toSocketPos = 0;
    bool m_socketEof = false;      // the next session closed its end
    bool m_channelEof = false;     // the jump host sent end of file
    bool m_channelClosed = false;
    bool m_writeShut = false;      // end of file passed on to the next session
    bool m_fullyShut = false;
};

} // namespace orvane::platform
