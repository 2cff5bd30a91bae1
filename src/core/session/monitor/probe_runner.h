#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

namespace orvane::platform {
class SshClient;
class SshCommandChannel;
}

namespace orvane::core {

/// Runs the monitor's programs on a session's host. Instead of one exec
/// request per program — each one a new session on the host, with its own
/// log-in record — it keeps one command channel open per connection: a small
/// shell loop (`MonitorScripts::loop`) that runs each program it is sent and
/// frames the output. Programs run one after another, in the order asked.
/// Where that channel cannot be opened (or never says it is ready), the
/// runner falls back to one exec request per program for the rest of the
/// connection. Either way each program runs under bash when the host has
/// it, else sh, within the host's time limit.
class ProbeRunner : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        /// No connection.
        None,
        /// The channel is being opened or is open.
        Channel,
        /// One exec request per program.
        Exec,
    };

    struct Result {
        QString error;          ///< empty when the program ran; else why it could not
        QByteArray output;      ///< its standard output
        int exitStatus = -1;
        bool ok() const { return error.isEmpty(); }
    };
    using Done = std::function<void(const Result& result)>;

    /// How long the loop may take to say it is ready before the exec way is taken.
    static constexpr int readyTimeLimitMs = 15000;
    /// How long an answer may take (the host limit plus the way there and
    /// back); a loop that keeps silent longer is closed and opened again.
    static constexpr int answerTimeLimitMs = 30000;
    /// Channels that may end early on one connection before the exec way is taken.
    static constexpr int channelAttempts = 3;

    explicit ProbeRunner(QObject* parent = nullptr);
    ~ProbeRunner() override;

    /// Starts over on `client`'s connection (null: none). Programs still
    /// waiting on the previous one fail.
    void attach(platform::SshClient* client);
    /// Runs `script` (one line of shell); `done` is called once, on this
    /// thread, unless the runner is gone first.
    void run(const QByteArray& script, Done done);

    /// With false, every program goes as an exec request of its own (the
    /// way to compare against); takes effect with the next `attach`.
    void setChannelAllowed(bool allowed) { m_channelAllowed = allowed; }

    Mode mode() const { return m_mode; }
    /// Programs sent and not yet answered.
    int pending() const { return int(m_pending.size()); }

signals:
    /// Emitted when `mode` changed.
    void modeChanged(orvane::core::ProbeRunner::Mode mode);

private:
    struct Request {
        quint64 id = 0;
        QByteArray script;
        Done done;
        QElapsedTimer sent;
    };

    void setMode(Mode mode);
    void openChannel();
    void closeChannel(const QString& reason);
    void onData(const QByteArray& data);
    void onChannelEnded(const QString& reason);
    void useExec(const QString& reason);
    void runExec(Request request);
    void send(const Request& request);
    void checkTimes();
    void failAll(const QString& reason);

    QPointer<platform::SshClient> m_client;
    QPointer<platform::SshCommandChannel> m_channel;
    Mode m_mode = Mode::None;
    QByteArray m_nonce;
    QByteArray m_buffer;
    bool m_ready = false;
    int m_attempts = 0;
    bool m_channelAllowed = true;
    quint64 m_lastId = 0;
    std::deque<Request> m_pending;
    QElapsedTimer m_opened;
    QTimer m_watch;
};

} // namespace orvane::core
