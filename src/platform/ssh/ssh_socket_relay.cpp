/*
 * Copies bytes both ways between a socket and an SSH channel without blocking. `drive` does the
 * work: it advances the channel, whose callbacks fill `m_toSocket` or set flags, then sends to the
 * socket, reads from it and acts on those flags. Each direction holds its source back when its
 * queue grows too long, and can end while the other goes on. The socket notifiers move no data;
 * they only call `m_wake`.
 */
#include "platform/ssh/ssh_socket_relay.h"

#include "platform/ssh/retire.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::platform {

namespace {
// Bytes queued in either direction before the source is held back.
constexpr qsizetype kHighWater = 1024 * 1024;
constexpr qsizetype kReadChunk = 64 * 1024;

// Reads `errno`, so it must directly follow the failed call. An interrupted call counts too: the
// loop ends and a later `drive` tries again.
bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

SshSocketRelay::SshSocketRelay(std::unique_ptr<SshIoChannel> channel, std::function<void()> wake)
    : m_channel(std::move(channel)), m_wake(std::move(wake))
{
    m_channel->onData = [this](const char* data, size_t size, bool isStderr) {
        if (isStderr)
            return;
        if (m_socketClosed)
            return;  // nobody left to read it
        m_toSocket.append(data, qsizetype(size));
        // The piece that crosses the mark is still queued whole: 1,000,000 bytes waiting plus
        // 65,536 make 1,065,536, above 1,048,576, so the channel pauses. `flushToSocket` resumes
        // it.
        if (m_toSocket.size() - m_toSocketPos > kHighWater)
            m_channel->pause();
    };
    m_channel->onEof = [this] { m_channelEof = true; };
    // Only noted here; `drive` closes the socket after the bytes still queued for it have been
    // sent.
    m_channel->onClosed = [this] { m_channelClosed = true; };
    m_channel->onFailed = [this](const QString& error) {
        m_openFailed = true;
        m_openError = error;
        m_channelClosed = true;
    };
}

SshSocketRelay::~SshSocketRelay()
{
    closeSocket();
}

// Takes over `fd`, which must be non-blocking: the send and receive loops run until the call would
// block.
void SshSocketRelay::attach(int fd)
{
    m_fd = fd;
    m_readNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    m_writeNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
    // A socket with free space is writable all the time, so this notifier is on only while bytes
    // wait to be sent.
    m_writeNotifier->setEnabled(false);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] { m_wake(); });
    QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, [this] { m_wake(); });
    updateNotifiers();
}

void SshSocketRelay::closeSocket()
{
    // The notifiers go before the descriptor, so neither watches a number that is closed or
    // reused. Calling this again does no harm.
    retire(m_readNotifier);
    retire(m_writeNotifier);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_socketClosed = true;
    m_toSocket.clear();
    m_toSocketPos = 0;
}

bool SshSocketRelay::finished() const
{
    const bool channelDone = m_channel->state() == SshIoChannel::State::Closed || m_channelClosed;
    return channelDone && (m_socketClosed || m_fd < 0);
}

void SshSocketRelay::abort()
{
    closeSocket();
    // Output already queued for the peer still goes out first; only bytes bound for the socket are
    // dropped.
    m_channel->close();
}

void SshSocketRelay::abandon(const QString& reason)
{
    closeSocket();
    m_channel->abandon(reason);
}

bool SshSocketRelay::flushToSocket()
{
    bool moved = false;
    while (m_toSocketPos < m_toSocket.size()) {
        // MSG_NOSIGNAL turns a vanished reader into an error return instead of a SIGPIPE, which
        // would end the process by default.
        const ssize_t written = ::send(m_fd, m_toSocket.constData() + m_toSocketPos,
                                       size_t(m_toSocket.size() - m_toSocketPos), MSG_NOSIGNAL);
        if (written < 0 && wouldBlock())
            break;
        if (written <= 0) {
            // The socket's peer is gone: nothing more can be delivered, and
            // whatever it still had to say has been read or is lost with it.
            closeSocket();
            m_channel->close();
            return true;
        }
        m_toSocketPos += written;
        m_bytesToSocket += written;
        moved = true;
    }
    if (m_toSocketPos == m_toSocket.size()) {
        m_toSocket.clear();
        m_toSocketPos = 0;
    }
    // Resuming only below 262,144 bytes, well under the pause mark, keeps the channel from
    // flipping between the two at every send.
    if (m_toSocket.size() - m_toSocketPos < kHighWater / 4)
        m_channel->resume();
    return moved;
}

bool SshSocketRelay::readFromSocket()
{
    bool moved = false;
    // Checked before each read, so the queue can pass the mark by one chunk at most: 1,048,575 +
    // 65,536 = 1,114,111 bytes.
    while (!m_socketEof && m_fd >= 0 && m_channel->pendingOutput() < kHighWater) {
        QByteArray chunk(kReadChunk, Qt::Uninitialized);
        const ssize_t count = ::recv(m_fd, chunk.data(), size_t(chunk.size()), 0);
        if (count < 0 && wouldBlock())
            break;
        moved = true;
        if (count == 0) {
            // The socket's peer is done sending; it may still read.
            m_socketEof = true;
            m_channel->sendEof();
            break;
        }
        if (count < 0) {
            // Reset: both directions end here.
            m_socketEof = true;
            closeSocket();
            m_channel->close();
            break;
        }
        chunk.truncate(qsizetype(count));
        m_bytesToChannel += count;
        m_channel->write(std::move(chunk));
    }
    return moved;
}

void SshSocketRelay::updateNotifiers()
{
    if (!m_readNotifier)
        return;
    const bool open = m_channel->state() == SshIoChannel::State::Open;
    // Off whenever `readFromSocket` would not read, since unread bytes would otherwise keep waking
    // the thread for nothing.
    m_readNotifier->setEnabled(open && !m_socketEof && m_channel->pendingOutput() < kHighWater);
    m_writeNotifier->setEnabled(m_toSocketPos < m_toSocket.size());
}

bool SshSocketRelay::drive()
{
    bool moved = m_channel->drive();
    if (m_fd < 0) {
        return moved;
    }
    if (m_openFailed) {
        closeSocket();
        return true;
    }
    moved |= flushToSocket();
    // Checked again because `flushToSocket` may just have closed the socket.
    if (m_fd >= 0 && m_channel->state() == SshIoChannel::State::Open)
        moved |= readFromSocket();
    if (m_fd < 0)
        return true;
    const bool drained = m_toSocketPos >= m_toSocket.size();
    if (drained && m_channelClosed) {
        // The channel has ended: the socket's peer reads to the end, then sees it close.
        closeSocket();
        return true;
    }
    // Waits for the queue to empty, as nothing can be sent after the shutdown. Reading from the
    // socket goes on.
    if (drained && m_channelEof && !m_writeShut) {
        ::shutdown(m_fd, SHUT_WR);
        m_writeShut = true;
        moved = true;
    }
    if (m_writeShut && m_socketEof && m_channel->state() == SshIoChannel::State::Open) {
        // Both directions have ended.
        m_channel->close();
        closeSocket();
        moved = true;
    }
    updateNotifiers();
    return moved;
}

} // namespace orvane::platform
