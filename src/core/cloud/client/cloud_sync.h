#pragma once

#include "core/cloud/client/backup_document.h"
#include "platform/registry/observable.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace orvane::core {

class CloudClient;

/// What a backup or a restore is doing, for progress shown while it runs.
enum class SyncStep { Idle, Checking, Packing, Uploading, Downloading, Unpacking, Applying };

/// How a backup or a restore ended.
struct SyncResult {
    enum class Kind {
        Done,
        /// Nobody is signed in (or the server said so on the way).
        NotSignedIn,
        /// No sync password: none stored and none given.
        NoPassword,
        /// Another backup or restore is running.
        Busy,
        /// The server refused; `message` is its reason.
        Refused,
        /// No usable answer from the server (down, a time limit, garbage).
        Unreachable,
        /// The backup does not open with this sync password.
        WrongPassword,
        /// The backup opened but is not a whole, readable document.
        BadBackup,
        /// The local store could not be read or written.
        StoreFailed,
    };
    Kind kind = Kind::Done;
    QString message;
    /// Records written by a restore, or sent by a backup.
    int records = 0;

    bool ok() const { return kind == Kind::Done; }
};

/// The encrypted backup: upload of the eight catalogues, restore of one
/// backup, automatic sync on change.
///
/// Both run asynchronously; the JSON and the encryption run on a worker
/// thread of the sync's own, the store is read and written on the interface
/// thread (a copy, then one write per box). A backup counts as done only
/// when the server answered success. A restore downloads, decrypts and
/// checks the whole document before it changes anything, and automatic sync
/// is off while it runs. Automatic sync on change (`sync_time` 2) uploads
/// once changes have stopped for `quietMs`.
class CloudSync : public QObject {
    Q_OBJECT
public:
    /// Asks the user for a new sync password (the two dialogs) and calls
    /// `answer` with it, or with "" when the user gave none.
    using PasswordAsker = std::function<void(std::function<void(const QString& password)> answer)>;
    using Done = std::function<void(const SyncResult& result)>;

    static constexpr int quietMs = 3000;

    explicit CloudSync(QObject* parent = nullptr);
    ~CloudSync() override;

    /// The registered instance (created on first ask, with the client).
    static CloudSync& instance();

    /// What is running, for progress.
    platform::Observable<SyncStep> step{SyncStep::Idle};

    /// Who asks for a sync password when none is stored (the window's
    /// dialogs, the command line's prompt). Without one, sync needs a
    /// stored password.
    void setPasswordAsker(PasswordAsker asker) { m_asker = std::move(asker); }

    /// The sync password: refreshes the account, then the stored one, else
    /// the asker's (stored once given). `done` with "" and the reason when
    /// there is none.
    void checkSynPwd(std::function<void(const QString& password, const SyncResult& failure)> done);

    /// Uploads a backup with `password`, or with the one `checkSynPwd` gives.
    void backup(Done done, const std::optional<QString>& password = std::nullopt);
    /// Restores backup `id` (nothing changes unless all of it reads).
    void restore(const QString& id, Done done, const std::optional<QString>& password = std::nullopt);

    /// Starts a backup now for the automatic sync (the hosts page's "同步",
    /// the quit, a change after the quiet time); its end is `autoSyncFinished`.
    void autoSync();

    bool running() const { return m_running; }
    /// True while a restore runs: automatic sync stays off.
    bool restoring() const { return m_restoring; }

signals:
    /// An automatic sync has its password and starts uploading.
    void autoSyncStarted();
    void autoSyncFinished(const orvane::core::SyncResult& result);

private:
    void finish(const Done& done, const SyncResult& result);
    /// Marks a run as started; false (and `done` told "busy") while one runs.
    bool begin(const Done& done);
    /// Goes on with `password`, or with the stored or newly asked one; ends
    /// the run when there is none or nobody is signed in.
    void withPassword(const std::optional<QString>& password, const Done& done,
                      std::function<void(const QString& password)> then);
    void upload(const QString& password, const Done& done);
    void download(const QString& id, const QString& password, const Done& done);
    void catalogueChanged();
    void applyPieces(const std::shared_ptr<QList<BackupDocument::Records>>& pieces, int next,
                     const std::shared_ptr<BackupDocument::Undo>& undo, int total, const Done& done);

    CloudClient& m_client;
    PasswordAsker m_asker;
    QThreadPool m_pool;
    QTimer m_quiet;
    bool m_running = false;
    bool m_restoring = false;
    bool m_automatic = false;
};

} // namespace orvane::core

Q_DECLARE_METATYPE(orvane::core::SyncResult)
