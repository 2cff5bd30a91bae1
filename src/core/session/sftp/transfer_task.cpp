/*
 * Moves one file or folder between this computer and a host as a state machine: `m_stage` names
 * the leg to do next, and `runStage` carries it out and is called again once that leg has
 * succeeded. A file needs one send or receive leg; a folder is packed, moved as one archive,
 * unpacked, and its temporary folder on the host removed. Bytes go into a part file that gets its
 * final name only when its size matches the source. `m_run` changes on a start, a cancel or a lost
 * connection, and answers to an older number are dropped. A stopped task keeps its stage, so
 * `start` repeats only the leg that broke off.
 */
#include "core/session/sftp/transfer_task.h"

#include "core/session/sftp/local_names.h"
#include "core/session/sftp/remote_path.h"
#include "core/session/sftp/transfer_link.h"
#include "core/session/term_model.h"
#include "platform/archive/tar_archive.h"
#include "platform/sftp/sftp_client.h"
#include "platform/sftp/sftp_protocol.h"
#include "platform/sftp/sftp_transfer.h"
#include "platform/ssh/shell_quote.h"
#include "platform/ssh/ssh_client.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <sys/stat.h>

namespace orvane::core {

using platform::SftpClient;
using platform::SftpError;
using platform::SftpTransfer;
using platform::SftpTransferPlan;
using platform::ShellQuote;
using platform::SshExecResult;

namespace {

constexpr char kUploadArchive[] = "upload.tar.gz";
constexpr char kDownloadArchive[] = "download.tar.gz";

// Separates errors a reconnect can cure from real failures: callers turn these into `interrupt`,
// which `onSessionStatus` resumes by itself, and send the rest to `fail`, which waits for an
// explicit `start`.
bool isConnectionError(const SftpError& e)
{
    return e.code == platform::sftp::ConnectionLost || e.code == platform::sftp::NoConnection;
}

// The permission bits an upload gives its remote copy. Setuid, setgid and sticky bits are masked
// off, so a file of mode 04755 is sent as 0755; a file that cannot be examined gets 0644.
quint32 modeOf(const QFileInfo& info)
{
    struct stat st {};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0)
        return 0644;
    return quint32(st.st_mode) & 0777;
}

// A folder only this user can enter, in the system's temporary folder.
QString makePrivateDir(const QString& tag)
{
    // The path depends on the tag alone and `mkpath` accepts a folder that exists, so a retry with
    // the same tag gets the same folder back. An empty result means failure, and callers must
    // check for it.
    const QString path = QDir::temp().filePath(QStringLiteral("orvane-transfer-%1").arg(tag));
    if (!QDir().mkpath(path))
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The remote command that makes a private temporary folder and prints it.
const QByteArray kRemoteMkTemp = QByteArrayLiteral("mktemp -d \"${TMPDIR:-/tmp}/orvane.XXXXXXXX\"");

// A resumable download's part keeps beside it what it was begun from: the
// remote path, the file's size and modification time. A later run takes the
// part up only when the host's file still matches this record.
QString partRecordPath(const QString& part)
{
    // The record is a hidden neighbour of the part: "/d/a.iso.part" has its record in
    // "/d/.a.iso.part.orvane-source".
    const QFileInfo info(part);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".orvane-source"));
}

// The path is written in hex so that a newline in a remote name cannot shift the lines. For "/a"
// with 5 bytes and time 100 the lines are "orvane-part 1", "2f61", "5" and "100". Changing this
// layout makes every part begun earlier start over, because the record is compared byte for byte.
QByteArray partRecord(const QByteArray& remote, qint64 size, const QDateTime& time)
{
    return "orvane-part 1\n" + remote.toHex() + '\n' + QByteArray::number(size) + '\n'
        + QByteArray::number(time.toSecsSinceEpoch()) + '\n';
}

// A missing or unreadable record counts as no match, which makes the caller start over. The size
// is compared first, so a file of another length is not read at all.
bool partRecordMatches(const QString& part, const QByteArray& expected)
{
    QFile file(partRecordPath(part));
    return file.open(QIODevice::ReadOnly) && file.size() == expected.size() && file.readAll() == expected;
}

// Part and record go together; a record left alone could later be taken to describe a new part of
// the same name.
void removePart(const QString& part)
{
    QFile::remove(part);
    QFile::remove(partRecordPath(part));
}

// Two kinds of failure share this text: the command could not be run (`r.error` says why), or it
// ran and ended with a non-zero status.
QString commandFailure(const SshExecResult& r, const QString& what)
{
    if (!r.ok())
        return QStringLiteral("%1: %2").arg(what, r.error);
    return QStringLiteral("%1: the command ended with status %2").arg(what).arg(r.exitStatus);
}

} // namespace

// The tag is twelve hex digits of a fresh UUID, which keeps the temporary names of tasks running
// side by side apart. `sendFile` replaces it for resumable uploads, where the name must come out
// the same in a later run.
TransferTask::TransferTask(TransferLink* link, TransferDirection direction, bool folder, QObject* parent)
    : QObject(parent), m_link(link), m_direction(direction), m_folder(folder),
      m_cancelWork(std::make_shared<std::atomic<bool>>(false)),
      m_tag(QUuid::createUuid().toString(QUuid::Id128).left(12))
{
    if (link)
        connect(link, &TransferLink::connectionChanged, this, &TransferTask::onSessionStatus);
    connect(&transferred, &platform::ObservableBase::changed, this, &TransferTask::sampleRate);
    connect(&status, &platform::ObservableBase::changed, this, [this] {
        // A new leg (or a resume) measures afresh; a stopped task moves nothing.
        m_rateClock.invalidate();
        if (status.value() != TransferStatus::Transferring)
            m_rate = 0;
    });
}

