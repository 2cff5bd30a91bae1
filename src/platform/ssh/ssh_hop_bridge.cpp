#include "platform/ssh/ssh_hop_bridge.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::platform {

namespace {
// Bytes queued in either direction before the source is held back.
constexpr qsizetype kHighWater = 1024 * 1024;
constexpr qsizetype kReadChunk = 64 * 1024;
} // namespace

SshHopBridge::SshHopBridge(std::unique_ptr<SshIoChannel> channel, std::function<void()> wake)
    : m_channel(std::move(channel)), m_wake(std::move(wake))
{
    m_channel->onData = [this](const char* data, size_t size, bool) {
        m_toSocket.append(data, qsizetype(size));
        if (m_toSocket.size() - m_toSocketPos > kHighWater)
            m_channel->pause();
    };
    m_channel->onEof = [this] { m_channelEof = true; };
    m_channel->onClosed = [this] { m_channelClosed = true; };
}

SshHopBridge::~SshHopBridge()
{
    // The bridge may go from inside a notifier's own signal.
    for (auto* notifier : {&m_readNotifier, &m_writeNotifier}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            notifier->release()->deleteLater();
        }
    }
    if (m_fd >= 0)
        ::close(m_fd);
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
    m_fd = pair[1];
    m_readNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] { m_wake(); });
    QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, [this] { m_wake(); });
    return pair[0];
}

bool SshHopBridge::flushToSocket()
{
    bool moved = false;
    while (m_toSocketPos < m_toSocket.size()) {
        const ssize_t written = ::send(m_fd, m_toSocket.constData() + m_toSocketPos,
                                       size_t(m_toSocket.size() - m_toSocketPos), MSG_NOSIGNAL);
        if (written <= 0) {
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                break;
            // The next session is gone: nothing more to deliver.
            m_toSocket.clear();
            m_toSocketPos = 0;
            m_socketEof = true;
            m_channel->close();
            return true;
        }
        m_toSocketPos += written;
        moved = true;
    }
    if (m_toSocketPos == m_toSocket.size()) {
        m_toSocket.clear();
        m_toSocketPos = 0;
    }
    if (m_toSocket.size() - m_toSocketPos < kHighWater / 4)
        m_channel->resume();
    return moved;
}

bool SshHopBridge::readFromSocket()
{
    bool moved = false;
    while (!m_socketEof && m_channel->pendingOutput() < kHighWater) {
        QByteArray chunk(kReadChunk, Qt::Uninitialized);
        const ssize_t count = ::recv(m_fd, chunk.data(), size_t(chunk.size()), 0);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        moved = true;
        if (count <= 0) {
            m_socketEof = true;
            m_channel->sendEof();
            m_channel->close();
            break;
        }
        chunk.truncate(qsizetype(count));
        m_channel->write(std::move(chunk));
    }
    return moved;
}

void SshHopBridge::updateNotifiers()
{
    if (!m_readNotifier)
        return;
    const bool open = m_channel->state() == SshIoChannel::State::Open;
    m_readNotifier->setEnabled(open && !m_socketEof && m_channel->pendingOutput() < kHighWater);
    m_writeNotifier->setEnabled(m_toSocketPos < m_toSocket.size());
}

bool SshHopBridge::drive()
{
    bool moved = m_channel->drive();
    if (m_fd < 0)
        return moved;
    moved |= flushToSocket();
    if (m_channel->state() == SshIoChannel::State::Open)
        moved |= readFromSocket();
    const bool drained = m_toSocketPos >= m_toSocket.size();
    // Let the next session read to the end, then see its transport close.
    if (drained && m_channelClosed && !m_fullyShut) {
        ::shutdown(m_fd, SHUT_RDWR);
        m_fullyShut = m_writeShut = true;
        moved = true;
    } else if (drained && m_channelEof && !m_writeShut) {
        ::shutdown(m_fd, SHUT_WR);
        m_writeShut = true;
        moved = true;
    }
    updateNotifiers();
    return moved;
}

} // namespace orvane::platform
