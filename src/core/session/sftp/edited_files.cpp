/*
 * Downloads remote files into private local copies, polls those for saves and sends each saved one
 * back. open() fetches a file and records the size and time it had on the server; a one-second
 * timer then runs pass(), which spots a newer local copy and, after a settling delay, calls
 * upload(). upload() compares the server's file with that record and goes on to send(), or to
 * whatever answer `conflicted` brings. isUploading holds until uploadDone() or the end of
 * keepTheirs(); needsUpload notes a save seen meanwhile. Replies come later, so callbacks recheck
 * their QPointers.
 */
#include "core/session/sftp/edited_files.h"

#include "core/session/sftp/local_names.h"
#include "core/session/sftp/remote_path.h"
#include "core/session/sftp/session_files.h"
#include "core/session/sftp/transfer_link.h"
#include "core/session/sftp/transfer_task.h"
#include "core/session/term_model.h"
#include "platform/fs/private_files.h"
#include "platform/registry/registry.h"
#include "platform/sftp/sftp_client.h"
#include "platform/sftp/sftp_protocol.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QStandardPaths>

namespace orvane::core {

namespace {

// Runs `done` once `task` has ended one way or the other, then deletes it.
void whenEnded(TransferTask* task, std::function<void(TransferTask*)> done)
{
    auto check = [task, done] {
        const TransferStatus s = task->status.value();
        if (s == TransferStatus::Finished || s == TransferStatus::Failed || s == TransferStatus::Interrupted
            || s == TransferStatus::Cancelled) {
            // Disconnected before `done` and cancel() run: a status change made by either would
            // otherwise come back here and call `done` a second time.
            QObject::disconnect(&task->status, nullptr, task, nullptr);
            done(task);
            // cancel() waits until `done` has read the interrupted status and its error. The
            // deletion is deferred because this runs inside a signal of the task's own status
            // member.
            if (s == TransferStatus::Interrupted)
                task->cancel();
            task->deleteLater();
        }
    };
    // Only changes are heard, not a status the task already has, so callers connect here before
    // they call start().
    QObject::connect(&task->status, &platform::ObservableBase::changed, task, check);
}

// An empty result means success, so a task that stopped without an error text gets a general one;
// callers test nothing but isEmpty().
QString failureOf(TransferTask* task)
{
    return task->status.value() == TransferStatus::Finished ? QString()
        : task->error.value().isEmpty()                    ? QStringLiteral("The transfer stopped")
                                                            : task->error.value();
}

} // namespace

EditedFiles& EditedFiles::instance()
{
    return platform::Registry::instance().get<EditedFiles>();
}

EditedFiles::EditedFiles()
{
    // Single-shot and started again after pass() returns, so the second is counted from the end of
    // one pass and passes cannot pile up.
    m_timer.setSingleShot(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        pass();
        m_timer.start();
    });
}

QString EditedFiles::editRoot()
{
    // The user's runtime folder (Qt makes sure it is theirs and 0700), else
    // their cache folder: never a folder other users of the machine share.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(base).filePath(QStringLiteral("Orvane_edit"));
}

QString EditedFiles::localPathFor(const QString& hostId, const QString& user, const QByteArray& remotePath)
{
    // The newlines keep the parts apart: without them host "a" with user "bc" and host "ab" with
    // user "c" would give the same key. The same file always hashes to the same folder, so opening
    // it again finds its copy.
    const QByteArray key = hostId.toUtf8() + '\n' + user.toUtf8() + '\n' + remotePath;
    const QString folder = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    const QString name = LocalNames::sanitize(RemotePath::display(RemotePath::lastSegment(remotePath)));
    return QDir(editRoot()).filePath(folder + QLatin1Char('/') + name);
}

