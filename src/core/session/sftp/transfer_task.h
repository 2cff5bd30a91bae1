#pragma once

#include "core/session/sftp/transfer_link.h"
#include "platform/registry/observable.h"
#include "platform/sftp/sftp_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace orvane::platform {
class SftpClient;
class SftpTransfer;
struct SshExecResult;
}

namespace orvane::core {

class TermModel;
class TransferLink;

enum class TransferDirection { Upload, Download };

enum class TransferStatus {
    Created,       ///< not started yet
    Transferring,  ///< data is moving
    Paused,        ///< stopped by the user; resumes from what the target holds
    Finished,      ///< complete and in place under its final name
    Cancelled,     ///< stopped by the user for good; its temporary files are gone
    Packing,       ///< a folder's archive is being built or unpacked
    Interrupted,   ///< the connection went; resumes when the session reconnects
    Failed,        ///< an error the task cannot get past by itself (`error` says why)
};

/// One upload or download between this machine and a session's host: a
/// file, or a folder travelling as a gzip-compressed tar archive.
///
/// A file goes to a temporary name first and takes its final name only when
/// complete: an upload to a hidden name tagged for this upload beside the
/// target, renamed over it atomically; a download to "name.part", renamed
/// to a free local name ("name (1).ext" when the name is taken). Paused,
/// interrupted and failed tasks resume from what the temporary file holds,
/// but only after checking that it is theirs: the source is unchanged
/// (size, modification time) and the last 64 KiB before the offset are
/// equal on both sides; otherwise they start over.
///
/// A task holds on to its link (a session's, usually), not to a connection:
/// after a reconnect it uses the session's new SFTP client, and an
/// interrupted task resumes by itself once the link is connected again.
class TransferTask : public QObject {
    Q_OBJECT
public:
    /// An upload of the local file or folder `localPath` into the remote
    /// directory `remoteDir`.
    static TransferTask* upload(TransferLink* link, const QString& localPath, const QByteArray& remoteDir,
                                QObject* parent = nullptr);
    /// A download of the remote file or folder `remotePath` into the local
    /// folder `localDir`.
    static TransferTask* download(TransferLink* link, const QByteArray& remotePath, bool folder,
                                  const QString& localDir, QObject* parent = nullptr);
    /// A download of the remote file `remotePath` to exactly `localPath`,
    /// replacing what is there once complete (the local copy of an edit).
    static TransferTask* fetch(TransferLink* link, const QByteArray& remotePath, const QString& localPath,
                               QObject* parent = nullptr);
    /// An upload of `localPath` over exactly `remotePath`, which keeps the
    /// permission bits `mode` (a saved edit going back).
    static TransferTask* replace(TransferLink* link, const QString& localPath, const QByteArray& remotePath,
                                 quint32 mode, QObject* parent = nullptr);
    ~TransferTask() override;

    TransferDirection direction() const { return m_direction; }
    bool isFolder() const { return m_folder; }
    /// The file or folder name shown for the task.
    QString title() const { return m_title; }
    /// Upload: the local source. Download: where it landed (once finished).
    QString localPath() const { return m_localPath; }
    /// Upload: the final remote path. Download: the remote source.
    QByteArray remotePath() const { return m_remotePath; }
    /// The session the task belongs to (null for a link of its own).
    TermModel* session() const;
    TransferLink* link() const { return m_link; }
    /// The size and modification time of the source when its data began to move.
    qint64 sourceSize() const { return m_sourceSize; }
    QDateTime sourceTime() const { return m_sourceTime; }
    /// Entries of a downloaded folder that were left out, with the reason.
    QStringList skipped() const { return m_skipped; }

    platform::Observable<TransferStatus> status{TransferStatus::Created};
    platform::Observable<qint64> transferred{0};
    /// Bytes of the file (or archive); -1 until known.
    platform::Observable<qint64> fileSize{-1};
    /// Why the task failed or was interrupted ("" otherwise).
    platform::Observable<QString> error;

    /// Percent done, two decimals; 0 while the size is unknown or 0.
    double progress() const;
    /// Bytes per second over the last seconds of moving data; 0 while
    /// nothing moves.
    double rate() const { return m_rate; }
    /// Seconds until done at the current rate; -1 when unknown.
    qint64 secondsLeft() const;
    /// A folder upload failed while its archive was being made here.
    bool packingFailed() const { return m_packingFailed; }
    /// True while the task can still finish: not finished, cancelled or failed.
    bool isActive() const;
    /// True when resume can do something (paused, interrupted, failed).
    bool canResume() const;