// Measures the speed in windows of at least 500 ms; the first call after a status change only sets
// the mark. With 1,000,000 bytes in 500 ms `now` is 2,000,000 bytes per second, and an earlier
// rate of 1,000,000 becomes 0.6 * 1,000,000 + 0.4 * 2,000,000 = 1,400,000.
void TransferTask::sampleRate()
{
    constexpr qint64 kWindowMs = 500;
    if (!m_rateClock.isValid()) {
        m_rateClock.start();
        m_rateMark = transferred.value();
        return;
    }
    const qint64 elapsed = m_rateClock.elapsed();
    if (elapsed < kWindowMs)
        return;
    // `transferred` drops below the mark when a transfer starts over from byte 0; the clamp keeps
    // the rate from turning negative then.
    const double now = double(std::max<qint64>(transferred.value() - m_rateMark, 0)) * 1000.0 / double(elapsed);
    // Smoothed over the last few windows, so the figure does not flicker.
    m_rate = m_rate <= 0 ? now : 0.6 * m_rate + 0.4 * now;
    m_rateMark = transferred.value();
    m_rateClock.restart();
}

// Gives -1 while no estimate is possible: no rate measured yet, size unknown, or nothing being
// transferred. Otherwise it rounds up, so 6,000,000 bytes left at 1,400,000 per second give 5, and
// 0 appears only when no bytes are left.
qint64 TransferTask::secondsLeft() const
{
    const qint64 size = fileSize.value();
    if (m_rate <= 0 || size < 0 || status.value() != TransferStatus::Transferring)
        return -1;
    return qint64(std::ceil(double(std::max<qint64>(size - transferred.value(), 0)) / m_rate));
}

TransferTask::~TransferTask()
{
    // The flag is shared with the pool workers, who hold their own reference to it, so it can
    // still be read after the task is gone.
    m_cancelWork->store(true);
    if (m_transfer) {
        // Disconnecting comes before the cancel, so that the transfer's `finished` cannot call
        // into a task that is being destroyed.
        m_transfer->disconnect(this);
        m_transfer->cancel();
    }
    // Nothing resumes a task that is gone; a packing or unpacking worker
    // still running removes its own staging folder once it sees the cancel.
    removeLocalTemporaries();
}

// Only a file knows its two ends here. A folder gets `m_sendLocal` when the packing is done and
// `m_sendRemote` when the host has made its temporary folder, so both stay empty until then.
TransferTask* TransferTask::upload(TransferLink* link, const QString& localPath, const QByteArray& remoteDir,
                                   QObject* parent)
{
    const QFileInfo info(localPath);
    auto* task = new TransferTask(link, TransferDirection::Upload, info.isDir(), parent);
    task->m_localPath = info.absoluteFilePath();
    task->m_title = info.fileName();
    task->m_remotePath = RemotePath::join(remoteDir, QFile::encodeName(info.fileName()));
    if (task->m_folder) {
        task->m_stage = Stage::Pack;
    } else {
        task->m_stage = Stage::Send;
        task->m_sendLocal = task->m_localPath;
        task->m_sendRemote = task->m_remotePath;
    }
    return task;
}

// For a file `m_receiveLocal` stays empty, which tells `placeDownload` to pick a free name in
// `localDir`. A folder gets it after the host has packed, pointing at the archive in the local
// work folder.
TransferTask* TransferTask::download(TransferLink* link, const QByteArray& remotePath, bool folder,
                                     const QString& localDir, QObject* parent)
{
    auto* task = new TransferTask(link, TransferDirection::Download, folder, parent);
    task->m_remotePath = remotePath;
    task->m_title = RemotePath::display(RemotePath::lastSegment(remotePath));
    task->m_localDir = localDir;
    if (folder) {
        task->m_stage = Stage::RemotePack;
    } else {
        task->m_stage = Stage::Receive;
        task->m_receiveRemote = remotePath;
    }
    return task;
}

TermModel* TransferTask::session() const
{
    return m_link ? m_link->session() : nullptr;
}

// Setting `m_receiveLocal` fixes the exact target: `placeDownload` then replaces a file already
// there instead of choosing another name.
TransferTask* TransferTask::fetch(TransferLink* link, const QByteArray& remotePath, const QString& localPath,
                                  QObject* parent)
{
    TransferTask* task = download(link, remotePath, false, QFileInfo(localPath).path(), parent);
    task->m_receiveLocal = localPath;
    return task;
}

// `upload` derives the remote name from the local file, which may be called something else here,
// so path, target and title are all set again from `remotePath`. With `m_exactMode` the given
// mode, special bits included, is used instead of the local file's, and `placeUpload` sets it
// explicitly.
TransferTask* TransferTask::replace(TransferLink* link, const QString& localPath, const QByteArray& remotePath,
                                    quint32 mode, QObject* parent)
{
    TransferTask* task = upload(link, localPath, RemotePath::parent(remotePath), parent);
    task->m_remotePath = remotePath;
    task->m_sendRemote = remotePath;
    task->m_title = RemotePath::display(RemotePath::lastSegment(remotePath));
    task->m_mode = mode & 07777;
    task->m_exactMode = true;
    return task;
}

// Percent with two decimals: 1 of 3 bytes gives round(3333.33) / 100 = 33.33. An empty file has no
// ratio and jumps from 0 to 100 when it finishes. Rounding can show 100 a little early, so the end
// must be read from `status`.
double TransferTask::progress() const
{
    const qint64 size = fileSize.value();
    if (size <= 0)
        return status.value() == TransferStatus::Finished ? 100.0 : 0.0;
    return std::round(double(transferred.value()) * 10000.0 / double(size)) / 100.0;
}

