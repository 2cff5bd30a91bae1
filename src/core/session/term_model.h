#pragma once

#include "core/model/certificate_model.h"
#include "core/logic/term/term_recorder.h"
#include "core/model/host_model.h"
#include "core/session/session_status.h"
#include "platform/registry/observable.h"
#include "platform/codec/text_codec.h"
#include "platform/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_credentials.h"
#include "platform/ssh/ssh_host_key_question.h"
#include "platform/ssh/ssh_prompt_request.h"
#include "platform/ssh/ssh_shell.h"
#include "platform/terminal/terminal_emulator.h"
#include "platform/zmodem/zmodem_multiplexer.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>


namespace orvane::core {

class SessionMonitor;

/// One terminal session: the SSH connection to a host (directly or through
/// its jump hosts), the shell on a pseudo-terminal, the SFTP client on the
/// same connection, the terminal it draws into and the per-session figures
/// other screens observe.
///
/// `reConnect` runs an attempt without blocking; what happens is written
/// into the terminal as the server would, and `status` follows it.
/// Questions for the
/// user (keyboard-interactive prompts, a host key seen for the first time)
/// go up as signals carrying a reply object; nobody answering refuses them.
class TermModel : public QObject {
    Q_OBJECT
public:
    /// What the session needs from the rest of the program.
    struct Environment {
        /// A host of the catalogue by id (jump hosts).
        std::function<std::optional<HostModel>(const QString& id)> findHost;
        /// A stored key by id.
        std::function<std::optional<CertificateModel>(const QString& id)> findCertificate;
        /// The known_hosts file host keys are checked against.
        QString knownHostsPath;
        /// The user's own known_hosts files, trusted but never written.
        QStringList trustedKnownHostsPaths;
        /// The user's ssh-agent socket; empty: no agent.
        QString agentSocket;
        /// Seconds between keep-alives.
        int keepAliveSeconds = 10;
        /// Time limit of each connecting step on every hop; 0 for none.
        int connectTimeoutSeconds = 20;
    };

    static constexpr int infoIntervalMs = 1000;

    TermModel(HostModel host, QString key, Environment environment, QObject* parent = nullptr);
    ~TermModel() override;

    const QString& key() const { return m_key; }
    const HostModel& host() const { return m_host; }
    platform::TerminalEmulator& terminal() { return m_terminal; }
    platform::SshClient* client() const { return m_client; }
    platform::SftpClient* sftp() const { return m_sftp; }
    bool utf8Path() const { return m_utf8; }
    /// The ZMODEM engine between the shell and the terminal; null before the
    /// first connection and on hosts with another encoding than UTF-8.
    platform::ZmodemMultiplexer* zmodem() const { return m_zmodem; }
    /// What the session measures of its host (CPU, memory, disks, network,
    /// processes, uptime) and the kill of a process.
    SessionMonitor* monitor() const { return m_monitor; }

    platform::Observable<SessionStatus> status{SessionStatus::Connected};
    platform::ObservableList<QString> history;
    platform::Observable<QString> unameText{QStringLiteral("-")};
    platform::Observable<QString> currentPath{QStringLiteral("/")};
    platform::Observable<bool> recording{false};
    int infoTick() const { return m_infoTick; }
    /// The remote user's home folder, read once after connecting ("" until then).
    QString homeDir() const { return m_homeDir; }

    /// Starts recording what the server sends to the terminal into a new
    /// session log (UTF-8 path only; other encodings record nothing). When
    /// the file cannot be opened, `recording` stays false and
    /// `recordingFailed` says why. A log already being written is closed first.
    void startTermLog();
    /// Closes the session log; false when none was being written.
    bool stopTermLog();
    /// The log of the latest recording (kept after it stopped), if any.
    const TermRecorder* recorder() const { return m_recorder.get(); }

    /// Starts a new attempt. A running attempt or connection of this session
    /// is closed first, with everything it opened.
    void reConnect();
    /// Closes the connection and everything on it (closing the tab).
    void close();

