/*
 * Connects a session's ZMODEM engine to the user and to the terminal. An offered file or a request
 * for files becomes a question object that is handed out by signal; its answer, possibly much
 * later, goes back to the engine with the id it came with. Received data goes through a sink that
 * writes a temporary file and renames it at the end, while files to send are opened only when the
 * engine asks for them. Progress updates the observable transfer and redraws one terminal line,
 * and the end of a transfer clears that state before it is announced.
 */
#include "core/session/session_zmodem.h"

#include "core/common/util/host_text.h"

#include "core/session/term_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace orvane::core {

using platform::ZmodemFileInfo;
using platform::ZmodemMultiplexer;
using platform::ZmodemOutcome;

namespace {

// The rate is measured over at least this long, so it does not jump with
// every batch.
constexpr qint64 kRateWindowMs = 500;

/// Writes a received file to a hidden temporary file beside its final
/// place; the file gets its name only when complete.
class FolderSink : public platform::ZmodemSink {
public:
    // `savedAs` is borrowed and written only by a successful `finish`, so the string must outlive
    // the sink.
    FolderSink(QString folder, QString name, QString* savedAs)
        : m_folder(std::move(folder)), m_name(std::move(name)), m_savedAs(savedAs)
    {
    }

    bool open(QString* error)
    {
        // For "a.txt" this gives ".a.txt.XXXXXX.part", where Qt replaces the X run with a unique
        // part. Staying in the target folder keeps the final rename within one directory.
        m_file.setFileTemplate(QDir(m_folder).filePath(QStringLiteral(".") + m_name + QStringLiteral(".XXXXXX.part")));
        if (!m_file.open()) {
            *error = m_file.errorString();
            return false;
        }
        return true;
    }

    // A short write counts as a failure, so a truncated file is not taken for a complete one.
    bool write(const char* data, qsizetype length) override { return m_file.write(data, length) == length; }

    bool finish(QString* error) override
    {
        // Flushing first brings out a late write error, such as a full disk, while the file still
        // has its temporary name.
        if (!m_file.flush()) {
            *error = m_file.errorString();
            return false;
        }
        m_file.close();
        // Never over another file: a free name is taken at the last moment
        // and the rename refuses to replace one that appeared meanwhile.
        for (int attempt = 0; attempt < 5; ++attempt) {
            // The free name is worked out again on each of the five attempts, since a failed
            // rename may mean that the last one has just been taken.
            const QString target = SessionZmodem::freePath(m_folder, m_name);
            if (m_file.rename(target)) {
                // Without this the QTemporaryFile destructor would delete the file just saved,
                // because it follows the rename.
                m_file.setAutoRemove(false);
                // The temporary file was private; the saved one reads like
                // any other download (never executable, whatever was offered).
                QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
                *m_savedAs = target;
                return true;
            }
        }
        *error = m_file.errorString();
        // Auto-remove is still on here, so the temporary file goes when the sink is destroyed.
        return false;
    }

    void discard() override { m_file.remove(); }
    QString errorString() const override { return m_file.errorString(); }

private:
    QString m_folder;
    QString m_name;
    QString* m_savedAs;
    QTemporaryFile m_file;
};

} // namespace

ZmodemQuestion::ZmodemQuestion(Kind kind, QString offeredName, QObject* parent)
    : QObject(parent), m_kind(kind), m_offeredName(std::move(offeredName))
{
}

// Whoever waits for the answer gets an empty one even if the question is deleted unanswered, for
// example together with its dialog.
ZmodemQuestion::~ZmodemQuestion()
{
    if (!m_answered)
        emit answered({});
}

void ZmodemQuestion::choose(const QStringList& paths)
{
    if (m_answered)
        return;
    // Set before the signal, so a handler that calls `choose` or `cancel` again is ignored and the
    // destructor stays silent. The object deletes itself afterwards; don't keep a plain pointer to
    // it.
    m_answered = true;
    emit answered(paths);
    deleteLater();
}