// Paused and interrupted tasks count as active, since they can still go on; a failed one does not,
// although `canResume` accepts it.
bool TransferTask::isActive() const
{
    const TransferStatus s = status.value();
    return s != TransferStatus::Finished && s != TransferStatus::Cancelled && s != TransferStatus::Failed;
}

bool TransferTask::canResume() const
{
    const TransferStatus s = status.value();
    return s == TransferStatus::Paused || s == TransferStatus::Interrupted || s == TransferStatus::Failed
        || s == TransferStatus::Created;
}

SftpClient* TransferTask::sftp() const
{
    return m_link ? m_link->sftp() : nullptr;
}

// Serves the first start, a resume and a retry alike. Raising `m_run` first cuts off answers still
// due to an earlier attempt. A cancelled task is refused, which is why `m_cancelWork` needs no
// reset.
void TransferTask::start()
{
    if (!canResume())
        return;
    m_pauseRequested = false;
    error.set(QString());
    ++m_run;
    // Running from now on, also while the first answers are awaited.
    status.set(m_stage == Stage::Send || m_stage == Stage::Receive ? TransferStatus::Transferring : TransferStatus::Packing);
    runStage();
}

// Callbacks set `m_stage` before calling this again, so the stage stands for work not yet done. If
// the connection is missing at that moment the task is interrupted with the new stage kept, and
// the finished leg is not repeated.
void TransferTask::runStage()
{
    // Packing and unpacking on this computer need no connection, and a finished task needs nothing
    // more; the other stages are held back until the link has an SFTP client.
    const bool remoteStage = m_stage != Stage::Pack && m_stage != Stage::LocalUnpack && m_stage != Stage::Done;
    if (remoteStage && !sftp()) {
        interrupt(m_link ? QStringLiteral("The session is not connected") : QStringLiteral("The session was closed"));
        return;
    }
    const quint64 run = m_run;
    switch (m_stage) {
    case Stage::Pack:
        packLocally();
        return;
    case Stage::RemoteTemp:
        status.set(TransferStatus::Packing);
        exec(kRemoteMkTemp, [this, run](const SshExecResult& r) {
            const QByteArray dir = r.output.trimmed();
            // Only an absolute path is accepted, because this text becomes `m_remoteWorkDir`,
            // which is later handed to `rm -rf`.
            if (!r.ok() || r.exitStatus != 0 || !dir.startsWith('/')) {
                fail(commandFailure(r, QStringLiteral("Cannot make a temporary folder on the host")));
                return;
            }
            m_remoteWorkDir = dir;
            m_sendRemote = RemotePath::join(dir, kUploadArchive);
            m_stage = Stage::Send;
            if (run == m_run)
                runStage();
        });
        return;
    case Stage::Send:
        sendFile();
        return;
    case Stage::RemoteUnpack: {
        status.set(TransferStatus::Packing);
        // The archive is unpacked beside its final place, in the parent of `m_remotePath`. The
        // `--` keeps `cd` from reading a name that begins with a dash as an option.
        const QByteArray command = "cd -- " + ShellQuote::quote(RemotePath::parent(m_remotePath)) + " && tar -xzf "
            + ShellQuote::quote(m_sendRemote);
        exec(command, [this](const SshExecResult& r) {
            if (!r.ok() || r.exitStatus != 0) {
                fail(commandFailure(r, QStringLiteral("Unpacking on the host failed")));
                return;
            }
            // The folder is in place: its archive here is needed no more,
            // whatever happens to the connection during the clean-up.
            removeLocalTemporaries();
            // The stage moves on before the clean-up runs, so a connection lost from here on
            // repeats only the removal and does not unpack over the finished folder.
            m_stage = Stage::Cleanup;
            runStage();
        });
        return;
    }
    case Stage::RemotePack: {
        status.set(TransferStatus::Packing);
        // One command packs and tidies up after itself. `rc` saves the status of the `cd` and
        // `tar` chain before the test overwrites `$?`; on failure the temporary folder is removed
        // and that status returned, on success the folder's path is the only output. The "./"
        // keeps `tar` from taking a folder name like "-x" for an option.
        const QByteArray command = "t=$(" + kRemoteMkTemp + ") || exit 1; cd -- "
            + ShellQuote::quote(RemotePath::parent(m_remotePath)) + " && tar -czf \"$t/" + kDownloadArchive + "\" "
            + ShellQuote::quote("./" + RemotePath::lastSegment(m_remotePath))
            + "; rc=$?; if [ $rc -ne 0 ]; then rm -rf -- \"$t\"; exit $rc; fi; printf '%s' \"$t\"";
        exec(command, [this](const SshExecResult& r) {
            const QByteArray dir = r.output.trimmed();
            if (!r.ok() || r.exitStatus != 0 || !dir.startsWith('/')) {
                fail(commandFailure(r, QStringLiteral("Packing the folder on the host failed")));
                return;
            }
            m_localWorkDir = makePrivateDir(m_tag);
            if (m_localWorkDir.isEmpty()) {
                fail(QStringLiteral("Cannot make a temporary folder on this computer"));
                return;
            }
            // Remembered so that `Cleanup` or `cancel` can remove the folder on the host.
            m_remoteWorkDir = dir;
            m_receiveRemote = RemotePath::join(dir, kDownloadArchive);
            m_receiveLocal = QDir(m_localWorkDir).filePath(QString::fromLatin1(kDownloadArchive));
            m_stage = Stage::Receive;
            runStage();
        });
        return;
    }
    case Stage::Receive:
        receiveFile();
        return;
    case Stage::LocalUnpack:
        unpackLocally();
        return;
    case Stage::Cleanup:
        // The folder has reached its target by now. If the removal fails the stage stays at
        // `Cleanup`, so starting the task again tries only this command.
        exec("rm -rf -- " + ShellQuote::quote(m_remoteWorkDir), [this](const SshExecResult& r) {
            if (!r.ok() || r.exitStatus != 0) {
                fail(commandFailure(r, QStringLiteral("Removing the temporary folder on the host failed")));
                return;
            }
            // Cleared once the folder is gone, so nothing tries to remove it a second time.
            m_remoteWorkDir.clear();
            finish();
        });
        return;
    case Stage::Done:
        finish();
        return;
    }
}