    using ExecDone = std::function<void(const QString& error, const QString& output)>;
    /// Runs a command (standard error discarded); the output is decoded as
    /// strict UTF-8. `done` is not called once this session is gone.
    void exec(const QString& command, ExecDone done);
    /// True (through `done`) when `path` is a directory on the server; the
    /// path travels as one single-quoted shell word.
    void checkServerPathExist(const QString& path, std::function<void(bool)> done);
    /// Runs `command`, tried again a second later when it fails (at most
    /// `attempts` times, while connected); `done` gets the output of a success.
    void execWithRetries(const QString& command, std::function<void(const QString& output)> done, int attempts = 3);
    void getUname();
    void getDefaultPath();
    void getHistory() { getLatestHistory(); }
    void getLatestHistory();
    /// Recolours the terminal's cells in matches of `pattern`.
    bool changeTextColorExp(const QString& pattern, quint32 foreground, quint32 background);

    /// `text` as one single-quoted shell word.
    static QString shellQuote(const QString& text);
    /// The history lines of a history file's tail: trimmed, without empty
    /// lines and comments, each line once at its last position.
    static QStringList historyFromOutput(const QString& output);

signals:
    /// Emitted after output went into the terminal; `piece` is the decoded
    /// text on the legacy-encoding path, empty on the UTF-8 path.
    void dataWritten(const QString& key, const QString& piece);
    /// Emitted for a keyboard-interactive round; answer or decline it.
    void promptRequested(orvane::platform::SshPromptRequest* request);
    /// Emitted for a host key seen for the first time; accept or reject it.
    void hostKeyQuestion(orvane::platform::SshHostKeyQuestion* question);
    /// Emitted when a session log could not be opened.
    void recordingFailed(const QString& reason);
    /// Emitted when typed text could not be sent (a character the host's
    /// encoding cannot represent).
    void inputRejected(const QString& reason);
    /// Emitted once per second while connected on the UTF-8 path, with the
    /// tick number (the monitor probes and tunnels plug in here).
    void infoTicked(int tick);
    /// Emitted when the post-connect work starts (tunnels plug in here).
    void infoTimerStarted();
    /// Emitted when a connection on the UTF-8 path has put a new ZMODEM
    /// engine between its shell and the terminal.
    void zmodemAttached(orvane::platform::ZmodemMultiplexer* zmodem);

private:
    /// Counts changes of `currentPath`, to tell whether it moved meanwhile.
    quint64 m_pathChanges = 0;

    void fail(const QString& prefix, const QString& message);
    void onConnected();
    void onShellOpened();
    void finishConnect();
    void onShellData(const QByteArray& bytes, bool isStderr);
    void startInfoTimer();
    void onInfoTick();
    void onConnectionLost();
    void sendInput(const QByteArray& utf8);
    void closeAttempt();

    HostModel m_host;
    QString m_key;
    Environment m_env;
    platform::TerminalEmulator m_terminal;
    QPointer<platform::SshClient> m_client;
    QPointer<platform::SshShell> m_shell;
    QPointer<platform::SftpClient> m_sftp;
    QTimer m_infoTimer;
    SessionMonitor* m_monitor = nullptr;
    int m_infoTick = 0;
    bool m_utf8 = true;
    QByteArray m_codec;
    std::unique_ptr<platform::StreamDecoder> m_outDecoder;
    std::unique_ptr<platform::StreamDecoder> m_errDecoder;
    /// Shell output that arrived before the terminal was ready for it (the
    /// first prompt often comes while the SFTP client is still opening).
    QList<QPair<QByteArray, bool>> m_heldOutput;
    bool m_outputReady = false;
    QString m_homeDir;
    quint64 m_attempt = 0;
    QList<HostModel> m_hops;
    QMetaObject::Connection m_inputConnection;
    QMetaObject::Connection m_resizeConnection;
    QPointer<platform::ZmodemMultiplexer> m_zmodem;
    std::unique_ptr<TermRecorder> m_recorder;
};

} // namespace orvane::core