void ZmodemQuestion::cancel()
{
    choose({});
}

SessionZmodem::SessionZmodem(TermModel* session) : QObject(session), m_session(session)
{
    setObjectName(QStringLiteral("SessionZmodem"));
    // The engine can arrive after this object does, so the signal covers later ones and the check
    // below covers one already there.
    connect(session, &TermModel::zmodemAttached, this, &SessionZmodem::attachEngine);
    if (session->zmodem())
        attachEngine(session->zmodem());
}

SessionZmodem* SessionZmodem::attach(TermModel* session)
{
    if (SessionZmodem* existing = of(session))
        return existing;
    return new SessionZmodem(session);
}

SessionZmodem* SessionZmodem::of(const TermModel* session)
{
    return session ? session->findChild<SessionZmodem*>(QStringLiteral("SessionZmodem"), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

// "../../etc/passwd" becomes "passwd" and "C:\tmp\a.txt" becomes "a.txt", while "dir/" has an
// empty last segment and is refused. The check for "." and ".." comes after the removal, because
// dropping characters can produce such a name.
QString SessionZmodem::safeName(const QString& offered)
{
    QString name = offered.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // Control characters, and the direction overrides that make "txt.exe"
    // read "exe.txt", have no place in a saved name.
    name.removeIf([](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0)
            || isBidiControl(c.unicode());
    });
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

QString SessionZmodem::freePath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(name);
    // `exists` follows links and is false for a dangling one, so links are tested separately;
    // otherwise such a name would count as free.
    if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
        return candidate;
    // "archive.tar.gz" becomes "archive (1).tar.gz"; a leading dot is not an extension.
    const qsizetype dot = name.indexOf(QLatin1Char('.'), 1);
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

// With start 200, size 1000 and position 300, 100 of 800 bytes are done, which shows as 12.5%. A
// file with nothing left to transfer shows 100% instead of dividing by zero.
QString SessionZmodem::progressLine(const QString& name, qint64 position, qint64 size, qint64 start)
{
    const qint64 whole = size - start;
    const double percent = whole > 0 ? 100.0 * double(position - start) / double(whole) : 100.0;
    return QStringLiteral("\r\x1b[K") + printableHostText(name) + QStringLiteral(": ") + QString::number(percent, 'f', 1)
        + QLatin1Char('%');
}

// Begins on a new line so that a progress line is not overwritten. Text without a final newline
// leaves the line open, and `onFinished` then adds the break before the prompt.
void SessionZmodem::writeLine(const QString& text)
{
    m_session->terminal().writeText(QStringLiteral("\r\n") + text);
    m_lineOpen = !text.endsWith(QLatin1Char('\n'));
}

void SessionZmodem::attachEngine(ZmodemMultiplexer* zmodem)
{
    m_zmodem = zmodem;
    // The fresh transfer is set before `active`, so an observer of `active` doesn't see figures of
    // the previous transfer.
    connect(zmodem, &ZmodemMultiplexer::started, this, [this](ZmodemMultiplexer::Direction direction) {
        ZmodemTransfer running;
        running.sending = direction == ZmodemMultiplexer::Direction::Sending;
        transfer.set(running);
        active.set(true);
    });
    connect(zmodem, &ZmodemMultiplexer::fileOffered, this, &SessionZmodem::onOffered);
    connect(zmodem, &ZmodemMultiplexer::filesRequested, this, &SessionZmodem::onRequested);
    connect(zmodem, &ZmodemMultiplexer::finished, this, &SessionZmodem::onFinished);
    connect(zmodem, &ZmodemMultiplexer::progress, this, &SessionZmodem::onProgress);
    connect(zmodem, &ZmodemMultiplexer::fileReceived, this, [this](const ZmodemFileInfo& info) {
        // The host chose the name: its control characters are shown, not obeyed.
        QString line = QStringLiteral("Received ") + printableHostText(info.name());
        const QString saved = QFileInfo(m_savedAs).fileName();
        // Only a name changed on saving is mentioned: if "a.txt" was taken, the line reads
        // "Received a.txt (saved as a (1).txt)". It compares with the reduced name, so dropping a
        // path alone adds no note.
        if (saved != safeName(info.name()))
            line += QStringLiteral(" (saved as %1)").arg(printableHostText(saved));
        // The line is ended so that the next file's progress keeps it.
        writeLine(line + QStringLiteral("\r\n"));
    });
}

void SessionZmodem::onProgress(const ZmodemFileInfo& info, qint64 position)
{
    const QString name = info.name();
    ZmodemTransfer now = transfer.value();
    if (now.name != name)
        now.start = position;  // the first report is where the file's data begins
    if (now.name != name || position < m_ratePosition || !m_rateClock.isValid()) {
        // A new file, or a restart from an earlier position: measure anew.
        now.bytesPerSecond = 0;
        m_rateClock.start();
        m_ratePosition = position;
    } else if (const qint64 ms = m_rateClock.elapsed(); ms >= kRateWindowMs) {
        // 65536 bytes in 512 ms give 128000 bytes a second. Reports that come before the window is
        // over change neither the rate nor its starting point, so the last figure stays on show.
        now.bytesPerSecond = double(position - m_ratePosition) * 1000.0 / double(ms);
        m_rateClock.start();
        m_ratePosition = position;
    }
    now.name = name;
    now.position = position;
    now.size = info.length.value_or(-1);
    transfer.set(now);
    // Without a size only the observable is updated: no line is drawn and `progressed` is not
    // emitted.
    if (!info.length)
        return;  // no size, no percentage
    m_session->terminal().writeText(progressLine(name, position, *info.length, now.start));
    m_lineOpen = true;
    emit progressed(name, position, *info.length);
}

void SessionZmodem::cancel()
{
    if (m_zmodem && m_zmodem->active())
        m_zmodem->abort();
}

// Keeps only the direction. Clearing the name makes the next report count as a new file, even if
// it is called the same as the last one, and the stopped clock keeps the user's thinking time out
// of the rate.
void SessionZmodem::waitForAnswer()
{
    ZmodemTransfer waiting;
    waiting.sending = transfer.value().sending;
    transfer.set(waiting);
    m_rateClock.invalidate();
}

void SessionZmodem::onOffered(quint64 id, const ZmodemFileInfo& info)
{
    waitForAnswer();
    const QString name = safeName(info.name());
    // An unusable name skips this one file without asking the user; the transfer itself is not
    // aborted.
    if (name.isEmpty()) {
        writeLine(QStringLiteral("Skipped \"%1\": not a usable file name").arg(printableHostText(info.name())));
        m_zmodem->skipOffer(id);
        return;
    }
    auto* question = new ZmodemQuestion(ZmodemQuestion::Kind::Folder, info.name(), this);
    m_question = question;
    connect(question, &ZmodemQuestion::answered, this, [this, id, name](const QStringList& paths) {
        // The engine may be gone by the time the user answers, and the guarded pointer is then
        // null.
        if (!m_zmodem)
            return;
        if (paths.isEmpty()) {
            m_zmodem->skipOffer(id);
            return;
        }
        // Only the first path is used, as the folder. The file is opened before the offer is
        // accepted, so a folder that can't be written to leads to a skip and not to a failure
        // halfway through.
        auto sink = std::make_unique<FolderSink>(paths.first(), name, &m_savedAs);
        QString error;
        if (!sink->open(&error)) {
            writeLine(QStringLiteral("Cannot save %1: %2").arg(printableHostText(name), printableHostText(error)));
            m_zmodem->skipOffer(id);
            return;
        }
        m_zmodem->acceptOffer(id, 0, std::move(sink));
    });
    emit folderWanted(question);
}

void SessionZmodem::onRequested(quint64 id)
{
    waitForAnswer();
    auto* question = new ZmodemQuestion(ZmodemQuestion::Kind::Files, QString(), this);
    m_question = question;
    connect(question, &ZmodemQuestion::answered, this, [this, id](const QStringList& paths) {
        if (!m_zmodem)
            return;
        QList<platform::ZmodemOutgoing> files;
        qint64 bytesLeft = 0;
        // Totals are announced including the file itself: for files of 100 and 50 bytes the first
        // says 2 files and 150 bytes, the second 1 file and 50 bytes.
        for (const QString& path : paths)
            bytesLeft += QFileInfo(path).size();
        int filesLeft = int(paths.size());
        for (const QString& path : paths) {
            const QFileInfo file(path);
            platform::ZmodemOutgoing outgoing;
            outgoing.info.pathName = file.fileName().toUtf8();
            outgoing.info.length = file.size();
            outgoing.info.modificationTime = file.lastModified().toSecsSinceEpoch();
            // The same mode is sent for each file, whatever its local permissions are.
            outgoing.info.mode = 0100644;
            outgoing.info.filesRemaining = filesLeft--;
            outgoing.info.bytesRemaining = bytesLeft;
            bytesLeft -= file.size();
            // Opened only when called, so files waiting in the queue hold no handles. The seek
            // lets sending begin at a later offset, and null with `error` set reports a file that
            // can't be read.
            outgoing.accept = [path](qint64 offset, QString* error) -> std::unique_ptr<QIODevice> {
                auto device = std::make_unique<QFile>(path);
                if (!device->open(QIODevice::ReadOnly) || !device->seek(offset)) {
                    *error = QStringLiteral("Cannot read %1: %2").arg(path, device->errorString());
                    return nullptr;
                }
                return device;
            };
            outgoing.skipped = [this, name = file.fileName()] { writeLine(QStringLiteral("Rejected ") + name); };
            files.append(outgoing);
        }
        // A cancelled question arrives here as an empty list, which is still passed on so that the
        // request does not stay unanswered.
        m_zmodem->provideFiles(id, files);
    });
    emit filesWanted(question);
}

void SessionZmodem::onFinished(ZmodemOutcome outcome, const QString& detail)
{
    // A picker may still be open when the transfer ends. Deleting its question makes it emit an
    // empty answer if none was given.
    if (m_question)
        m_question->deleteLater();
    m_rateClock.invalidate();
    m_ratePosition = 0;
    // State is reset before anything is written or emitted, so handlers of `finished` see no
    // running transfer.
    transfer.set({});
    active.set(false);
    switch (outcome) {
    case ZmodemOutcome::Completed:
        // The shell's prompt starts on a line of its own.
        if (m_lineOpen)
            m_session->terminal().writeText(QStringLiteral("\r\n"));
        m_lineOpen = false;
        break;
    case ZmodemOutcome::AbortedByUser:
        // This and the messages below end with a line break, so `writeLine` leaves no open line
        // behind for the next transfer.
        writeLine(QStringLiteral("ZMODEM transfer aborted; back to the shell.\r\n"));
        break;
    case ZmodemOutcome::TimedOut:
        writeLine(QStringLiteral("ZMODEM transfer stopped: no progress for %1 s; back to the shell.\r\n")
                      .arg(ZmodemMultiplexer::abortTimeoutSeconds));
        break;
    case ZmodemOutcome::CancelledByPeer:
        writeLine(QStringLiteral("ZMODEM transfer cancelled by the host.\r\n"));
        break;
    case ZmodemOutcome::LinkLost:
        writeLine(QStringLiteral("ZMODEM transfer ended: the connection was lost.\r\n"));
        break;
    case ZmodemOutcome::Failed:
        writeLine(QStringLiteral("ZMODEM transfer failed: %1\r\n").arg(detail));
        break;
    }
    emit finished(outcome, detail);
}

} // namespace orvane::core
