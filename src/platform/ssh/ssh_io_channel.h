#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include <deque>
#include <functional>

namespace orvane::platform {

/// One libssh channel on a connection's I/O thread, driven without blocking:
/// opening (a "session" or "direct-tcpip" channel, then its requests such as
/// pty, shell, exec or subsystem), writing queued output as the window
/// allows, delivering input, end of file and close. Internal to the SSH
/// engine; only the I/O thread touches it.
///
/// Input is pushed to `onData` as libssh receives it, unless the channel is
/// paused (or still opening): then libssh keeps it and the peer's window is
/// not grown, which throttles the peer; `resume` delivers what was held.
class SshIoChannel {
public:
    /// A new channel on `session`, to be opened with `openSession` or `openDirectTcpip`.
    explicit SshIoChannel(ssh_session session);
    /// A channel libssh has already accepted (an incoming forwarded connection).
    SshIoChannel(ssh_session session, ssh_channel accepted);
    ~SshIoChannel();
    SshIoChannel(const SshIoChannel&) = delete;
    SshIoChannel& operator=(const SshIoChannel&) = delete;

    enum class State { Idle, Opening, Open, Closed };

    void openSession();
    void openDirectTcpip(const QByteArray& host, int port, const QByteArray& originHost, int originPort);
    /// Requests run in order once the channel is open; the channel counts as
    /// open when the last one has been accepted.
    void requestPty(const QByteArray& term, int columns, int rows);
    void requestShell();
    void requestExec(const QByteArray& command);
    void requestSubsystem(const QByteArray& name);
    /// Asks the peer to offer the client's ssh-agent to what runs on the
    /// channel (before the shell); the peer's answer is not awaited.
    void requestAuthAgent();

    /// Queues bytes for the peer.
    void write(QByteArray data);
    /// Sends end of file once the queued output has gone.
    void sendEof();
    /// Closes the channel once the queued output has gone.
    void close();
    void resizePty(int columns, int rows);

    void pause();
    void resume();

    /// Keeps the window the peer may fill on this channel at `bytes` or more
    /// (0: libssh's own, which keeps it between 0.64 and 1.28 MB). The window
    /// bounds what is on its way to us, so over a long link it bounds the
    /// rate: 1.28 MB every 50 ms round trip is about 25 MB/s. Worth raising
    /// only on channels whose input is taken as it comes (never paused).
    void setReceiveWindow(uint32_t bytes);

    /// The session has died: report the channel closed (or failed while
    /// opening) without touching libssh again.
    void abandon(const QString& reason);

    /// Advances the channel: open steps, output, held input, end of file and
    /// close reports. Returns true when anything moved.
    bool drive();

    State state() const { return m_state; }
    /// True while the channel waits on libssh for something that may already
    /// have arrived without a socket event to announce it (the reply to its
    /// opening requests, input it could not take yet, the peer's window
    /// growing again while output waits for it).
    bool awaitingLibssh() const
    {
        return m_state == State::Opening || (m_holding && !m_paused) || (m_state == State::Open && m_outSize > 0);
    }
    qsizetype pendingOutput() const { return m_outSize; }
    bool remoteEof() const { return m_remoteEof; }
    int exitStatus() const { return m_exitStatus; }

    std::function<void()> onOpened;
    std::function<void(const QString& error)> onFailed;  ///< opening or a request failed
    std::function<void(const char* data, size_t size, bool isStderr)> onData;
    std::function<void()> onEof;
    /// Queued output went to libssh (`count` bytes).
    std::function<void(qsizetype count)> onWritten;
    /// The channel is closed (by the peer, by `close`, or with the session);
    /// every byte received has been delivered before.
    std::function<void()> onClosed;

private:
    enum class RequestKind { Pty, Shell, Exec, Subsystem, AuthAgent };
    struct Request {
        RequestKind kind;
        QByteArray text;
        int columns = 0;
        int rows = 0;
    };

    static int dataCallback(ssh_session, ssh_channel, void* data, uint32_t len, int isStderr, void* self);
    static void eofCallback(ssh_session, ssh_channel, void* self);
    static void closeCallback(ssh_session, ssh_channel, void* self);
    static void exitStatusCallback(ssh_session, ssh_channel, int status, void* self);

    void installCallbacks();
    bool driveOpening();
    bool flushOutput();
    void consumeOutput(qsizetype count);
    bool deliverHeld();
    void growReceiveWindow();

    void fail(const QString& error);
    void markClosed();

    ssh_session m_session;
    ssh_channel m_channel = nullptr;
    ssh_channel_callbacks_struct m_callbacks{};
    State m_state = State::Idle;
    bool m_bridged = false;  // the session runs over a jump host's socket pair
    bool m_forward = false;
    QByteArray m_forwardHost;
    int m_forwardPort = 0;
    QByteArray m_originHost;
    int m_originPort = 0;
    QList<Request> m_requests;
    qsizetype m_nextRequest = 0;
    bool m_channelOpened = false;  // the peer accepted the channel (it may have closed it since)

    std::deque<QByteArray> m_out;
    qsizetype m_outHead = 0;  // bytes of m_out.front() already written
    qsizetype m_outSize = 0;
    bool m_eofWanted = false;
    bool m_eofSent = false;
    bool m_closeWanted = false;

    uint32_t m_receiveWindow = 0;
    uint64_t m_receivedSinceGrown = 0;
    bool m_windowGrown = false;

    bool m_paused = false;
    bool m_holding = false;     // libssh keeps input we did not take
    bool m_remoteEof = false;
    bool m_eofReported = false;
    bool m_remoteClosed = false;
    bool m_closeReported = false;
    int m_exitStatus = -1;
};

} // namespace orvane::platform