// Runs a command for the current attempt only. `done` is called for success and for failure, so it
// must check both `ok()` and the exit status; it is not called when the attempt is out of date or
// the connection went away.
void TransferTask::exec(const QByteArray& command, std::function<void(const SshExecResult&)> done)
{
    platform::SshClient* client = m_link ? m_link->ssh() : nullptr;
    if (!client) {
        interrupt(QStringLiteral("The session is not connected"));
        return;
    }
    const quint64 run = m_run;
    client->exec(command, this, [this, run, done = std::move(done)](const SshExecResult& r) {
        if (run != m_run)
            return;
        // A command that broke off because the link went down is no failure of the command: the
        // stage is kept and runs again after the reconnect.
        if (!r.ok() && (!m_link || !m_link->ssh())) {
            interrupt(r.error);
            return;
        }
        done(r);
    });
}

// `m_stage` and the part files are left as they are, so a retry through `start` can go on from
// what has been reached.
void TransferTask::fail(const QString& why)
{
    status.set(TransferStatus::Failed);
    error.set(why);
}

void TransferTask::interrupt(const QString& why)
{
    // A paused task must stay paused: as `Interrupted` it would be started again by the next
    // reconnect, against the user's choice. Ended tasks are left alone too.
    if (!isActive() || status.value() == TransferStatus::Paused)
        return;
    status.set(TransferStatus::Interrupted);
    error.set(why);
}

// Reacts to both directions of a connection change. A loss stops tasks whose stage needs the host,
// while local packing and unpacking carry on; a return restarts interrupted tasks.
void TransferTask::onSessionStatus()
{
    if (!m_link)
        return;
    const bool connected = m_link->sftp() != nullptr;
    const TransferStatus mine = status.value();
    const bool running = mine == TransferStatus::Transferring
        || (mine == TransferStatus::Packing && m_stage != Stage::Pack && m_stage != Stage::LocalUnpack);
    if (!connected && running) {
        // Answers of the old connection no longer count.
        ++m_run;
        if (m_transfer) {
            // Without the disconnect, the cancel would come back through `finished` as if the
            // transfer had ended by itself.
            m_transfer->disconnect(this);
            m_transfer->cancel();
            m_transfer = nullptr;
        }
        interrupt(QStringLiteral("The connection was lost"));
        return;
    }
    if (connected && mine == TransferStatus::Interrupted)
        QTimer::singleShot(0, this, [this] {
            // The start waits for the event loop, and the task may have been paused or cancelled
            // in between, so the status is checked again.
            if (status.value() == TransferStatus::Interrupted)
                start();
        });
}

// With a transfer running this only asks for the pause: the cancelled transfer reports back, and
// `onTransferEnded` sets `Paused`. An interrupted or not yet started task has nothing to wait for
// and changes at once.
void TransferTask::pause()
{
    const TransferStatus s = status.value();
    if (s == TransferStatus::Transferring && m_transfer) {
        m_pauseRequested = true;
        m_transfer->cancel();
        return;
    }
    if (s == TransferStatus::Interrupted || s == TransferStatus::Created)
        status.set(TransferStatus::Paused);
}

// A failed task may be cancelled as well, since it can still hold a part or a temporary folder
// that should go. After this the task cannot be resumed.
void TransferTask::cancel()
{
    if (!isActive() && status.value() != TransferStatus::Failed)
        return;
    ++m_run;
    m_cancelWork->store(true);
    status.set(TransferStatus::Cancelled);
    error.set(QString());
    // What the task wrote on the host goes once its writes are over.
    const QByteArray remoteTemp = std::exchange(m_remoteTemp, {});
    // Taking the names out of the members keeps a later step from using or removing them again.
    // The clean-up below works on its own copies and on guarded pointers, because it may run after
    // the task or the connection has gone.
    const QByteArray remoteWork = std::exchange(m_remoteWorkDir, {});
    QPointer<SftpClient> client = sftp();
    QPointer<platform::SshClient> ssh = m_link ? m_link->ssh() : nullptr;
    auto removeRemote = [client, ssh, remoteTemp, remoteWork] {
        if (client && !remoteTemp.isEmpty())
            client->remove(remoteTemp, nullptr, [](const SftpError&) {});
        if (ssh && !remoteWork.isEmpty())
            ssh->exec("rm -rf -- " + ShellQuote::quote(remoteWork), nullptr, [](const SshExecResult&) {});
    };
    if (m_transfer) {
        SftpTransfer* transfer = m_transfer;
        m_transfer = nullptr;
        // This also drops the handler from `startTransfer` that frees the transfer, so the handler
        // connected next has to do that. Waiting for `finished` keeps the temporary file from
        // being removed while writes to it are still under way.
        transfer->disconnect(this);
        connect(transfer, &SftpTransfer::finished, transfer, [transfer, removeRemote] {
            removeRemote();
            transfer->deleteLater();
        });
        transfer->cancel();
    } else {
        removeRemote();
    }
    // A file download's part goes too (a folder's lies in the work folder).
    if (m_direction == TransferDirection::Download && !m_folder && !m_part.isEmpty())
        removePart(std::exchange(m_part, {}));
    removeLocalTemporaries();
}