void EditedFiles::startWatching()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void EditedFiles::open(TermModel* session, const QByteArray& remotePath, bool builtIn, Opened done)
{
    platform::SftpClient* sftp = session ? session->sftp() : nullptr;
    if (!sftp || sftp->state() != platform::SftpClient::State::Ready) {
        done(nullptr, OpenError::Failed, QStringLiteral("The session has no SFTP connection"));
        return;
    }
    QPointer<TermModel> guard(session);
    sftp->stat(remotePath, this, [this, guard, remotePath, builtIn, done](const platform::SftpError& e,
                                                                          const platform::SftpAttributes& a) {
        if (!guard || !e.ok()) {
            done(nullptr, OpenError::Failed, e.ok() ? QStringLiteral("The session was closed") : e.text());
            return;
        }
        if (!a.isRegularFile()) {
            done(nullptr, OpenError::NotRegular, QStringLiteral("Only regular files can be opened"));
            return;
        }
        if (a.hasSize() && qint64(a.size) > kLargest) {
            done(nullptr, OpenError::TooLarge, QString());
            return;
        }
        const QString local = localPathFor(guard->host().id, guard->host().username, remotePath);
        // Owner-only, the root and the copy's folder: a copy holds what the
        // server's file holds.
        if (!platform::PrivateFiles::makeFolder(editRoot()) || !platform::PrivateFiles::makeFolder(QFileInfo(local).path())) {
            done(nullptr, OpenError::Failed, QStringLiteral("Cannot create %1").arg(QFileInfo(local).path()));
            return;
        }
        // Drops the file type and keeps the permission bits: 0100755 & 07777 gives 0755. send()
        // passes this mode on when the file goes back.
        const quint32 mode = a.hasPermissions() ? (a.permissions & 07777) : 0644;
        TransferTask* task = TransferTask::fetch(TransferLink::of(guard), remotePath, local, this);
        whenEnded(task, [this, guard, remotePath, local, builtIn, mode, done](TransferTask* t) {
            const QString failure = failureOf(t);
            if (!failure.isEmpty() || !guard) {
                done(nullptr, OpenError::Failed, failure.isEmpty() ? QStringLiteral("The session was closed") : failure);
                return;
            }
            // Restricted before the backup is made, since QFile::copy carries the permissions of
            // its source over.
            platform::PrivateFiles::restrictFile(local);
            // A backup of what the server held, beside the copy (owner-only as it).
            const QDateTime now = QDateTime::currentDateTime();
            QFile::copy(local, local + QStringLiteral(".bak%1%2%3%4%5")
                                           .arg(now.date().year())
                                           .arg(now.date().month())
                                           .arg(now.date().day())
                                           .arg(now.time().hour())
                                           .arg(now.time().minute()));
            // localPath stands for host, user and remote path together. Finding it again reuses
            // the record, so that one copy is not watched twice.
            EditedFile* file = nullptr;
            for (EditedFile* f : files) {
                if (f->localPath == local)
                    file = f;
            }
            const bool fresh = file == nullptr;
            if (fresh) {
                file = new EditedFile;
                file->setParent(this);
                file->localPath = local;
            }
            file->session = guard;
            file->hostId = guard->host().id;
            file->serverPath = remotePath;
            file->builtIn = builtIn;
            // Read after the download, or the next pass() would take the fetched file for a save
            // and upload it.
            file->lastModified = QFileInfo(local).lastModified();
            file->remoteSize = t->sourceSize();
            file->remoteTime = t->sourceTime();
            file->remoteMode = mode;
            if (fresh)
                files.append(file);
            else
                files.refresh();
            startWatching();
            done(file, OpenError::None, QString());
        });
        task->start();
    });
}

void EditedFiles::pass()
{
    for (EditedFile* file : files) {
        const QFileInfo info(file->localPath);
        // Some editors delete and recreate the file on saving; a missing copy stays in the list
        // and a later pass looks again.
        if (!info.exists())
            continue;
        const QDateTime seen = info.lastModified();
        if (seen <= file->lastModified)
            continue;
        // Noted before the delay, so later passes do not schedule the same change again.
        file->lastModified = seen;
        if (file->isUploading) {
            file->needsUpload = true;
            continue;
        }
        // A save often comes as several writes: wait until it has settled.
        QPointer<EditedFile> guard(file);
        // Example with the default delay: a write at 10.0 s seen at 10.5 is checked at 11.5. If
        // another write came at 11.0, this check gives up, and the pass that sees the later write
        // starts its own wait.
        QTimer::singleShot(m_settleMs, this, [this, guard, seen] {
            if (!guard || guard->isUploading)
                return;
            if (QFileInfo(guard->localPath).lastModified() > seen)
                return; // changed again meanwhile; a later pass takes it
            upload(guard);
        });
    }
}

