#include "core/session/term_model.h"

#include "core/logic/command_hints/term_hints.h"
#include "core/logic/config/settings.h"
#include "core/logic/hosts/host_credentials.h"
#include "core/logic/term/term_log_manager.h"
#include "core/session/monitor/session_monitor.h"
#include "platform/codec/encoding_table.h"
#include "platform/codec/text_codec.h"
#include "platform/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ssh_exec_result.h"
#include "platform/ssh/ssh_shell.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTime>
#include <QMetaMethod>
#include <QTimer>

namespace orvane::core {

using platform::SshClient;

namespace {

const QByteArray kTerminalType = QByteArrayLiteral("xterm-256color");

// Writes `error` only on failure, so the caller must pass in an empty string to tell success from
// failure. The decoded value is returned in both cases.
QString decodeStrictUtf8(const QByteArray& bytes, QString* error)
{
    const auto result = platform::decodeBytes(QByteArrayLiteral("UTF-8"), bytes);
    if (!result.ok())
        *error = result.error;
    return result.value;
}

} // namespace

TermModel::TermModel(HostModel host, QString key, Environment environment, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_key(std::move(key)), m_env(std::move(environment))
{
    m_infoTimer.setInterval(infoIntervalMs);
    connect(&m_infoTimer, &QTimer::timeout, this, &TermModel::onInfoTick);
    m_monitor = new SessionMonitor(this);
    // The count lets getDefaultPath see that the path moved while its command was running, even if
    // it moved away and back again.
    connect(&currentPath, &platform::ObservableBase::changed, this, [this] { ++m_pathChanges; });
}

TermModel::~TermModel()
{
    closeAttempt();
}

QString TermModel::shellQuote(const QString& text)
{
    QString quoted = text;
    // A single quote cannot be escaped inside single quotes, so each one closes the word, adds an
    // escaped quote and opens the word again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QStringList TermModel::historyFromOutput(const QString& output)
{
    QStringList lines;
    for (const QString& raw : output.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Lines starting with # include the timestamps bash can write between commands, such as
        // #1700000000.
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    // Keep each line at its last occurrence, oldest first.
    QStringList result;
    QSet<QString> seen;
    // Walking from the newest line makes the first sighting the one to keep, and prepending
    // restores the order: ls, cd, ls gives cd, ls.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (seen.contains(*it))
            continue;
        seen.insert(*it);
        result.prepend(*it);
    }
    return result;
}

// Takes down what an attempt opened and leaves the object ready for the next one. It can run with
// nothing open, as every pointer is tested first. It changes neither `status` nor the session log;
// callers handle those.
void TermModel::closeAttempt()
{
    // Raised before anything is closed, so a handler triggered by the closing below already counts
    // as belonging to an old attempt.
    ++m_attempt;
    m_infoTimer.stop();
    if (m_zmodem) {
        m_zmodem->linkLost();
        // Deletion waits for the event loop because this code may be running inside a call that
        // came from the object itself; the same holds for the client below.
        m_zmodem->deleteLater();
        m_zmodem = nullptr;
    }
    // The terminal outlives the attempt. Without these two disconnects, a reconnect would leave
    // the old links in place and each key would be sent twice.
    disconnect(m_inputConnection);
    disconnect(m_resizeConnection);
    if (m_shell) {
        // Output still on its way belongs to the attempt that ends here: it
        // must not reach the terminal (nor the ZMODEM engine, gone above).
        m_shell->disconnect(this);
        m_shell->close();
    }
    m_outputReady = false;
    m_heldOutput.clear();
    if (m_sftp)
        m_sftp->close();
    if (m_client) {
        // Disconnected before closing, so that a `closed` signal caused by this close does not
        // come back as a lost connection.
        m_client->disconnect(this);
        m_client->close();
        m_client->deleteLater();
    }
    // The client is deleted later, so its pointer would stay set for now; clearing it makes exec
    // answer "not connected" at once.
    m_client = nullptr;
    m_shell = nullptr;
    m_sftp = nullptr;
}

void TermModel::close()
{
    closeAttempt();
    // closeAttempt leaves the log open, so a recording can go on across a reconnect; closing the
    // session ends it here.
    stopTermLog();
}

void TermModel::fail(const QString& prefix, const QString& message)
{
    // On a line of its own: the next attempt's lines follow it.
    m_terminal.writeText(prefix + message + QStringLiteral("\r\n"));
    status.set(SessionStatus::Disconnected);
    closeAttempt();
}

void TermModel::startTermLog()
{
    stopTermLog();
    auto recorder = std::make_unique<TermRecorder>(TermLogManager::logName(QDateTime::currentDateTime(), m_host.ipAddress));
    QString error;
    if (!recorder->start(&error, m_terminal.cols(), m_terminal.rows())) {
        emit recordingFailed(error);
        return;
    }
    // The timing file follows the terminal's size.
    TermRecorder* written = recorder.get();
    connect(&m_terminal, &platform::TerminalEmulator::resized, written,
            [written](int cols, int rows) { written->resize(cols, rows); });
    m_recorder = std::move(recorder);
    recording.set(true);
}

bool TermModel::stopTermLog()
{
    // A stopped recorder is kept, so a non-null pointer alone does not mean that a log is being
    // written.
    if (!m_recorder || !m_recorder->isOpen())
        return false;
    m_recorder->stop();
    recording.set(false);
    return true;
}

void TermModel::reConnect()
{
    // One attempt at a time: whatever the previous one opened goes first.
    closeAttempt();
    if (Settings::get(Settings::termAutoStartLog))
        startTermLog();
    const quint64 attempt = m_attempt;
    // The new shell may report its directory or not.
    m_reportsDirectory = false;
    m_shellCwd = ShellCwd::Unknown;
    m_oscCarry.clear();
    if (m_shellShownBefore) {
        // What the dropped shell showed stays: back from a full-screen
        // program to the normal screen, and below its last line.
        if (m_terminal.altScreen())
            m_terminal.writeText(QStringLiteral("\x1b[?1049l"));
        m_terminal.writeText(QStringLiteral("\x1b[0m"));
        if (m_terminal.cursorCol() != 0)
            m_terminal.writeText(QStringLiteral("\r\n"));
    }
    m_terminal.writeText(QStringLiteral("Connecting...\r\n"));
    status.set(SessionStatus::Connecting);

    platform::SshConnectOptions options;
    options.knownHostsPath = m_env.knownHostsPath;
    options.trustedKnownHostsPaths = m_env.trustedKnownHostsPaths;
    options.keepAliveSeconds = m_env.keepAliveSeconds;
    options.connectTimeoutSeconds = m_env.connectTimeoutSeconds;
    options.hostKeyPolicy = platform::SshHostKeyPolicy::Ask;
    m_hops.clear();
    const QStringList hopIds = m_host.jumpHostIds.value_or(QStringList());
    if (!hopIds.isEmpty()) {
        m_terminal.writeText(QStringLiteral("\x1b[36m\u26D3\uFE0F  Establishing connection via %1 jump host(s)...\x1b[0m\r\n")
                                 .arg(hopIds.size()));
        for (const QString& id : hopIds) {
            const std::optional<HostModel> hop = m_env.findHost ? m_env.findHost(id) : std::nullopt;
            if (!hop) {
                // The hops before it are still tried, so the failure shows
                // where the chain breaks.
                platform::SshEndpoint missing;
                missing.unavailable = QStringLiteral("Jump host %1 does not exist").arg(id);
                options.jumpHosts.append(missing);
                break;
            }
            m_hops.append(*hop);
            options.jumpHosts.append(hostEndpoint(*hop, m_env.findCertificate, m_env.agentSocket));
        }
    }
    options.target = hostEndpoint(m_host, m_env.findCertificate, m_env.agentSocket);

    auto* client = new SshClient(this);
    m_client = client;
    connect(client, &SshClient::hopConnecting, this, [this](int hop) {
        const HostModel& h = m_hops.value(hop - 1);
        m_terminal.writeText(QStringLiteral("\x1b[33m\U0001F501 Connecting to jump host %1: %2 (%3)...\x1b[0m\r\n")
                                 .arg(hop)
                                 .arg(h.name, h.ipAddress));
    });
    connect(client, &SshClient::hopConnected, this,
            [this](int hop) { m_terminal.writeText(QStringLiteral("Connected to jump host %1\r\n").arg(hop)); });
    connect(client, &SshClient::targetConnecting, this, [this] {
        status.set(SessionStatus::Connecting);
        m_terminal.writeText(QStringLiteral("Connected,Authenticating...\r\n"));
    });
    connect(client, &SshClient::promptRequested, this, &TermModel::promptRequested);
    connect(client, &SshClient::hostKeyQuestion, this, &TermModel::hostKeyQuestion);
    connect(client, &SshClient::failed, this, [this, attempt](const platform::SshError& e) {
        if (attempt != m_attempt)
            return;
        const QString prefix = e.kind == platform::SshError::Kind::Authentication
            ? QStringLiteral("Authentication Failed: ")
            : QStringLiteral("Connection Failed: ");
        fail(prefix, e.message);
    });
    connect(client, &SshClient::connected, this, [this, attempt] {
        if (attempt == m_attempt)
            onConnected();
    });
    connect(client, &SshClient::closed, this, [this, attempt] {
        if (attempt == m_attempt)
            onConnectionLost();
    });
    client->connectToHost(options);
}

void TermModel::onConnected()
{
    const quint64 attempt = m_attempt;
    m_heldOutput.clear();
    m_outputReady = false;
    // The shell starts with the terminal's present size; finishConnect sends the size again,
    // because resizes are not forwarded in between.
    m_shell = m_client->openShell(kTerminalType, m_terminal.cols(), m_terminal.rows());
    // Output is taken from the start and held until the terminal is ready.
    connect(m_shell, &platform::SshChannel::dataReceived, this,
            [this](const QByteArray& bytes) { onShellData(bytes, false); });
    connect(m_shell, &platform::SshChannel::errorDataReceived, this,
            [this](const QByteArray& bytes) { onShellData(bytes, true); });
    connect(m_shell, &platform::SshChannel::failed, this, [this, attempt](const QString& error) {
        if (attempt == m_attempt)
            fail(QStringLiteral("Connection Failed: "), error);
    });
    connect(m_shell, &platform::SshChannel::opened, this, [this, attempt] {
        if (attempt == m_attempt)
            onShellOpened();
    });
}

void TermModel::onShellOpened()
{
    const quint64 attempt = m_attempt;
    // The SFTP client opens beside the shell; a server without SFTP still
    // gets a working shell (the SFTP browser says why it is empty).
    m_sftp = m_client->openSftp();
    // Ready and failed both lead here, so a missing SFTP service does not hold up the shell.
    // finishConnect sets Connected, so a second signal fails the status test and cannot wire
    // everything twice.
    auto proceed = [this, attempt] {
        if (attempt == m_attempt && status.value() == SessionStatus::Connecting)
            finishConnect();
    };
    connect(m_sftp, &platform::SftpClient::ready, this, proceed);
    connect(m_sftp, &platform::SftpClient::failed, this, proceed);
}

void TermModel::finishConnect()
{
    if (!m_shellShownBefore) {
        m_terminal.clearAndHome();
        m_shellShownBefore = true;
    } else {
        // A reconnect keeps what the earlier shell showed, scroll-back too;
        // a line marks where the new shell begins.
        m_terminal.writeText(QStringLiteral("\x1b[2m%1\x1b[0m\r\n")
                                 .arg(QCoreApplication::translate("TermModel", "──── 已重新连接 %1 ────")
                                          .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")))));
    }
    m_resizeConnection = connect(&m_terminal, &platform::TerminalEmulator::resized, this, [this](int cols, int rows) {
        if (m_shell)
            m_shell->resize(cols, rows);
    });
    m_shell->resize(m_terminal.cols(), m_terminal.rows());

    // An empty or unknown name means UTF-8 too, and takes the direct path.
    m_utf8 = platform::EncodingTable::isUtf8(m_host.encoding);
    m_codec = platform::EncodingTable::codecFor(m_host.encoding);
    if (!m_utf8) {
        // Malformed bytes never stop the stream: they show as U+FFFD.
        m_outDecoder = std::make_unique<platform::StreamDecoder>(m_codec, platform::MalformedInput::Replace);
        m_errDecoder = std::make_unique<platform::StreamDecoder>(m_codec, platform::MalformedInput::Replace);
    }
    if (m_utf8) {
        // ZMODEM runs between the shell and the terminal; the common path
        // costs one scan of each chunk for a byte rare in terminal output.
        platform::ZmodemMultiplexer::Io io;
        io.toTerminal = [this](const char* data, qsizetype length) {
            scanDirectoryReports(data, length);
            m_terminal.write(data, std::size_t(length));
            // Each chunk is decoded on its own: a character cut by the
            // chunk's end shows as U+FFFD in the log, as it always has.
            if (recording.value() && m_recorder)
                m_recorder->write(data, length);
        };
        io.toShell = [this](const QByteArray& bytes) {
            if (m_shell)
                m_shell->write(bytes);
        };
        io.shellBacklog = [this] { return m_shell ? m_shell->pendingWrite() : 0; };
        m_zmodem = new platform::ZmodemMultiplexer(io, this);
        connect(m_shell, &platform::SshChannel::written, m_zmodem, &platform::ZmodemMultiplexer::shellDrained);
        emit zmodemAttached(m_zmodem);
    }
    m_outputReady = true;
    for (const auto& [bytes, isStderr] : std::exchange(m_heldOutput, {}))
        onShellData(bytes, isStderr);
    m_inputConnection = connect(&m_terminal, &platform::TerminalEmulator::output, this, &TermModel::sendInput);
    // A shell that ends (exit, server gone) ends the session.
    connect(m_shell, &platform::SshChannel::closed, this, &TermModel::onConnectionLost);
    status.set(SessionStatus::Connected);
    if (m_utf8)
        startInfoTimer();
    // The home folder gives "~" its meaning in directory tracking.
    exec(QStringLiteral("printf '%s' \"$HOME\""), [this](const QString& error, const QString& output) {
        if (error.isEmpty())
            m_homeDir = output.trimmed();
    });
}

void TermModel::onShellData(const QByteArray& bytes, bool isStderr)
{
    if (!m_outputReady) {
        m_heldOutput.append({bytes, isStderr});
        return;
    }
    if (m_utf8) {
        if (isStderr)
            return; // the pseudo-terminal already merges the streams
        // The engine exists whenever this line is reached: finishConnect creates it before it sets
        // m_outputReady, and closeAttempt disconnects the shell when it removes it. Ordinary
        // output comes back through the toTerminal callback.
        m_zmodem->fromShell(bytes);
        // A file transfer's bytes never reach the terminal: nothing to tell.
        if (!m_zmodem->active())
            emit dataWritten(m_key, QString());
        return;
    }
    // Each stream has its own decoder, so bytes of one cannot complete a character begun in the
    // other.
    platform::StreamDecoder* decoder = isStderr ? m_errDecoder.get() : m_outDecoder.get();
    const QString piece = decoder->decode(bytes).value;
    if (piece.isEmpty())
        return;
    m_terminal.writeText(piece);
    emit dataWritten(m_key, piece);
}

void TermModel::sendInput(const QByteArray& utf8)
{
    if (!m_shell)
        return;
    if (m_utf8) {
        if (m_zmodem)
            m_zmodem->typed(utf8);
        else
            m_shell->write(utf8);
        return;
    }
    const auto encoded = platform::encodeText(m_codec, QString::fromUtf8(utf8));
    // Input is sent whole or not at all: one character the encoding lacks rejects the entire
    // piece, and the shell receives nothing of it.
    if (!encoded.ok()) {
        emit inputRejected(encoded.error);
        return;
    }
    m_shell->write(encoded.value);
}

void TermModel::onConnectionLost()
{
    if (m_zmodem)
        m_zmodem->linkLost();
    stopTermLog();
    m_infoTimer.stop();
    if (status.value() != SessionStatus::Disconnected)
        status.set(SessionStatus::Disconnected);
}

void TermModel::startInfoTimer()
{
    // These calls only start commands; their results arrive later, so infoTimerStarted is emitted
    // before uname or pwd has answered.
    getUname();
    getDefaultPath();
    emit infoTimerStarted();
    getHistory();
    m_infoTimer.stop();
    m_infoTimer.start();
}

void TermModel::onInfoTick()
{
    if (!m_client || m_client->isClosed()) {
        // As a lost connection does: the log of a session that ended ends too.
        onConnectionLost();
        return;
    }
    emit infoTicked(m_infoTick);
    ++m_infoTick;
}

void TermModel::exec(const QString& command, ExecDone done)
{
    // Without a client `done` runs before exec returns, otherwise after the command ends; callers
    // must cope with both.
    if (!m_client) {
        done(QStringLiteral("not connected"), QString());
        return;
    }
    m_client->exec(command.toUtf8(), this, [done](const platform::SshExecResult& result) {
        if (!result.ok()) {
            done(result.error, QString());
            return;
        }
        // Stays empty when the output is valid UTF-8. With malformed output `done` receives the
        // decoding error together with the decoded value.
        QString error;
        const QString text = decodeStrictUtf8(result.output, &error);
        done(error, text);
    });
}

void TermModel::execWithRetries(const QString& command, std::function<void(const QString& output)> done, int attempts)
{
    // The first commands race the shell, the file browser and the monitor
    // for the server's channels; a busy server may refuse one for a moment.
    exec(command, [this, command, done, attempts](const QString& error, const QString& output) {
        if (error.isEmpty()) {
            done(output);
            return;
        }
        // With 3 attempts the command runs at once and up to twice more, a second after each
        // failure. When it gives up, `done` is never called, so callers cannot wait for it.
        if (attempts <= 1 || status.value() != SessionStatus::Connected)
            return;
        // The status is tested again after the pause, since the connection may have ended
        // meanwhile. Using this object as context drops the retry if the session is destroyed.
        QTimer::singleShot(1000, this, [this, command, done, attempts] {
            if (status.value() == SessionStatus::Connected)
                execWithRetries(command, done, attempts - 1);
        });
    });
}

void TermModel::getUname()
{
    execWithRetries(QStringLiteral("uname -a"), [this](const QString& output) { unameText.set(output); });
}

void TermModel::getDefaultPath()
{
    // The login folder arrives late on a busy server (or after a retry): by
    // then a `cd` the user typed may have moved the path, which stays.
    const quint64 asked = m_pathChanges;
    execWithRetries(QStringLiteral("pwd"), [this, asked](const QString& output) {
        if (m_pathChanges == asked)
            currentPath.set(output.trimmed());
    });
}

void TermModel::getLatestHistory()
{
    // The first existing file wins, in the order bash, zsh, ash, and the exit keeps the others
    // from being read. At most its last 100 lines are sent.
    const QString command = QStringLiteral(
        "for f in ~/.bash_history ~/.zsh_history ~/.ash_history; do "
        "if [ -f \"$f\" ]; then tail -n 100 \"$f\"; exit 0; fi; done; echo \"No history file found.\"");
    exec(command, [this](const QString& error, const QString& output) {
        const QString text = output.trimmed();
        // In each of these cases the present history stays as it is instead of being emptied.
        if (!error.isEmpty() || text.isEmpty() || text.contains(QStringLiteral("No history file")))
            return;
        history.assign(historyFromOutput(text));
    });
}

void TermModel::checkServerPathExist(const QString& path, std::function<void(bool)> done)
{
    // Either branch prints an answer, so a missing folder shows up as "1" and not as a failed
    // command. The quoting also means the remote shell does not expand ~ in the path. A command
    // that could not run counts as false.
    exec(QStringLiteral("test -d ") + shellQuote(path) + QStringLiteral(" && echo \"0\" || echo \"1\""),
         [done](const QString& error, const QString& output) { done(error.isEmpty() && output.trimmed() == QLatin1String("0")); });
}

namespace {

// The working directory of this connection's interactive shell: the other
// child of the sshd process this command runs under, the one on a terminal.
const QString kShellCwdCommand = QStringLiteral(
    "p=$(ps -o pid= -o tty= --ppid \"$PPID\" 2>/dev/null | awk '$2 != \"?\" { print $1; exit }');"
    " [ -n \"$p\" ] && readlink \"/proc/$p/cwd\"");

// The shell has read the line by then; a cd takes no time.
constexpr int kLineSettleMs = 150;

// "file://host/path" of a directory report, the path percent-decoded.
std::optional<QString> reportedDirectory(const QByteArray& uri)
{
    if (!uri.startsWith("file://"))
        return std::nullopt;
    const qsizetype slash = uri.indexOf('/', 7);
    if (slash < 0)
        return std::nullopt;
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(uri.mid(slash)));
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

} // namespace

void TermModel::scanDirectoryReports(const char* data, qsizetype length)
{
    static const QByteArray start("\x1b]7;");
    QByteArrayView chunk(data, length);
    if (m_oscCarry.isEmpty() && !chunk.contains(start.left(2)))
        return;
    QByteArray text = m_oscCarry + QByteArray(data, length);
    m_oscCarry.clear();
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(start, from);
        if (at < 0) {
            // A report may begin at the very end of the chunk.
            for (qsizetype keep = std::min<qsizetype>(start.size() - 1, text.size()); keep > 0; --keep) {
                if (start.startsWith(text.right(keep))) {
                    m_oscCarry = text.right(keep);
                    break;
                }
            }
            return;
        }
        const qsizetype body = at + start.size();
        qsizetype end = body;
        while (end < text.size() && text.at(end) != '\a' && text.at(end) != '\x1b')
            ++end;
        if (end >= text.size()) {
            // Unfinished: kept for the next chunk unless it is far too long.
            if (text.size() - at < 4096)
                m_oscCarry = text.mid(at);
            return;
        }
        if (const std::optional<QString> dir = reportedDirectory(text.mid(body, end - body))) {
            m_reportsDirectory = true;
            if (*dir != currentPath.value())
                currentPath.set(*dir);
        }
        from = end + 1;
    }
}

void TermModel::followCommandLine(const QString& typedLine)
{
    if (m_reportsDirectory)
        return;
    const quint64 asked = ++m_lineFollows;
    QTimer::singleShot(kLineSettleMs, this, [this, typedLine, asked] {
        if (asked != m_lineFollows || status.value() != SessionStatus::Connected || m_reportsDirectory)
            return;
        if (m_shellCwd == ShellCwd::Unreadable) {
            followTypedCd(typedLine);
            return;
        }
        exec(kShellCwdCommand, [this, typedLine, asked](const QString& error, const QString& output) {
            const QString dir = output.trimmed();
            if (!error.isEmpty() || !dir.startsWith(QLatin1Char('/'))) {
                // No /proc (or no ps) on this host: the typed line is all there is.
                if (error.isEmpty())
                    m_shellCwd = ShellCwd::Unreadable;
                followTypedCd(typedLine);
                return;
            }
            m_shellCwd = ShellCwd::Readable;
            if (asked == m_lineFollows && !m_reportsDirectory && dir != currentPath.value())
                currentPath.set(dir);
        });
    });
}

void TermModel::followTypedCd(const QString& typedLine)
{
    const std::optional<QString> argument = TermHints::cdArgument(typedLine);
    if (!argument)
        return;
    const QString target = TermHints::resolveDirectory(currentPath.value(), *argument, m_homeDir);
    checkServerPathExist(target, [this, target](bool exists) {
        if (exists)
            currentPath.set(target);
    });
}

bool TermModel::changeTextColorExp(const QString& pattern, quint32 foreground, quint32 background)
{
    return m_terminal.changeTextColorExp(pattern, foreground, background);
}

} // namespace orvane::core
