#pragma once

#include "core/session/sftp/transfer_task.h"
#include "core/session/term_model.h"
#include "platform/registry/observable.h"

#include <QObject>

namespace orvane::core {

class TermModel;

/// Every transfer of the program, in the order they were started; shared by
/// all sessions and shown in the transfer panel. Tasks live here, not in a
/// widget, so they outlive the panel and resume after their session
/// reconnects.
class TransferTasks : public QObject {
    Q_OBJECT
public:
    static TransferTasks& instance();

    platform::ObservableList<TransferTask*> tasks;
    /// Tasks not finished yet (the transfer button's badge).
    platform::Observable<int> unfinished{0};

    /// Uploads the local file or folder `localPath` into `remoteDir` and starts it.
    TransferTask* upload(TermModel* session, const QString& localPath, const QByteArray& remoteDir);
    /// Downloads the remote file or folder into `localDir` and starts it.
    TransferTask* download(TermModel* session, const QByteArray& remotePath, bool folder, const QString& localDir);
    /// Adds a task made elsewhere (it becomes a child of the list).
    void add(TransferTask* task);
    /// Cancels `task` when unfinished, and drops it from the list.
    void remove(TransferTask* task);
    /// Drops every finished task.
    void clearFinished();

    /// The folder downloads go to: the setting, else the user's Downloads
    /// folder; created when missing.
    static QString downloadDir();

signals:
    /// Emitted when a task has finished successfully.
    void taskFinished(orvane::core::TransferTask* task);
    /// Emitted when a task has failed (its `error` says why).
    void taskFailed(orvane::core::TransferTask* task);
    /// Emitted when the last unfinished task of the list finished.
    void allFinished();
    /// Emitted when a folder upload's archive reached the host (unpacking follows).
    void archiveSent(orvane::core::TransferTask* task);

private:
    void updateUnfinished();
};

} // namespace orvane::core
