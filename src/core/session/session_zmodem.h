#pragma once

#include "platform/registry/observable.h"
#include "platform/zmodem/zmodem_multiplexer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace orvane::core {

class TermModel;

/// A question the ZMODEM handlers put to the user: the folder to save an
/// offered file in, or the files to send. Answer once with `choose` or
/// `cancel`; a question nobody answers is cancelled when it is destroyed.
class ZmodemQuestion : public QObject {
    Q_OBJECT
public:
    enum class Kind { Folder, Files };

    ZmodemQuestion(Kind kind, QString offeredName, QObject* parent);
    ~ZmodemQuestion() override;

    Kind kind() const { return m_kind; }
    /// The offered file's name as the host sent it (folder questions).
    QString offeredName() const { return m_offeredName; }
    /// One folder, or the files to send.
    void choose(const QStringList& paths);
    void cancel();

signals:
    /// Emitted once, with the paths chosen (empty when cancelled).
    void answered(const QStringList& paths);

private:
    Kind m_kind;
    QString m_offeredName;
    bool m_answered = false;
};

/// The running transfer as the terminal page shows it beside the progress
/// line: which way, the file, how far, how fast.
struct ZmodemTransfer {
    bool sending = false;
    /// The file whose bytes go through; empty while the host waits for an
    /// answer (a picker is open) or before the first file.
    QString name;
    qint64 position = 0;
    /// Where this file's bytes began: past 0 when the receiver resumed it.
    qint64 start = 0;
    /// -1 when the host gave no size.
    qint64 size = -1;
    /// Bytes a second over the last half second or more; 0 until measured.
    double bytesPerSecond = 0;

    bool operator==(const ZmodemTransfer&) const = default;
};

/// The ZMODEM handlers of one session: `sz` on the host saves files in a
/// folder the user picks here, `rz` sends files picked here. Progress and
/// outcomes are written into the terminal.
///
/// Offered names are reduced to their last segment without control
/// characters ("", "." and ".." are refused); a received file never
/// replaces another (a free " (n)" name is taken) and is written to a
/// temporary file in the chosen folder, renamed when complete and removed
/// on failure or cancel.
///
/// Created with the session (`attach`), found from it (`of`).
class SessionZmodem : public QObject {
    Q_OBJECT
public:
    static SessionZmodem* attach(TermModel* session);
    static SessionZmodem* of(const TermModel* session);

    /// True while a transfer runs.
    platform::Observable<bool> active{false};
    /// The running transfer (a default value when none runs).
    platform::Observable<ZmodemTransfer> transfer;

    /// Cancels the running transfer as the abort key does: the cancel
    /// sequence to the host, a file being received removed, the shell back
    /// with a line saying so. Nothing happens when no transfer runs.
    void cancel();

    /// The safe file name for an offered path name; empty when refused.
    static QString safeName(const QString& offered);
    /// `folder`/`name`, or with " (1)", " (2)" … before the extension when taken.
    static QString freePath(const QString& folder, const QString& name);
    /// The progress line: CR, erase to the end of the line, "name: 42.5%".
    /// Counted from `start`, where the file's bytes began (a resume).
    static QString progressLine(const QString& name, qint64 position, qint64 size, qint64 start = 0);

signals:
    /// Emitted when the host offers a file: ask for a folder.
    void folderWanted(orvane::core::ZmodemQuestion* question);
    /// Emitted when the host waits for files: ask for them.
    void filesWanted(orvane::core::ZmodemQuestion* question);
    /// Emitted as bytes go through.
    void progressed(const QString& name, qint64 position, qint64 size);
    /// Emitted when a transfer has ended.
    void finished(orvane::platform::ZmodemOutcome outcome, const QString& detail);

private:
    explicit SessionZmodem(TermModel* session);
    void attachEngine(platform::ZmodemMultiplexer* zmodem);
    void onOffered(quint64 id, const platform::ZmodemFileInfo& info);
    void onRequested(quint64 id);
    void onFinished(platform::ZmodemOutcome outcome, const QString& detail);
    void onProgress(const platform::ZmodemFileInfo& info, qint64 position);
    /// The host waits for the user: no file in progress.
    void waitForAnswer();
    void writeLine(const QString& text);

    TermModel* m_session;
    QPointer<platform::ZmodemMultiplexer> m_zmodem;
    QPointer<ZmodemQuestion> m_question;
    /// Where each received file went (offered name → saved path).
    QString m_savedAs;
    /// True while the terminal's cursor is on a progress line.
    bool m_lineOpen = false;
    /// Where the current rate's measure started.
    QElapsedTimer m_rateClock;
    qint64 m_ratePosition = 0;
};

} // namespace orvane::core
