#include "platform/ssh/ssh_io_channel.h"

#include <algorithm>
#include <memory>

#include <sys/socket.h>

namespace orvane::platform {

namespace {
// Output handed to libssh per call; libssh cuts it into packets anyway.
constexpr qsizetype kWriteSlice = 256 * 1024;
// The same on a session bridged through a jump host (see `flushOutput`).
constexpr qsizetype kBridgedWriteSlice = 64 * 1024;

// True when the session runs over a socket pair to a jump host's channel.
bool bridgedSession(ssh_session session)
{
    // Asked once, from the constructors, so the session must have its socket by then; without one
    // the descriptor is negative and the answer is false.
    int domain = 0;
    socklen_t length = sizeof(domain);
    const int fd = ssh_get_fd(session);
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) == 0 && domain == AF_UNIX;
}
// Held input is taken back in pieces of this size.
constexpr uint32_t kReadSlice = 64 * 1024;
// Small pieces of output (SFTP requests …) are joined up to this size, so
// they leave as one SSH packet and one send instead of many.
constexpr qsizetype kCoalesce = 32 * 1024;
} // namespace

// `ssh_channel_new` may return null; `driveOpening` then reports the failure, since no callback
// can be set by the owner this early.
SshIoChannel::SshIoChannel(ssh_session session)
    : m_session(session), m_channel(ssh_channel_new(session)), m_bridged(bridgedSession(session))
{
    installCallbacks();
}

// Starts in `Open`, so `drive` skips the opening steps and `onOpened` is not called for such a
// channel.
SshIoChannel::SshIoChannel(ssh_session session, ssh_channel accepted)
    : m_session(session), m_channel(accepted), m_state(State::Open), m_bridged(bridgedSession(session))
{
    installCallbacks();
}

SshIoChannel::~SshIoChannel()
{
    if (!m_channel)
        return;
    // Must come before the free: libssh may keep the channel until the peer closes, and
    // `m_callbacks` is gone with this object.
    ssh_remove_channel_callbacks(m_channel, &m_callbacks);
    // libssh sends the close if still open and frees the channel once the
    // peer has closed its side too.
    ssh_channel_free(m_channel);
}

void SshIoChannel::installCallbacks()
{
    if (!m_channel)
        return;
    // Fills in the structure's size, by which libssh tells which callbacks it contains.
    ssh_callbacks_init(&m_callbacks);
    m_callbacks.userdata = this;
    m_callbacks.channel_data_function = &SshIoChannel::dataCallback;
    m_callbacks.channel_eof_function = &SshIoChannel::eofCallback;
    m_callbacks.channel_close_function = &SshIoChannel::closeCallback;
    m_callbacks.channel_exit_status_function = &SshIoChannel::exitStatusCallback;
    // libssh keeps the pointer, not a copy, so this object must stay at one address while the
    // callbacks are set.
    ssh_set_channel_callbacks(m_channel, &m_callbacks);
}

void SshIoChannel::openSession()
{
    // Nothing is sent here; the next `drive` makes the first open call.
    m_forward = false;
    m_state = State::Opening;
}

void SshIoChannel::openDirectTcpip(const QByteArray& host, int port, const QByteArray& originHost, int originPort)
{
    m_forward = true;
    m_forwardHost = host;
    m_forwardPort = port;
    m_originHost = originHost;
    m_originPort = originPort;
    m_state = State::Opening;
}

void SshIoChannel::requestPty(const QByteArray& term, int columns, int rows)
{
    // Only `driveOpening` reads this list, so requests have to be queued before the channel
    // becomes `Open`.
    m_requests.append({RequestKind::Pty, term, columns, rows});
}

void SshIoChannel::requestShell()
{
    m_requests.append({RequestKind::Shell, {}});
}

void SshIoChannel::requestExec(const QByteArray& command)
{
    m_requests.append({RequestKind::Exec, command});
}

void SshIoChannel::requestSubsystem(const QByteArray& name)
{
    m_requests.append({RequestKind::Subsystem, name});
}

void SshIoChannel::requestAuthAgent()
{
    m_requests.append({RequestKind::AuthAgent, {}});
}

void SshIoChannel::write(QByteArray data)
{
    // Data given after `sendEof` or `close` is dropped, which lets the queue run empty; before the
    // channel is open it is kept.
    if (data.isEmpty() || m_eofWanted || m_closeWanted || m_state == State::Closed)
        return;
    // Counted before the move, which leaves `data` empty.
    m_outSize += data.size();
    m_out.push_back(std::move(data));
}

void SshIoChannel::sendEof()
{
    m_eofWanted = true;
}

void SshIoChannel::close()
{
    m_closeWanted = true;
}

void SshIoChannel::resizePty(int columns, int rows)
{
    if (m_state == State::Open) {
        ssh_channel_change_pty_size(m_channel, columns, rows);
        return;
    }
    // Not open yet: the pty request still to be sent takes the new size.
    for (Request& request : m_requests) {
        if (request.kind == RequestKind::Pty) {
            request.columns = columns;
            request.rows = rows;
        }
    }
}

