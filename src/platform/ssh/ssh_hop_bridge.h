#pragma once

#include "platform/ssh/ssh_socket_relay.h"

#include <QString>

#include <functional>
#include <memory>

namespace orvane::platform {

/// Joins a "direct-tcpip" channel of one jump host to the transport of the
/// next session: libssh 0.10 has no ProxyJump, so the channel is relayed to
/// one end of a socket pair and the other end is handed to the next session
/// (SSH_OPTIONS_FD). Both run on the same I/O thread. Internal to the engine.
class SshHopBridge {
public:
    /// `wake` asks the I/O loop for another pass (socket activity).
    SshHopBridge(std::unique_ptr<SshIoChannel> channel, std::function<void()> wake);

    /// Creates the socket pair once the channel is open; returns the end for
    /// the next session (which takes it over), or -1 with `error` set.
    int createSocketPair(QString* error);

    /// Moves bytes both ways; returns true when any moved.
    bool drive() { return m_relay.drive(); }

    SshIoChannel& channel() { return m_relay.channel(); }

private:
    SshSocketRelay m_relay;
};

} // namespace orvane::platform
