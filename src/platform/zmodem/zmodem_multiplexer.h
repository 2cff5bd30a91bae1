#pragma once

#include "platform/zmodem/zmodem_file_info.h"
#include "platform/zmodem/zmodem_link.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace orvane::platform {

namespace zmodem {
class Receiver;
class Sender;
}

/// Sits between a shell channel and its terminal and runs ZMODEM sessions
/// the host starts (sz, rz).
///
/// Outside a session the shell's output goes to the terminal as it is and
/// typed input to the shell; the output is only scanned for the start
/// sequences (a ZDLE, a byte that is rarely in terminal output, is looked
/// for first). When the host starts a session, the output before the start
/// sequence still goes to the terminal; from then on the output feeds the
/// protocol, typed input is dropped, and the owner is asked (`fileOffered`,
/// `filesRequested`) and answers through `acceptOffer`/`skipOffer` and
/// `provideFiles`. Ctrl+C typed five times, or `abortTimeoutSeconds`
/// without protocol progress while not waiting on the owner, cancel the
/// session (the cancel sequence to the host); a closed channel ends it too.
/// Either way `finished` says how it ended and the terminal gets the shell
/// again.
///
/// Input typed as a session ends is held back until the host's program has
/// let go of the terminal: lrzsz reads its input in blocks and flushes the
/// terminal's input queue as it exits, so a command sent right behind the
/// last frames would be swallowed. It goes to the shell once the host shows
/// output again (the prompt), once stray protocol output has stopped after
/// a cancelled session, or after `inputHoldMs` at the latest.
///
/// Lives on the interface thread, like the channel and the terminal.
class ZmodemMultiplexer : public QObject, private zmodem::Link {
    Q_OBJECT
public:
    enum class Direction { Receiving, Sending };

    struct Io {
        /// Output for the terminal.
        std::function<void(const char* data, qsizetype length)> toTerminal;
        /// Bytes for the shell.
        std::function<void(const QByteArray& bytes)> toShell;
        /// Bytes handed to the shell channel and not yet sent.
        std::function<qint64()> shellBacklog;
    };

    static constexpr int abortTimeoutSeconds = 30;
    static constexpr int abortKeyPresses = 5;
    static constexpr int inputHoldMs = 2000;

    explicit ZmodemMultiplexer(Io io, QObject* parent = nullptr);
    ~ZmodemMultiplexer() override;

    /// Output of the shell.
    void fromShell(const char* data, qsizetype length);
    void fromShell(const QByteArray& bytes) { fromShell(bytes.constData(), bytes.size()); }
    /// What the user typed or pasted (UTF-8).
    void typed(const QByteArray& bytes);
    /// The shell channel sent some of its backlog.
    void shellDrained();
    /// The shell channel closed.
    void linkLost();
    /// Cancels the running session (the abort key, closing the tab).
    void abort();

    bool active() const { return m_mode == Mode::Active; }
    Direction direction() const { return m_direction; }

    /// Answers to `fileOffered` (id as given; stale answers are ignored).
    void acceptOffer(quint64 id, qint64 offset, std::unique_ptr<ZmodemSink> sink);
    void skipOffer(quint64 id);
    /// The answer to `filesRequested`; an empty list ends the session.
    void provideFiles(quint64 id, QList<ZmodemOutgoing> files);

signals:
    /// Emitted when the host has started a session.
    void started(orvane::platform::ZmodemMultiplexer::Direction direction);
    /// Emitted when the host offers a file; answer with `acceptOffer` or `skipOffer`.
    void fileOffered(quint64 id, const orvane::platform::ZmodemFileInfo& info);
    /// Emitted when the host waits for files; answer with `provideFiles`.
    void filesRequested(quint64 id);
    /// Emitted as a file's bytes go through: `position` is the file offset reached.
    void progress(const orvane::platform::ZmodemFileInfo& info, qint64 position);
    /// Emitted when a received file was kept.
    void fileReceived(const orvane::platform::ZmodemFileInfo& info);
    /// Emitted when the session is over and the terminal has the shell again.
    void finished(orvane::platform::ZmodemOutcome outcome, const QString& detail);

private:
    enum class Mode { Idle, Verifying, Active, Draining };

    // zmodem::Link
    void send(const QByteArray& bytes) override;
    qint64 backlog() const override;
    void progressed() override;
    void offered(const ZmodemFileInfo& info) override;
    void requested() override;
    void fileProgress(const ZmodemFileInfo& info, qint64 position) override;
    void received(const ZmodemFileInfo& info) override;
    void ended(ZmodemOutcome outcome, const QString& detail) override;

    void scanIdle(const char* data, qsizetype length);
    void verify();
    void start(bool sending, const QByteArray& firstBytes);
    void feedActive(const char* data, qsizetype length);
    void finish(ZmodemOutcome outcome, const QString& detail);
    void onTick();
    bool waitingOnOwner() const;
    void abandonEngine();
    void releaseInput();

    Io m_io;
    Mode m_mode = Mode::Idle;
    Direction m_direction = Direction::Receiving;
    /// Idle: the end of the last output that may begin a start sequence.
    /// Verifying: the start sequence so far.
    QByteArray m_held;
    std::unique_ptr<zmodem::Receiver> m_receiver;
    std::unique_ptr<zmodem::Sender> m_sender;
    /// Set while a session ends inside its own call chain; the engine is
    /// released once the chain has returned.
    bool m_ended = false;
    ZmodemOutcome m_outcome = ZmodemOutcome::Completed;
    QString m_detail;
    quint64 m_question = 0;
    int m_interrupts = 0;
    /// Bytes of a finished session's tail still to drop from the output.
    int m_trailer = 0;
    /// Whether that tail has the sender's "OO" (over and out).
    bool m_skipOver = false;
    /// Typed after a session ended, waiting for its program to exit.
    QByteArray m_heldInput;
    bool m_holdInput = false;
    QTimer m_holdLimit;
    QTimer m_ticker;
    QElapsedTimer m_sinceProgress;
    QElapsedTimer m_draining;
    QElapsedTimer m_lastProgress;
    QByteArray m_lastProgressFile;  // a file's first report is never held back
};

} // namespace orvane::platform