void SshIoChannel::pause()
{
    m_paused = true;
}

void SshIoChannel::resume()
{
    m_paused = false;
}

void SshIoChannel::setReceiveWindow(uint32_t bytes)
{
    m_receiveWindow = bytes;
    m_windowGrown = false;
}

void SshIoChannel::growReceiveWindow()
{
    // libssh 0.10 has no call that sets the window; a read asking for more
    // than it holds grows the window to that size first. Nothing is held
    // here (the data callback takes all input), so the read only grows the
    // window and handles what has already arrived; the sink is never written
    // beyond what libssh holds, and its pages are not touched otherwise.
    const auto sink = std::make_unique_for_overwrite<char[]>(m_receiveWindow);
    const int count = ssh_channel_read_timeout(m_channel, sink.get(), m_receiveWindow, 0, 0);
    if (count > 0 && onData)
        onData(sink.get(), size_t(count), false);
    m_receivedSinceGrown = 0;
    m_windowGrown = true;
}

void SshIoChannel::abandon(const QString& reason)
{
    // A channel that never opened ends with `onFailed`, an open one with `onClosed`; one already
    // closed reports nothing more.
    if (m_state == State::Opening || m_state == State::Idle)
        fail(reason);
    else
        markClosed();
}

int SshIoChannel::dataCallback(ssh_session, ssh_channel, void* data, uint32_t len, int isStderr, void* self)
{
    auto* channel = static_cast<SshIoChannel*>(self);
    if (channel->m_state != State::Open || channel->m_paused || !channel->onData) {
        channel->m_holding = true;
        return 0;
    }
    channel->m_receivedSinceGrown += len;
    channel->onData(static_cast<const char*>(data), len, isStderr != 0);
    return int(len);
}

void SshIoChannel::eofCallback(ssh_session, ssh_channel, void* self)
{
    // Only noted, because input may still be held; `drive` calls `onEof` once that has been
    // delivered.
    static_cast<SshIoChannel*>(self)->m_remoteEof = true;
}

void SshIoChannel::closeCallback(ssh_session, ssh_channel, void* self)
{
    static_cast<SshIoChannel*>(self)->m_remoteClosed = true;
}

void SshIoChannel::exitStatusCallback(ssh_session, ssh_channel, int status, void* self)
{
    static_cast<SshIoChannel*>(self)->m_exitStatus = status;
}

void SshIoChannel::fail(const QString& error)
{
    m_state = State::Closed;
    // Counts as the closing report too, so `onClosed` does not follow `onFailed`.
    m_closeReported = true;
    if (onFailed)
        onFailed(error);
}

void SshIoChannel::markClosed()
{
    m_state = State::Closed;
    if (m_closeReported)
        return;
    m_closeReported = true;
    if (onClosed)
        onClosed();
}

bool SshIoChannel::driveOpening()
{
    if (!m_channel) {
        fail(QString::fromUtf8(ssh_get_error(m_session)));
        return true;
    }
    if (!m_channelOpened) {
        if (m_remoteClosed) {
            fail(QStringLiteral("The channel was closed while opening"));
            return true;
        }
        const int rc = m_forward ? ssh_channel_open_forward(m_channel, m_forwardHost.constData(), m_forwardPort,
                                                            m_originHost.constData(), m_originPort)
                                 : ssh_channel_open_session(m_channel);
        if (rc == SSH_AGAIN)
            return false;
        if (rc != SSH_OK) {
            fail(QString::fromUtf8(ssh_get_error(m_session)));
            return true;
        }
        m_channelOpened = true;
    }
    while (m_nextRequest < m_requests.size()) {
        const Request& request = m_requests.at(m_nextRequest);
        int rc = SSH_ERROR;
        QString what;
        switch (request.kind) {
        case RequestKind::Pty:
            rc = ssh_channel_request_pty_size(m_channel, request.text.constData(), request.columns, request.rows);
            what = QStringLiteral("The server refused the pseudo-terminal");
            break;
        case RequestKind::Shell:
            rc = ssh_channel_request_shell(m_channel);
            what = QStringLiteral("The server refused the shell");
            break;
        case RequestKind::Exec:
            rc = ssh_channel_request_exec(m_channel, request.text.constData());
            what = QStringLiteral("The server refused to run the command");
            break;
        case RequestKind::AuthAgent:
            rc = ssh_channel_request_auth_agent(m_channel);
            what = QStringLiteral("The agent could not be offered to the server");
            break;
        case RequestKind::Subsystem:
            rc = ssh_channel_request_subsystem(m_channel, request.text.constData());
            what = QStringLiteral("The server offers no \"%1\" subsystem").arg(QString::fromUtf8(request.text));
            break;
        }
        if (rc == SSH_AGAIN) {
            // A quick command can be accepted, run, send its output and close
            // its channel before this thread looks again: the answer is then
            // in and the output held for us. Only a request that will never
            // be answered fails here.
            if (m_remoteClosed) {
                fail(QStringLiteral("The channel was closed while opening"));
                return true;
            }
            return false;
        }
        if (rc != SSH_OK) {
            fail(what);
            return true;
        }
        ++m_nextRequest;
    }
    m_state = State::Open;
    if (onOpened)
        onOpened();
    return true;
}

