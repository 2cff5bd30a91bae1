#include "platform/ssh/ssh_agent_forwarding.h"

#include "platform/ssh/ssh_io_channel.h"
#include "platform/ssh/ssh_socket_relay.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

// A non-blocking connection to the Unix socket at `path`; -1 when refused.
int connectUnix(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address{};
    if (name.isEmpty() || size_t(name.size()) >= sizeof(address.sun_path))
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The agent is local: connecting does not wait on a network.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

} // namespace

SshAgentForwarding::SshAgentForwarding(QString socketPath, std::function<void()> wake)
    : m_socketPath(std::move(socketPath)), m_wake(std::move(wake))
{
}

SshAgentForwarding::~SshAgentForwarding() = default;

ssh_channel SshAgentForwarding::accept(ssh_session session)
{
    const int fd = connectUnix(m_socketPath);
    if (fd < 0)
        return nullptr;
    ssh_channel channel = ssh_channel_new(session);
    if (!channel) {
        ::close(fd);
        return nullptr;
    }
    auto relay = std::make_unique<SshSocketRelay>(std::make_unique<SshIoChannel>(session, channel), m_wake);
    relay->attach(fd);
    m_relays.push_back(std::move(relay));
    if (m_wake)
        m_wake();
    return channel;
}

bool SshAgentForwarding::drive()
{
    bool moved = false;
    for (const auto& relay : m_relays)
        moved |= relay->drive();
    return moved;
}

void SshAgentForwarding::removeFinished()
{
    std::erase_if(m_relays, [](const std::unique_ptr<SshSocketRelay>& relay) { return relay->finished(); });
}

void SshAgentForwarding::abandon(const QString& reason)
{
    for (const auto& relay : m_relays)
        relay->abandon(reason);
    m_relays.clear();
}

} // namespace orvane::platform