void TransferTask::finish()
{
    m_stage = Stage::Done;
    removeLocalTemporaries();
    error.set(QString());
    // The last progress report may fall short of the size, or be missing when a complete part was
    // simply put in place, so the count is set to the full size here. A negative size means
    // unknown and is left out.
    if (fileSize.value() >= 0)
        transferred.set(fileSize.value());
    status.set(TransferStatus::Finished);
    emit finished();
}

// Deletes recursively, so only a path under the system's temporary folder is accepted. It may be
// called repeatedly: once the path is cleared there is nothing to do.
void TransferTask::removeLocalTemporaries()
{
    if (!m_localWorkDir.isEmpty() && m_localWorkDir.startsWith(QDir::tempPath()))
        QDir(m_localWorkDir).removeRecursively();
    m_localWorkDir.clear();
}

void TransferTask::startTransfer(SftpTransfer* transfer)
{
    m_transfer = transfer;
    const quint64 run = m_run;
    status.set(TransferStatus::Transferring);
    connect(transfer, &SftpTransfer::progress, this, [this, run](qint64 done, qint64 total) {
        if (run != m_run)
            return;
        transferred.set(done);
        if (total >= 0)
            fileSize.set(total);
    });
    connect(transfer, &SftpTransfer::finished, this, [this, run, transfer](const SftpError& e) {
        // Freed before the run is checked, so a transfer from an older attempt is released even
        // though its result is ignored.
        transfer->deleteLater();
        if (run != m_run)
            return;
        m_transfer = nullptr;
        onTransferEnded(e);
    });
}

// The order of the tests matters. A transfer that completed before a requested pause took hold is
// still put in place; a requested cancel becomes a pause; after that a lost connection is told
// apart from a real failure.
void TransferTask::onTransferEnded(const SftpError& e)
{
    if (e.ok()) {
        if (m_stage == Stage::Send)
            placeUpload();
        else
            placeDownload();
        return;
    }
    if (e.code == SftpError::Cancelled && m_pauseRequested) {
        m_pauseRequested = false;
        status.set(TransferStatus::Paused);
        return;
    }
    // With the link down, whatever error the transfer reports counts as an interruption, so the
    // task resumes by itself later.
    if (isConnectionError(e) || !sftp()) {
        interrupt(e.text());
        return;
    }
    // A download refused before its first byte (no permission, say) leaves
    // no empty part behind.
    if (m_stage == Stage::Receive && !m_part.isEmpty() && QFileInfo(m_part).size() == 0)
        removePart(std::exchange(m_part, {}));
    fail(e.text());
}

// ---- the file legs -------------------------------------------------------

void TransferTask::verifyTail(const QString& local, const QByteArray& remote, qint64 offset,
                              std::function<void(bool)> done)
{
    // Compares the last bytes before `offset` on both sides, at most `kVerifiedTail` of them, or
    // everything held when that is less. `offset` must be positive. Any mismatch or read error
    // ends in `done(false)`, which costs a fresh start; a lost connection interrupts instead and
    // `done` is not called.
    const qint64 length = std::min(kVerifiedTail, offset);
    const qint64 from = offset - length;
    QFile file(local);
    QByteArray mine;
    if (file.open(QIODevice::ReadOnly) && file.seek(from))
        mine = file.read(length);
    SftpClient* client = sftp();
    if (mine.size() != length || !client) {
        done(false);
        return;
    }
    const quint64 run = m_run;
    auto theirs = std::make_shared<QByteArray>();
    client->open(remote, platform::sftp::OpenRead, this,
                 [this, run, client = QPointer<SftpClient>(client), from, length, mine, theirs,
                  done](const SftpError& e, const QByteArray& handle) {
                     if (run != m_run)
                         return;
                     if (!e.ok() || !client) {
                         isConnectionError(e) ? interrupt(e.text()) : done(false);
                         return;
                     }
                     // Reads until the range is in; a server may send less than asked.
                     auto readNext = std::make_shared<std::function<void()>>();
                     *readNext = [this, run, client, handle, from, length, mine, theirs, done, readNext] {
                         if (!client)
                             return;
                         // Continues where the last answer stopped: with `from` 1000 and `length`
                         // 500, a first answer of 300 bytes leads to a request for 200 bytes at
                         // 1300.
                         client->read(handle, quint64(from + theirs->size()), quint32(length - theirs->size()), this,
                                      [this, run, client, handle, length, mine, theirs, done,
                                       readNext](const SftpError& r, const QByteArray& bytes) {
                                          if (run != m_run)
                                              return;
                                          // An error or an empty answer ends the loop with
                                          // `theirs` still short, so the comparison below fails
                                          // and the transfer starts over.
                                          if (r.ok() && !bytes.isEmpty()) {
                                              theirs->append(bytes);
                                              if (theirs->size() < length) {
                                                  (*readNext)();
                                                  return;
                                              }
                                          }
                                          *readNext = nullptr; // ends the cycle of owners
                                          if (client)
                                              client->closeFile(handle, nullptr, [](const SftpError&) {});
                                          if (isConnectionError(r)) {
                                              interrupt(r.text());
                                              return;
                                          }
                                          done(*theirs == mine);
                                      });
                     };
                     (*readNext)();
                 });
}