void EditedFiles::upload(EditedFile* file)
{
    platform::SftpClient* sftp = file->session ? file->session->sftp() : nullptr;
    if (!sftp || sftp->state() != platform::SftpClient::State::Ready) {
        emit uploadFailed(file, QStringLiteral("The session of this file is not connected"));
        return;
    }
    // Set before the stat, so a save noticed during the check or while the user decides is queued
    // through needsUpload.
    file->isUploading = true;
    QPointer<EditedFile> guard(file);
    sftp->stat(file->serverPath, this, [this, guard](const platform::SftpError& e, const platform::SftpAttributes& a) {
        if (!guard)
            return;
        // A file deleted on the server is no conflict: the save creates it again.
        const bool gone = e.code == platform::sftp::NoSuchFile;
        if (!e.ok() && !gone) {
            uploadDone(guard, e.text());
            return;
        }
        // With 120 bytes and time 1700000000 recorded, a stat of 120 bytes and 1700000060 counts
        // as changed; either difference is enough.
        const bool changed = !gone
            && (qint64(a.size) != guard->remoteSize || QDateTime::fromSecsSinceEpoch(a.mtime) != guard->remoteTime);
        if (!changed) {
            send(guard, guard->serverPath);
            return;
        }
        // With no receiver no answer could ever come, and isUploading would stay set and block
        // later saves of this file.
        if (!isSignalConnected(QMetaMethod::fromSignal(&EditedFiles::conflicted))) {
            uploadDone(guard, QStringLiteral("The file changed on the server since it was opened"));
            return;
        }
        // Copies of the std::function share this flag, so only the first answer acts, whichever
        // copy is called.
        auto answered = std::make_shared<bool>(false);
        emit conflicted(guard, [this, guard, answered](EditConflictChoice choice) {
            if (!guard || std::exchange(*answered, true))
                return;
            switch (choice) {
            case EditConflictChoice::Overwrite:
                send(guard, guard->serverPath);
                return;
            case EditConflictChoice::SaveCopy:
                // The target differs from serverPath, so send() leaves the recorded size and time
                // alone, and the next save meets the same conflict again.
                send(guard, guard->serverPath + ".local-"
                                + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1());
                return;
            case EditConflictChoice::KeepTheirs:
                keepTheirs(guard);
                return;
            }
        });
    });
}

void EditedFiles::send(EditedFile* file, const QByteArray& target)
{
    QPointer<EditedFile> guard(file);
    TransferTask* task = TransferTask::replace(TransferLink::of(file->session), file->localPath, target, file->remoteMode, this);
    whenEnded(task, [this, guard, target](TransferTask* t) {
        if (!guard)
            return;
        const QString failure = failureOf(t);
        // The browser showing the folder lists it again: new size and time, or the copy.
        SessionFiles* browser = failure.isEmpty() ? SessionFiles::of(guard->session) : nullptr;
        if (browser)
            browser->folderChanged(RemotePath::parent(target));
        // isUploading stays set until this stat answers; otherwise a quick second save would be
        // compared with the old size and time and take our own upload for someone else's change.
        if (failure.isEmpty() && target == guard->serverPath && guard->session && guard->session->sftp()) {
            // What the server holds now is ours: remember it for the next check.
            guard->session->sftp()->stat(target, this, [this, guard](const platform::SftpError& e,
                                                                     const platform::SftpAttributes& a) {
                if (!guard)
                    return;
                if (e.ok()) {
                    guard->remoteSize = qint64(a.size);
                    guard->remoteTime = QDateTime::fromSecsSinceEpoch(a.mtime);
                }
                uploadDone(guard, QString());
            });
            return;
        }
        uploadDone(guard, failure);
    });
    task->start();
}

void EditedFiles::keepTheirs(EditedFile* file)
{
    // The user's version stays beside the copy; the copy becomes theirs.
    const QString mine = file->localPath + QStringLiteral(".mine-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::copy(file->localPath, mine);
    QPointer<EditedFile> guard(file);
    TransferTask* task = TransferTask::fetch(TransferLink::of(file->session), file->serverPath, file->localPath, this);
    whenEnded(task, [this, guard](TransferTask* t) {
        if (!guard)
            return;
        const QString failure = failureOf(t);
        if (failure.isEmpty()) {
            platform::PrivateFiles::restrictFile(guard->localPath);
            guard->remoteSize = t->sourceSize();
            guard->remoteTime = t->sourceTime();
            // Without the new time the next pass() would send the server's own version back as a
            // save.
            guard->lastModified = QFileInfo(guard->localPath).lastModified();
            guard->needsUpload = false;
        }
        // Ends here rather than in uploadDone(), which would emit `uploaded` although nothing was
        // sent.
        guard->isUploading = false;
        if (!failure.isEmpty())
            emit uploadFailed(guard, failure);
    });
    task->start();
}

void EditedFiles::uploadDone(EditedFile* file, const QString& error)
{
    file->isUploading = false;
    if (error.isEmpty())
        emit uploaded(file);
    else
        emit uploadFailed(file, error);
    // Several saves during one upload end in a single further one, also after a failure. The flag
    // is cleared first, so that a save during the new upload can set it again.
    if (file->needsUpload) {
        file->needsUpload = false;
        upload(file);
    }
}

} // namespace orvane::core
