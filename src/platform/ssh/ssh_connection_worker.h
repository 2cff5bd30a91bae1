#pragma once

#include "platform/sftp/sftp_call.h"
#include "platform/sftp/sftp_error.h"
#include "platform/sftp/sftp_result.h"
#include "platform/sftp/sftp_transfer_plan.h"
#include "platform/ssh/ssh_connect_options.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ssh_exec_result.h"
#include "platform/ssh/ssh_host_key_info.h"
#include "platform/ssh/ssh_prompt_info.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace orvane::platform {

class SftpSession;
class SshAgentForwarding;
class SftpTransferJob;
class SshHop;
class SshHopBridge;
class SshTunnels;
struct SshTunnelRoute;
class SshIoChannel;
class SshRemoteForwards;

/// The I/O side of one `SshClient`: every libssh session of the connection
/// (jump hosts and target), their channels, bridges, SFTP sessions and
/// transfers, and the target's listeners (`SshRemoteForwards`), driven by one
/// event loop on the connection's own thread.
/// Sockets wake it through notifiers; the interface thread reaches it only
/// through queued calls, and hears from it only through its signals.
/// Internal to the engine.
class SshConnectionWorker : public QObject {
    Q_OBJECT
public:
    explicit SshConnectionWorker(QObject* parent = nullptr);
    ~SshConnectionWorker() override;

    // Commands, each run on the I/O thread (queued by `SshClient`).
    void start(const SshConnectOptions& options);
    void answerHostKey(quint64 question, bool accept);
    void answerPrompt(quint64 question, const QStringList& answers, SshPromptReply reply);
    void openShell(quint64 id, const QByteArray& term, int columns, int rows);
    void openDirectTcpip(quint64 id, const QString& host, quint16 port, const QString& originHost, quint16 originPort);
    void exec(quint64 id, const QByteArray& command);
    void openCommand(quint64 id, const QByteArray& command);
    void writeChannel(quint64 id, const QByteArray& data);
    void endChannel(quint64 id);
    void closeChannel(quint64 id);
    void resizeChannel(quint64 id, int columns, int rows);
    /// The interface thread has taken `bytes` of a channel's output.
    void acknowledge(quint64 id, qint64 bytes);
    void listenRemote(quint64 id, const QString& address, quint16 port);
    void cancelRemote(quint64 id);
    void startTunnel(quint64 id, const SshTunnelRoute& route);
    void stopTunnel(quint64 id);
    void openSftp(quint64 id);
    void closeSftp(quint64 id);
    void sftpCall(quint64 sftp, quint64 call, const SftpCall& request);
    void startTransfer(quint64 sftp, quint64 transfer, const SftpTransferPlan& plan);
    void cancelTransfer(quint64 transfer);
    /// Closes the connection (or cancels the attempt) and everything on it.
    void close();
    /// `close`, then ends the thread's event loop.
    void shutdown();

signals:
    void hopConnecting(int hop);
    void hopConnected(int hop);
    void targetConnecting();
    void connected();
    void failed(const orvane::platform::SshError& error);
    void closed(const QString& reason);
    void hostKeyQuestion(quint64 question, const orvane::platform::SshHostKeyInfo& info);
    void promptRequested(quint64 question, const orvane::platform::SshPromptInfo& info);

    void channelOpened(quint64 id);
    void channelFailed(quint64 id, const QString& error);
    void channelData(quint64 id, const QByteArray& data, bool isStderr);
    void channelEof(quint64 id);
    void channelClosed(quint64 id, int exitStatus);
    void channelWritten(quint64 id, qint64 count);
    void execFinished(quint64 id, const orvane::platform::SshExecResult& result);

    void remoteListening(quint64 id, quint16 boundPort);
    void remoteFailed(quint64 id, const QString& error);
    void remoteIncoming(quint64 forward, quint64 channel, const QString& originHost, quint16 originPort);
    void remoteClosed(quint64 id);

    void tunnelListening(quint64 id, quint16 boundPort);
    void tunnelFailed(quint64 id, const QString& error);
    void tunnelConnectionFailed(quint64 id, const QString& error);
    void tunnelStats(quint64 id, int open, qint64 toTarget, qint64 fromTarget);
    void tunnelClosed(quint64 id, const QString& reason);