    /// Lets a new task take up what an earlier run left, while the source is
    /// as it was then and after the same check of the tail: a download's
    /// "name.part" with the record beside it of the remote file's path, size
    /// and modification time (".name.part.orvane-source"), an upload's
    /// temporary file named after the source's path, size and modification time.
    /// For `orvane-cli --resume`; set before `start`.
    void setResumable(bool resumable) { m_resumable = resumable; }

    /// Starts the task, or resumes it from where its temporary file stands.
    void start();
    /// Stops the data transfer; the temporary file stays for a resume.
    void pause();
    /// Stops for good and removes the task's temporary files (here and on the
    /// host); a task already finished is left as it is.
    void cancel();

    /// The size of the tail compared before a resume.
    static constexpr qint64 kVerifiedTail = 64 * 1024;

signals:
    /// Emitted once when the task has finished successfully.
    void finished();
    /// A folder upload's archive is on the host; unpacking it begins.
    void archiveSent();

private:
    enum class Stage { Pack, RemoteTemp, Send, RemoteUnpack, RemotePack, Receive, LocalUnpack, Cleanup, Done };

    TransferTask(TransferLink* link, TransferDirection direction, bool folder, QObject* parent);

    platform::SftpClient* sftp() const;
    void run();
    void runStage();
    void fail(const QString& why);
    void interrupt(const QString& why);
    void onTransferEnded(const platform::SftpError& e);
    void onSessionStatus();
    void exec(const QByteArray& command, std::function<void(const platform::SshExecResult&)> done);
    void finish();

    // Uploads m_sendLocal to m_sendRemote through a tagged temporary name.
    void sendFile();
    void placeUpload();
    // Downloads m_receiveRemote into m_receiveLocal through m_part.
    void receiveFile();
    void placeDownload();
    // Continues the file leg from `held` bytes of the target when its tail
    // matches the source, else from the start; `size` is the source's.
    void continueFrom(qint64 held, qint64 size);
    /// Records the source as it is now and transfers it from its start.
    void startOver(qint64 size, const QDateTime& time);
    void transferFrom(qint64 offset);
    // Calls `done(true)` when the last kVerifiedTail bytes before `offset`
    // of the local and the remote file are equal.
    void verifyTail(const QString& local, const QByteArray& remote, qint64 offset, std::function<void(bool)> done);
    void startTransfer(platform::SftpTransfer* transfer);

    void packLocally();
    void unpackLocally();
    void removeLocalTemporaries();

    QPointer<TransferLink> m_link;
    TransferDirection m_direction;
    bool m_folder = false;
    QString m_title;
    QString m_localPath;
    bool m_packingFailed = false;
    // The rate: bytes moved since the clock was last read, smoothed.
    QElapsedTimer m_rateClock;
    qint64 m_rateMark = 0;
    double m_rate = 0;
    void sampleRate();
    QByteArray m_remotePath;
    QString m_localDir;
    QStringList m_skipped;
    Stage m_stage = Stage::Send;
    quint64 m_run = 0;  // each start counts; answers for an older run are dropped
    QPointer<platform::SftpTransfer> m_transfer;
    bool m_pauseRequested = false;
    std::shared_ptr<std::atomic<bool>> m_cancelWork;

    // The file leg of the task.
    QString m_sendLocal;        ///< upload source (the file, or the folder's archive)
    QByteArray m_sendRemote;    ///< its final remote name
    QByteArray m_remoteTemp;    ///< the tagged temporary name on the host
    qint64 m_sourceSize = -1;   ///< the source's size and modification time when
    QDateTime m_sourceTime;     ///< the temporary file was begun
    quint32 m_mode = 0644;
    bool m_exactMode = false;   ///< set the mode after the upload (umask aside)
    bool m_modeApplied = false;
    bool m_resumable = false;
    QByteArray m_receiveRemote; ///< download source (the file, or the folder's archive)
    QString m_receiveLocal;     ///< final local name ("" to choose a free one at the end)
    QString m_part;             ///< the ".part" file being written

    // Folder legs.
    QString m_localArchive;     ///< the archive on this machine (private temporary folder)
    QString m_localWorkDir;
    QByteArray m_remoteWorkDir; ///< the private temporary folder on the host
    QString m_tag;
};

} // namespace orvane::core
