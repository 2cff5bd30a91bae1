/*
 * Keeps one program-wide list of transfers and turns each task's own signals into signals of the
 * list. Uploads and downloads are built on the session's link, pass through `add`, which takes
 * ownership and wires them up, and only then start. Adding, removing, clearing and every status
 * change end in a fresh count of unfinished tasks.
 */
#include "core/session/sftp/transfer_tasks.h"

#include "core/logic/config/settings.h"
#include "core/session/sftp/transfer_link.h"
#include "platform/paths/standard_dirs.h"
#include "platform/registry/registry.h"

#include <QDir>

#include <algorithm>

namespace orvane::core {

TransferTasks& TransferTasks::instance()
{
    return platform::Registry::instance().get<TransferTasks>();
}

QString TransferTasks::downloadDir()
{
    QString dir = Settings::get(Settings::sftpDownloadPath).trimmed();
    // A setting of blanks only is empty after trimming, so it falls back too.
    if (dir.isEmpty())
        dir = platform::StandardDirs::downloadsDir();
    QDir().mkpath(dir);
    return dir;
}

TransferTask* TransferTasks::upload(TermModel* session, const QString& localPath, const QByteArray& remoteDir)
{
    TransferTask* task = TransferTask::upload(TransferLink::of(session), localPath, remoteDir);
    // Added before `start`, so that a status change made during `start` already reaches the list's
    // handlers.
    add(task);
    task->start();
    return task;
}

TransferTask* TransferTasks::download(TermModel* session, const QByteArray& remotePath, bool folder,
                                      const QString& localDir)
{
    TransferTask* task = TransferTask::download(TransferLink::of(session), remotePath, folder, localDir);
    add(task);
    task->start();
    return task;
}

void TransferTasks::add(TransferTask* task)
{
    task->setParent(this);
    connect(&task->status, &platform::ObservableBase::changed, this, [this, task] {
        updateUnfinished();
        if (task->status.value() == TransferStatus::Failed)
            emit taskFailed(task);
    });
    connect(task, &TransferTask::archiveSent, this, [this, task] { emit archiveSent(task); });
    connect(task, &TransferTask::finished, this, [this, task] {
        emit taskFinished(task);
        // Over the whole list: a task of another session still running is not "all".
        const bool more = std::any_of(tasks.begin(), tasks.end(), [](const TransferTask* t) { return t->isActive(); });
        if (!more)
            emit allFinished();
    });
    tasks.append(task);
    updateUnfinished();
}

void TransferTasks::remove(TransferTask* task)
{
    const qsizetype at = tasks.items().indexOf(task);
    if (at < 0)
        return;
    task->cancel();
    tasks.removeAt(at);
    // Deletion waits for the event loop, since the call may come from a handler of the task's own
    // signals.
    task->deleteLater();
    updateUnfinished();
}

void TransferTasks::clearFinished()
{
    // Survivors keep their order, and the list is replaced once, after the loop over it; failed
    // and cancelled tasks stay.
    QList<TransferTask*> kept;
    for (TransferTask* task : tasks) {
        if (task->status.value() == TransferStatus::Finished)
            task->deleteLater();
        else
            kept.append(task);
    }
    tasks.assign(kept);
    updateUnfinished();
}

void TransferTasks::updateUnfinished()
{
    int count = 0;
    // Each comparison adds 0 or 1, and failed tasks count: Finished, Cancelled, Paused and Failed
    // together give 2.
    for (const TransferTask* task : tasks)
        count += task->status.value() != TransferStatus::Finished && task->status.value() != TransferStatus::Cancelled;
    unfinished.set(count);
}

} // namespace orvane::core