// Prepares the remote part and decides where to begin. The source is examined on every run, so a
// file edited or deleted during a pause is noticed before any bytes are added to the part.
void TransferTask::sendFile()
{
    const QFileInfo info(m_sendLocal);
    QFile probe(m_sendLocal);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Cannot read %1: %2").arg(m_sendLocal, probe.errorString()));
        return;
    }
    probe.close();
    const qint64 size = info.size();
    const QDateTime time = info.lastModified();
    if (!m_exactMode)
        m_mode = modeOf(info);
    fileSize.set(size);
    // Empty means this task has not begun a part yet; after a pause or a reconnect the name is
    // known and the checks further down decide how much of it counts.
    if (m_remoteTemp.isEmpty()) {
        const QByteArray name = RemotePath::lastSegment(m_sendRemote);
        if (m_resumable) {
            // Named after the source as it is now, so only this source's
            // earlier run matches it.
            const QByteArray record = QFile::encodeName(info.absoluteFilePath()) + '\n' + QByteArray::number(size) + '\n'
                + QByteArray::number(time.toMSecsSinceEpoch()) + '\n' + m_sendRemote;
            m_tag = QString::fromLatin1(QCryptographicHash::hash(record, QCryptographicHash::Sha256).toHex().left(12));
        }
        // The part lies in the target's own folder, so giving it its final name is a rename within
        // one folder. For "a.txt" and tag "0123456789ab" it is ".a.txt.orvane-0123456789ab.part".
        m_remoteTemp = RemotePath::join(RemotePath::parent(m_sendRemote), "." + name + ".orvane-" + m_tag.toLatin1() + ".part");
        m_sourceSize = size;
        m_sourceTime = time;
        // With a random tag there is no earlier part to look for, so the first run sends from byte
        // 0 without asking the host.
        if (!m_resumable) {
            transferFrom(0);
            return;
        }
    }
    if (size != m_sourceSize || time != m_sourceTime) {
        // The source changed since the temporary file was begun: what the
        // host holds is not a prefix of it any more.
        startOver(size, time);
        return;
    }
    const quint64 run = m_run;
    sftp()->stat(m_remoteTemp, this, [this, run, size](const SftpError& e, const platform::SftpAttributes& a) {
        if (run != m_run)
            return;
        if (isConnectionError(e)) {
            interrupt(e.text());
            return;
        }
        // No part on the host, or something there that is not a regular file, counts as 0 bytes
        // held and leads to a full transfer.
        continueFrom(e.ok() && a.hasSize() && a.isRegularFile() ? qint64(a.size) : 0, size);
    });
}

// Decides what a part is worth, for both directions. Of 1000 bytes, 400 held with a matching tail
// go on at 400; 1000 held are put in place without another transfer; 1200 held, or a tail that
// differs, start again at 0. An empty source also passes through a transfer from 0.
void TransferTask::continueFrom(qint64 held, qint64 size)
{
    const bool up = m_stage == Stage::Send;
    const qint64 offset = held;
    // A target longer than the source is not a prefix of it.
    if (offset <= 0 || held > size) {
        transferFrom(0);
        return;
    }
    verifyTail(up ? m_sendLocal : m_part, up ? m_remoteTemp : m_receiveRemote, offset, [this, up, offset, size](bool same) {
        if (!same)
            transferFrom(0);
        else if (offset < size)
            transferFrom(offset);
        else if (up)
            placeUpload();
        else
            placeDownload();
    });
}

// Source size and time are noted first, because later runs compare against them and the placing
// step checks the part's length against `m_sourceSize`.
void TransferTask::startOver(qint64 size, const QDateTime& time)
{
    m_sourceSize = size;
    m_sourceTime = time;
    if (m_stage == Stage::Receive && m_resumable) {
        // Recorded before the first byte, so the part never holds bytes its
        // record does not describe. Without a record a later run starts over.
        QSaveFile record(partRecordPath(m_part));
        // If the new record cannot be written, an older one is removed too, as it would describe a
        // source these bytes do not come from.
        if (!record.open(QIODevice::WriteOnly) || record.write(partRecord(m_receiveRemote, size, time)) < 0
            || !record.commit())
            QFile::remove(partRecordPath(m_part));
    }
    transferFrom(0);
}

void TransferTask::transferFrom(qint64 offset)
{
    SftpClient* client = sftp();
    if (!client) {
        interrupt(QStringLiteral("The session is not connected"));
        return;
    }
    SftpTransferPlan plan;
    if (m_stage == Stage::Send) {
        plan.direction = SftpTransferPlan::Direction::Upload;
        plan.localPath = m_sendLocal;
        plan.remotePath = m_remoteTemp;
        // Truncating only at offset 0 clears out a longer leftover part, while a resumed upload
        // keeps the bytes it builds on.
        plan.truncate = offset == 0;
        plan.permissions = m_mode;
    } else {
        plan.direction = SftpTransferPlan::Direction::Download;
        plan.localPath = m_part;
        plan.remotePath = m_receiveRemote;
    }
    plan.offset = offset;
    transferred.set(offset);
    // The part may be created anew by this transfer, so an exact mode set on it before no longer
    // counts.
    m_modeApplied = false;
    startTransfer(client->transfer(plan));
}