// `count` must not exceed `m_outSize`, or the loop would reach an empty queue. With chunks of 10
// and 20 bytes, `m_outHead` 4 and `count` 16, the first chunk's last 6 bytes go, it is popped, and
// `m_outHead` ends at 10 in the second.
void SshIoChannel::consumeOutput(qsizetype count)
{
    m_outSize -= count;
    while (count > 0) {
        const qsizetype left = m_out.front().size() - m_outHead;
        if (count < left) {
            m_outHead += count;
            return;
        }
        count -= left;
        m_out.pop_front();
        m_outHead = 0;
    }
}

bool SshIoChannel::flushOutput()
{
    bool moved = false;
    while (!m_out.empty()) {
        const uint32_t window = ssh_channel_window_size(m_channel);
        // The peer takes no more for now; the output stays queued for a later pass.
        if (window == 0)
            break;
        const QByteArray& front = m_out.front();
        QByteArrayView piece = QByteArrayView(front).sliced(m_outHead);
        QByteArray joined;
        // Chunks of 10, 10 and 20 KiB give one piece of 32 KiB, with 12 KiB from the third. The
        // queue itself is untouched until `consumeOutput` learns how much was really written.
        if (piece.size() < kCoalesce && m_out.size() > 1) {
            joined.reserve(kCoalesce);
            qsizetype skip = m_outHead;
            for (const QByteArray& chunk : m_out) {
                const qsizetype take = std::min(chunk.size() - skip, kCoalesce - joined.size());
                joined.append(chunk.constData() + skip, take);
                // Only the first chunk can be partly written already.
                skip = 0;
                if (joined.size() >= kCoalesce)
                    break;
            }
            piece = joined;
        }
        // libssh turns its socket blocking once connected and sends all it
        // holds in one call when the socket is writable. Over a socket pair
        // whose other end this same thread reads (a jump host's bridge), a
        // send larger than the pair's free space never returns: keep what
        // libssh holds below that, one slice while nothing waits to go.
        if (m_bridged && (ssh_get_poll_flags(m_session) & SSH_WRITE_PENDING))
            break;
        const qsizetype length =
            std::min({piece.size(), qsizetype(window), m_bridged ? kBridgedWriteSlice : kWriteSlice});
        const int written = ssh_channel_write(m_channel, piece.data(), uint32_t(length));
        if (written < 0) {
            // The peer or the session is gone; what was queued cannot go anywhere.
            m_out.clear();
            m_outHead = 0;
            m_outSize = 0;
            // Makes `drive` skip end of file and close, and report the channel closed once no
            // input is held.
            m_remoteClosed = true;
            return true;
        }
        if (written == 0)
            break;
        moved = true;
        // Done before `onWritten`, so the callback sees the new `pendingOutput` and may queue
        // more, which this loop then picks up.
        consumeOutput(written);
        if (onWritten)
            onWritten(written);
    }
    return moved;
}

bool SshIoChannel::deliverHeld()
{
    if (!m_holding || m_paused || !onData)
        return false;
    bool moved = false;
    char buffer[kReadSlice];
    // Standard output is emptied before standard error, so the order in which held bytes of the
    // two streams arrived is not kept.
    for (const int stream : {0, 1}) {
        // Checked each round because `onData` may call `pause`.
        while (!m_paused) {
            const int count = ssh_channel_read_nonblocking(m_channel, buffer, kReadSlice, stream);
            if (count <= 0)
                break;
            moved = true;
            onData(buffer, size_t(count), stream != 0);
        }
    }
    // Unpaused here means both streams were read until nothing came; otherwise the flag stays for
    // the pass after `resume`.
    if (!m_paused)
        m_holding = false;
    return moved;
}

bool SshIoChannel::drive()
{
    if (m_state == State::Idle || m_state == State::Closed)
        return false;
    bool moved = false;
    if (m_state == State::Opening) {
        moved = driveOpening();
        if (m_state != State::Open)
            return moved;
    }
    moved |= deliverHeld();
    // Topped up once half of it is used, as libssh does with its own.
    if (m_receiveWindow > 0 && !m_paused && !m_holding && !m_remoteClosed && !m_remoteEof
        && (!m_windowGrown || m_receivedSinceGrown >= m_receiveWindow / 2))
        growReceiveWindow();
    moved |= flushOutput();
    if (m_eofWanted && !m_eofSent && m_outSize == 0 && !m_remoteClosed) {
        ssh_channel_send_eof(m_channel);
        m_eofSent = true;
        moved = true;
    }
    if (m_remoteEof && !m_eofReported && !m_holding) {
        m_eofReported = true;
        moved = true;
        if (onEof)
            onEof();
    }
    if (m_closeWanted && m_outSize == 0 && !m_remoteClosed) {
        ssh_channel_close(m_channel);
        markClosed();
        return true;
    }
    if (m_remoteClosed && !m_holding) {
        markClosed();
        return true;
    }
    return moved;
}

} // namespace orvane::platform
