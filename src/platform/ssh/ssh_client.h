#pragma once

#include "platform/ssh/ssh_connect_options.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ssh_exec_result.h"
#include "platform/ssh/ssh_host_key_info.h"
#include "platform/ssh/ssh_prompt_info.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QThread;

namespace orvane::platform {

class SftpClient;
class SftpTransfer;
class SshChannel;
class SshCommandChannel;
class SshConnectionWorker;
class SshHostKeyQuestion;
class SshPromptRequest;
class SshRemoteForward;
class SshShell;
class SshTcpChannel;
class SshTunnel;
struct SshTunnelRoute;

/// One SSH connection to a target host, directly or through a chain of jump
/// hosts, and everything that runs on it: shells, commands, SFTP, direct and
/// remote TCP forwards.
///
/// All libssh work runs on an I/O thread of the connection's own; this object
/// lives on the interface thread, never blocks it, and reports everything as
/// signals on that thread. Typical use:
///
///     auto* client = new SshClient(this);
///     connect(client, &SshClient::connected, this, [=] { client->openShell("xterm-256color", 80, 24); });
///     connect(client, &SshClient::failed, this, [](const SshError& e) { … });
///     client->connectToHost(options);
///
/// Operations may be started before `connected`: they wait for it, and fail
/// when the attempt fails. One client makes one attempt; connecting again
/// means a new client. Objects it hands out (shells, channels, SFTP clients,
/// questions) are its children unless reparented, and go quiet once it is
/// closed.
class SshClient : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Connected, Closed };

    explicit SshClient(QObject* parent = nullptr);
    ~SshClient() override;

    /// Ends the connection and its I/O thread (waiting at most five
    /// seconds); the client is then inert. Run by the process's exit handler
    /// for clients still alive, before OpenSSL's own handler.
    void endBeforeExit();

    /// Starts the attempt: the first hop over TCP, every later hop and the
    /// target through the hop before, each with its own credentials.
    void connectToHost(const SshConnectOptions& options);
    /// Closes the connection and all on it, or cancels the attempt.
    void close();

    State state() const { return m_state; }
    /// True once the attempt failed or the connection ended.
    bool isClosed() const { return m_state == State::Closed; }
    /// Why the attempt failed (kind None when it did not).
    SshError error() const { return m_error; }
    /// Why an established connection ended.
    QString closeReason() const { return m_closeReason; }

    /// A shell on a pseudo-terminal of type `term` with the given size in cells.
    SshShell* openShell(const QByteArray& term, int columns, int rows);
    /// A "direct-tcpip" channel to host and port as seen from the target.
    SshTcpChannel* openDirectTcpip(const QString& host, quint16 port,
                                   const QString& originHost = QStringLiteral("127.0.0.1"), quint16 originPort = 0);
    /// Asks the target to listen on address and port ("tcpip-forward"); the
    /// connections it accepts arrive as channels. An empty address means all.
    /// Port 0 lets the server choose; libssh 0.10 reads the chosen port from
    /// the last packet it processed, so ask for a definite port where other
    /// traffic may arrive at the same moment.
    SshRemoteForward* listenRemote(const QString& address, quint16 port);
    /// `command` started on the target as a stream (no pseudo-terminal): for
    /// a program that reads requests and answers them for as long as it runs.
    SshCommandChannel* openCommand(const QByteArray& command);
    /// A port forward relayed on the connection's own thread: a listener
    /// here (local) or on the target (remote) whose connections are carried
    /// to the route's target. Addresses that are names are looked up first,
    /// off the interface thread.
    SshTunnel* openTunnel(const SshTunnelRoute& route);
    /// An SFTP client on a channel of its own.
    SftpClient* openSftp();

    using ExecCallback = std::function<void(const SshExecResult& result)>;
    /// Runs `command` on the target (standard error discarded) and calls
    /// `done` with its output and exit status on the interface thread. When
    /// `context` is given and destroyed first, `done` is not called.
    void exec(const QByteArray& command, QObject* context, ExecCallback done);

signals:
    /// Emitted when the attempt starts on jump host `hop` (1-based).
    void hopConnecting(int hop);
    /// Emitted when jump host `hop` has accepted the login.
    void hopConnected(int hop);
    /// Emitted when the attempt starts on the target (its transport is open).
    void targetConnecting();
    /// Emitted when a host (jump host or target) offers a key seen for the
    /// first time and the policy is to ask. Answer the question; an
    /// unanswered question that is destroyed counts as refused.
    void hostKeyQuestion(orvane::platform::SshHostKeyQuestion* question);
    /// Emitted for each keyboard-interactive round that has questions.
    void promptRequested(orvane::platform::SshPromptRequest* request);
    /// Emitted when the target has accepted the login.
    void connected();
    /// Emitted when the attempt fails; the client is closed then.
    void failed(const orvane::platform::SshError& error);
    /// Emitted when an established connection ends (lost or closed).
    void closed(const QString& reason);

private:
    friend class SshClientAccess;

    struct PendingExec {
        QPointer<QObject> context;
        bool bound = false;
        ExecCallback done;
    };

    /// Runs `call(worker)` on the I/O thread; nothing once the client is going.
    void post(std::function<void(SshConnectionWorker* worker)> call);
    quint64 nextId() { return ++m_lastId; }
    void wireWorker();
    void routeIncoming(quint64 forward, quint64 channel, const QString& originHost, quint16 originPort);
    void routeExec(quint64 id, const SshExecResult& result);

    SshConnectionWorker* m_worker = nullptr;
    QThread* m_thread = nullptr;
    static constexpr int kExitWaitMs = 5000;    // endBeforeExit
    static constexpr int kThreadEndMs = 10000;  // the destructor
    State m_state = State::Idle;
    SshError m_error;
    QString m_closeReason;
    quint64 m_lastId = 0;
    QHash<quint64, QPointer<SshChannel>> m_channels;
    QHash<quint64, QPointer<SshRemoteForward>> m_forwards;
    QHash<quint64, QPointer<SshTunnel>> m_tunnels;
    QHash<quint64, QPointer<SftpClient>> m_sftp;
    QHash<quint64, QPointer<SftpTransfer>> m_transfers;
    QHash<quint64, PendingExec> m_execs;
};

} // namespace orvane::platform