// Works as a chain on the host: check the size, set the exact mode if one is asked for, then
// rename. After setting the mode it calls itself again, and `m_modeApplied` lets the second pass
// go on to the rename.
void TransferTask::placeUpload()
{
    SftpClient* client = sftp();
    if (!client) {
        interrupt(QStringLiteral("The session is not connected"));
        return;
    }
    const quint64 run = m_run;
    const QByteArray temp = m_remoteTemp;
    const QByteArray target = m_sendRemote;
    QPointer<SftpClient> guard = client;
    const auto placed = [this, run](const SftpError& e) {
        if (run != m_run)
            return;
        if (!e.ok()) {
            isConnectionError(e) ? interrupt(e.text()) : fail(QStringLiteral("Cannot put the file in place: %1").arg(e.text()));
            return;
        }
        // The part now bears the target's name. Forgetting the old name keeps a later `cancel`
        // from asking the host to remove it.
        m_remoteTemp.clear();
        m_stage = m_folder ? Stage::RemoteUnpack : Stage::Done;
        if (m_folder)
            emit archiveSent();
        runStage();
    };
    // The host must hold every byte before the file takes its final name.
    client->stat(temp, this, [this, run, guard, temp, target, placed](const SftpError& e, const platform::SftpAttributes& a) {
        if (run != m_run)
            return;
        if (!e.ok() || !guard) {
            isConnectionError(e) || !guard ? interrupt(e.text()) : fail(e.text());
            return;
        }
        if (qint64(a.size) != m_sourceSize) {
            fail(QStringLiteral("The host holds %1 bytes of %2").arg(a.size).arg(m_sourceSize));
            return;
        }
        if (m_exactMode && !m_modeApplied) {
            // The server's umask applied when the file was created.
            guard->setAttributes(temp, platform::SftpAttributes::withPermissions(m_mode), this,
                                 [this, run, temp, target, placed](const SftpError& set) {
                                     if (run != m_run)
                                         return;
                                     if (!set.ok()) {
                                         placed(set);
                                         return;
                                     }
                                     m_modeApplied = true;
                                     placeUpload();
                                 });
            return;
        }
        // This rename replaces an existing target in one step, so readers see either the old file
        // or the new one. Only a server that does not support it gets the slower way below; other
        // errors are reported as they are.
        guard->posixRename(temp, target, this, [this, run, guard, temp, target, placed](const SftpError& r) {
            if (run != m_run)
                return;
            if (r.code != platform::sftp::OpUnsupported || !guard) {
                placed(r);
                return;
            }
            // Without an atomic rename: the old file goes aside, the new one
            // takes its name, then the old one goes (or comes back).
            const QByteArray aside = target + ".orvane-old-" + m_tag.toLatin1();
            guard->rename(target, aside, this, [this, run, guard, temp, target, aside, placed](const SftpError& moved) {
                if (run != m_run || !guard)
                    return;
                // A failed move is taken to mean that there was no old file. If one is still in
                // the way, the next rename reports the error.
                const bool hadOld = moved.ok();
                guard->rename(temp, target, this, [guard, target, aside, hadOld, placed](const SftpError& in) {
                    if (guard && hadOld) {
                        // Once the new file is in, the old one is dropped; if it did not get in,
                        // the old one gets its name back. Neither answer is waited for, and the
                        // task's result depends on the rename alone.
                        if (in.ok())
                            guard->remove(aside, nullptr, [](const SftpError&) {});
                        else
                            guard->rename(aside, target, nullptr, [](const SftpError&) {});
                    }
                    placed(in);
                });
            });
        });
    });
}

// Asks the host for size and time before touching anything local, on every run, so a file changed
// there since the part was begun leads to a fresh start and not to a mix of two versions.
void TransferTask::receiveFile()
{
    const quint64 run = m_run;
    sftp()->stat(m_receiveRemote, this, [this, run](const SftpError& e, const platform::SftpAttributes& a) {
        if (run != m_run)
            return;
        if (!e.ok()) {
            isConnectionError(e) ? interrupt(e.text()) : fail(e.text());
            return;
        }
        if (!a.isRegularFile()) {
            fail(QStringLiteral("%1 is not a regular file").arg(RemotePath::display(m_receiveRemote)));
            return;
        }
        const qint64 size = qint64(a.size);
        const QDateTime time = QDateTime::fromSecsSinceEpoch(a.mtime);
        fileSize.set(size);
        // Looks for a part left by an earlier task, which is possible only when the target is
        // fixed and the part's name therefore predictable. A task that already has its own part
        // skips this.
        if (m_part.isEmpty() && m_resumable && !m_receiveLocal.isEmpty()
            && QFileInfo(m_receiveLocal + QStringLiteral(".part")).isFile()) {
            // An earlier run's part is kept only while the host's file is the
            // one it was begun from (its record), and then only when its tail
            // matches; else it starts over.
            m_part = m_receiveLocal + QStringLiteral(".part");
            if (!partRecordMatches(m_part, partRecord(m_receiveRemote, size, time))) {
                startOver(size, time);
                return;
            }
            // With these set to the host's values the comparison further down passes, and
            // `continueFrom` goes on to check the tail.
            m_sourceSize = size;
            m_sourceTime = time;
        }
        // Also true when this task's part was deleted during a pause; a new one is then created
        // and filled from the start.
        if (m_part.isEmpty() || !QFileInfo::exists(m_part)) {
            const QString dir = m_receiveLocal.isEmpty() ? m_localDir : QFileInfo(m_receiveLocal).path();
            const QString name = m_receiveLocal.isEmpty() ? LocalNames::sanitize(m_title)
                                                          : QFileInfo(m_receiveLocal).fileName();
            if (!QDir().mkpath(dir)) {
                fail(QStringLiteral("Cannot create the folder %1").arg(dir));
                return;
            }
            // Taken at once, so two downloads of one name never share it.
            m_part = m_resumable ? QDir(dir).filePath(name + QStringLiteral(".part"))
                                 : LocalNames::unique(dir, name + QStringLiteral(".part"));
            QFile part(m_part);
            // `NewOnly` refuses a file that already exists, so creating the part is what claims
            // the name.
            if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                fail(QStringLiteral("Cannot write %1: %2").arg(m_part, part.errorString()));
                return;
            }
            startOver(size, time);
            return;
        }
        if (size != m_sourceSize || time != m_sourceTime) {
            startOver(size, time);
            return;
        }
        continueFrom(QFileInfo(m_part).size(), size);
    });
}