    void sftpOpened(quint64 id);
    void sftpFailed(quint64 id, const QString& error);
    void sftpClosed(quint64 id, const QString& reason);
    void sftpResult(quint64 sftp, quint64 call, const orvane::platform::SftpResult& result);
    void transferProgress(quint64 transfer, qint64 transferred, qint64 total);
    void transferFinished(quint64 transfer, const orvane::platform::SftpError& error);

private:
    enum class State { Idle, Connecting, Connected, Closed };
    enum class ChannelKind { Shell, Exec, Command, Tcp };
    struct Channel {
        std::unique_ptr<SshIoChannel> io;
        ChannelKind kind = ChannelKind::Tcp;
        qint64 unacknowledged = 0;
        QByteArray output;  // exec: standard output so far
        // Input not yet handed to the interface thread: what arrives while a
        // hand-over is queued joins it (a program printing short lines would
        // otherwise cost two thread hops per SSH packet).
        QByteArray pending;
        bool pendingStderr = false;
        bool handOverQueued = false;
        bool done = false;
        QElapsedTimer since;  // from the request to open it
    };
    struct Sftp {
        std::unique_ptr<SftpSession> session;
        std::unique_ptr<QTimer> greetingTimer;
        bool done = false;
    };
    struct Transfer {
        quint64 sftp = 0;
        std::unique_ptr<SftpTransferJob> job;
    };
    struct SocketWatch {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    void startHop(size_t index, int fd);
    void hopReady(size_t index);
    int hopNumber(size_t index) const;
    void failAttempt(const SshError& error);
    /// Starts the time limit of the next step of the attempt afresh.
    void restartDeadline();
    void stopDeadline();
    void deadlinePassed();
    /// Fails the attempt when the endpoint at `index` is known to be unusable.
    bool refuseUnavailable(size_t index);
    void connectionLost(const QString& reason);
    void tearDown(const QString& reason, bool graceful);
    /// Runs `action` once the target is authenticated (at once when it is).
    void whenReady(std::function<void()> action, std::function<void(const QString&)> refuse);
    SshHop* target() const;
    /// The hop a host key or prompt question belongs to, forgetting the question.
    SshHop* takeQuestion(quint64 question);
    void addChannel(quint64 id, ChannelKind kind, std::unique_ptr<SshIoChannel> io);
    /// Opens a session channel running `command` (exec request) as `kind`.
    void startExec(quint64 id, const QByteArray& command, ChannelKind kind);
    /// Runs `action` on a live channel of the client, then pumps.
    void onChannel(quint64 id, const std::function<void(SshIoChannel&)>& action);
    void checkHops();
    void removeFinished();
    void updateWatches();
    void sendKeepAlives();
    // Fails channels the host has not opened (and started) within the limit.
    void checkOpeningChannels();

    void pump();
    /// Hands the input gathered on channel `id` to the interface thread.
    void handOver(quint64 id);
    void schedulePump();

    State m_state = State::Idle;
    SshConnectOptions m_options;
    QList<SshEndpoint> m_endpoints;  // jump hosts, then the target
    std::vector<std::unique_ptr<SshHop>> m_hops;
    std::vector<std::unique_ptr<SshHopBridge>> m_bridges;
    std::vector<SocketWatch> m_watches;
    QHash<quint64, size_t> m_questions;  // host key and prompt questions → hop index
    quint64 m_nextQuestion = 0;
    std::map<quint64, Channel> m_channels;
    std::unique_ptr<SshRemoteForwards> m_remoteForwards;
    std::unique_ptr<SshTunnels> m_tunnels;
    std::unique_ptr<SshAgentForwarding> m_agent;  // when the target forwards the agent
    std::map<quint64, Sftp> m_sftp;
    std::map<quint64, Transfer> m_transfers;
    std::vector<std::pair<std::function<void()>, std::function<void(const QString&)>>> m_waiting;
    std::unique_ptr<QTimer> m_keepAlive;
    std::unique_ptr<QTimer> m_channelWatch; // runs while a channel is opening
    std::unique_ptr<QTimer> m_deadline;  // the current step of the attempt
    bool m_bridging = false;             // a hop is opening the channel to the next one
    bool m_needTearDown = false;
    bool m_tearDownGraceful = false;
    bool m_wasConnected = false;
    QString m_tearDownReason;
    bool m_pumping = false;
    bool m_pumpAgain = false;
    bool m_pumpQueued = false;
    bool m_recheckQueued = false;
};

} // namespace orvane::platform
