#include "platform/ssh/ssh_hop_bridge.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>

namespace orvane::platform {

SshHopBridge::SshHopBridge(std::unique_ptr<SshIoChannel> channel, std::function<void()> wake)
    : m_relay(std::move(channel), std::move(wake))
{
}

int SshHopBridge::createSocketPair(QString* error)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        *error = QStringLiteral("Cannot create a socket pair: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    // Both ends non-blocking: libssh expects it of its socket, and so do we.
    for (const int fd : pair)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_relay.attach(pair[1]);
    return pair[0];
}

} // namespace orvane::platform