// Puts a complete part under its final name. The length is checked first, so a short part is not
// shown as a finished file; it stays on disk and a retry can go on from it.
void TransferTask::placeDownload()
{
    const qint64 held = QFileInfo(m_part).size();
    if (held != m_sourceSize) {
        fail(QStringLiteral("%1 holds %2 bytes of %3").arg(m_part).arg(held).arg(m_sourceSize));
        return;
    }
    QString target = m_receiveLocal;
    if (target.isEmpty())
        target = LocalNames::unique(m_localDir, LocalNames::sanitize(m_title));
    else
        QFile::remove(target);
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(m_part, target)) {
        fail(QStringLiteral("Cannot rename %1 to %2").arg(m_part, target));
        return;
    }
    // The record must outlive the part, not the other way round: it goes only after the rename
    // worked, so a failed rename can still be resumed.
    QFile::remove(partRecordPath(m_part));
    m_part.clear();
    if (!m_folder) {
        m_localPath = target;
        // Shown as it was saved: "name (1).ext" beside an older file.
        m_title = QFileInfo(target).fileName();
    }
    m_stage = m_folder ? Stage::LocalUnpack : Stage::Done;
    runStage();
}

// ---- the folder legs -----------------------------------------------------

void TransferTask::packLocally()
{
    // Packing runs on a pool thread, which works on copies of the paths and does not touch the
    // task. The work folder holds the archive until the host has unpacked it, so a resumed send
    // does not pack again.
    status.set(TransferStatus::Packing);
    m_localWorkDir = makePrivateDir(m_tag);
    if (m_localWorkDir.isEmpty()) {
        fail(QStringLiteral("Cannot make a temporary folder on this computer"));
        return;
    }
    m_localArchive = QDir(m_localWorkDir).filePath(QString::fromLatin1(kUploadArchive));
    const quint64 run = m_run;
    QPointer<TransferTask> self(this);
    const QString folder = m_localPath;
    const QString archive = m_localArchive;
    auto cancel = m_cancelWork;
    QThreadPool::globalInstance()->start([self, run, folder, archive, cancel] {
        const QString packError = platform::TarArchive::pack(folder, archive, cancel.get());
        // Posted to the application object because the task may be gone by then. The guarded
        // pointer and the run number are checked there, and a result nobody waits for is dropped.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, run, packError] {
            if (!self || run != self->m_run)
                return;
            if (!packError.isEmpty()) {
                self->m_packingFailed = true;
                self->fail(packError);
                return;
            }
            self->m_sendLocal = self->m_localArchive;
            // Packing counts as done from here, even if the connection is down and `runStage` can
            // only interrupt the task.
            self->m_stage = Stage::RemoteTemp;
            self->runStage();
        });
    });
}

// Extracts into a hidden staging folder and moves the result out in one rename, so a half unpacked
// folder does not appear under its final name.
void TransferTask::unpackLocally()
{
    status.set(TransferStatus::Packing);
    // Staging lies in the destination folder itself, so the final rename does not have to cross
    // file systems. The tag keeps it apart from other tasks' staging, and leftovers of an earlier
    // attempt are cleared before extraction.
    const QString staging = QDir(m_localDir).filePath(QStringLiteral(".orvane-%1").arg(m_tag));
    QDir(staging).removeRecursively();
    if (!QDir().mkpath(staging)) {
        fail(QStringLiteral("Cannot create the folder %1").arg(staging));
        return;
    }
    const quint64 run = m_run;
    QPointer<TransferTask> self(this);
    const QString archive = m_receiveLocal;
    auto cancel = m_cancelWork;
    QThreadPool::globalInstance()->start([self, run, archive, staging, cancel] {
        const platform::TarArchive::Extracted result = platform::TarArchive::extract(archive, staging, cancel.get());
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, run, staging, result] {
            if (!self || run != self->m_run) {
                // The task was cancelled or destroyed, or has moved on to another run, so this
                // callback is the one left to clear the extracted files.
                QDir(staging).removeRecursively();
                return;
            }
            self->m_skipped = result.skipped;
            // Hidden entries must be listed too, or a downloaded folder such as ".config" would
            // look like an empty archive.
            const QStringList top = QDir(staging).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            // The archive has to yield exactly one entry at the top, the folder itself. None or
            // several count as a failure, since there would be no single entry to rename.
            if (!result.error.isEmpty() || top.size() != 1) {
                QDir(staging).removeRecursively();
                self->fail(result.error.isEmpty() ? QStringLiteral("The archive did not hold the folder") : result.error);
                return;
            }
            // The name comes from the title, not from the archive, and is made to fit this system
            // and to avoid entries already there.
            const QString target = LocalNames::unique(self->m_localDir, LocalNames::sanitize(self->m_title));
            if (!QDir().rename(QDir(staging).filePath(top.first()), target)) {
                QDir(staging).removeRecursively();
                self->fail(QStringLiteral("Cannot create %1").arg(target));
                return;
            }
            QDir(staging).removeRecursively();
            self->m_localPath = target;
            self->m_title = QFileInfo(target).fileName();
            // The remaining step is on the host. If the connection is gone, the folder is already
            // in place and only the clean-up waits for the reconnect.
            self->m_stage = Stage::Cleanup;
            self->runStage();
        });
    });
}

} // namespace orvane::core
