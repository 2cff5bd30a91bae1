/*
 * Makes an encrypted copy of the local catalogues and uploads it, or fetches one and writes it
 * back, one run at a time. Both directions go through `begin` and `withPassword`, then through
 * network and worker steps, and end in `finish`, which clears the flags and reports. The store,
 * `step` and the client are used on the interface thread; the worker packs or unpacks what it was
 * handed and posts the result back with a queued call. Catalogue changes restart a quiet timer
 * that leads to `autoSync`, except during a restore, so that its own writes start no upload.
 */
#include "core/cloud/client/cloud_sync.h"

#include "core/cloud/client/backup_crypto.h"
#include "core/cloud/client/backup_document.h"
#include "core/cloud/client/cloud_client.h"
#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/command/command_service_logic.h"
#include "core/logic/config/settings.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/group/group_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/note/note_groups_service_logic.h"
#include "core/logic/note/notes_service_logic.h"
#include "core/logic/user/user_service_logic.h"
#include "platform/registry/registry.h"

#include <QJsonDocument>
#include <QPointer>

#include <memory>

namespace orvane::core {

namespace {

using Kind = SyncResult::Kind;

SyncResult failure(Kind kind, QString message = {})
{
    return SyncResult{kind, std::move(message), 0};
}

/// A request's outcome as a sync result.
template <class T>
SyncResult fromAnswer(const CloudAnswer<T>& answer)
{
    // An `Ok` answer gives a default result: kind `Done` and 0 records, which `upload` fills in
    // afterwards. `Failed` leaves the switch and becomes `Unreachable` below.
    switch (answer.outcome) {
    case CloudOutcome::Ok:
        return {};
    case CloudOutcome::Refused:
        return failure(Kind::Refused, answer.message);
    case CloudOutcome::NotSignedIn:
        return failure(Kind::NotSignedIn, answer.message);
    case CloudOutcome::Failed:
        break;
    }
    return failure(Kind::Unreachable, answer.message);
}

/// The services that keep a catalogue's list read the boxes again.
void reloadServices()
{
    // A service that `find` does not return is skipped, so a restore also works where some of them
    // were never set up.
    auto& registry = platform::Registry::instance();
    if (auto* s = registry.find<HostServiceLogic>())
        s->reload();
    if (auto* s = registry.find<CommandServiceLogic>())
        s->reload();
    if (auto* s = registry.find<CertificateServiceLogic>())
        s->reload();
    if (auto* s = registry.find<GroupServiceLogic>())
        s->reload();
    if (auto* s = registry.find<NotesServiceLogic>())
        s->fetchNotes();
    if (auto* s = registry.find<NoteGroupsServiceLogic>())
        s->reload();
    if (auto* s = registry.find<ForwardServiceLogic>())
        s->reload();
}

/// Records written at a time by a restore (about 6 ms each here).
constexpr int piece = 1000;

int recordCount(const BackupDocument::Records& records)
{
    int n = 0;
    for (const auto& section : records.sections)
        n += int(section.size());
    return n;
}

} // namespace

CloudSync::CloudSync(QObject* parent) : QObject(parent), m_client(CloudClient::instance())
{
    // One thread, so packing and unpacking jobs never overlap.
    m_pool.setMaxThreadCount(1);
    // Single shot, and started anew by each change: with changes at 0, 1 and 2 seconds, `autoSync`
    // runs once, at about 5 seconds.
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, &CloudSync::autoSync);
    connect(&m_client, &CloudClient::catalogueChangedSignal, this, &CloudSync::catalogueChanged);
}

CloudSync::~CloudSync()
{
    // Blocks until a running pack or unpack has ended, while the members are still there. A result
    // it has queued by then is dropped by Qt together with this object.
    m_pool.waitForDone();
}

CloudSync& CloudSync::instance()
{
    return platform::Registry::instance().get<CloudSync>();
}

void CloudSync::catalogueChanged()
{
    // The changes seen now may be the restore's own writes; uploading them would send the backup
    // straight back.
    if (m_restoring)
        return;
    // Every change starts the quiet time again: one upload for a burst.
    m_quiet.start();
}

// The one way out of a run that `begin` accepted. The flags and `step` are reset before `done` is
// called, so `done` may start the next backup or restore itself without being told `Busy`.
void CloudSync::finish(const Done& done, const SyncResult& result)
{
    m_running = false;
    m_automatic = false;
    m_restoring = false;
    step.set(SyncStep::Idle);
    if (done)
        done(result);
}

// May call `done` before returning (not signed in, stored password, no asker) or later, when the
// asker answers. Callers must have their state ready before they call it.
void CloudSync::checkSynPwd(std::function<void(const QString& password, const SyncResult& failure)> done)
{
    UserServiceLogic& users = UserServiceLogic::instance();
    if (!users.isLogin()) {
        done({}, failure(Kind::NotSignedIn));
        return;
    }
    users.fetchUser();
    const QString stored = Settings::get(Settings::synPwd);
    if (!stored.isEmpty()) {
        done(stored, {});
        return;
    }
    if (!m_asker) {
        done({}, failure(Kind::NoPassword));
        return;
    }
    QPointer<CloudSync> self(this);
    m_asker([self, done](const QString& entered) {
        if (!self)
            return;
        if (entered.isEmpty()) {
            done({}, failure(Kind::NoPassword));
            return;
        }
        // The entered password is used only once it is stored; if that write fails, the caller
        // gets `StoreFailed` and an empty password.
        if (const StoreStatus status = Settings::set(Settings::synPwd, entered); !status) {
            done({}, failure(Kind::StoreFailed, status.error()));
            return;
        }
        done(entered, {});
    });
}

void CloudSync::backup(Done done, const std::optional<QString>& password)
{
    if (!begin(done))
        return;
    withPassword(password, done, [this, done](const QString& found) { upload(found, done); });
}

bool CloudSync::begin(const Done& done)
{
    // A refused run is answered directly and not through `finish`, which would clear the flags of
    // the run still going on.
    if (m_running) {
        if (done)
            done(failure(Kind::Busy));
        return false;
    }
    m_running = true;
    // A waiting automatic backup is cancelled, since this run takes the turn. Changes that come
    // later start the timer again, unless a restore is running.
    m_quiet.stop();
    step.set(SyncStep::Checking);
    return true;
}

void CloudSync::withPassword(const std::optional<QString>& password, const Done& done,
                             std::function<void(const QString& password)> then)
{
    // A password given by the caller is used as it is: it is not stored and the account is not
    // refreshed. An empty one ends the run with `NoPassword` rather than falling back to the
    // stored one.
    if (password) {
        if (password->isEmpty())
            finish(done, failure(Kind::NoPassword));
        else if (!UserServiceLogic::instance().isLogin())
            finish(done, failure(Kind::NotSignedIn));
        else
            then(*password);
        return;
    }
    checkSynPwd([this, done, then = std::move(then)](const QString& found, const SyncResult& missing) {
        if (found.isEmpty())
            finish(done, missing);
        else
            then(found);
    });
}

void CloudSync::upload(const QString& password, const Done& done)
{
    // Reached with a password in hand, so an automatic run that ends for lack of one emits
    // `autoSyncFinished` without `autoSyncStarted` before it.
    step.set(SyncStep::Packing);
    if (m_automatic)
        emit autoSyncStarted();
    QString error;
    std::optional<BackupDocument::Snapshot> snapshot = BackupDocument::snapshot(&error);
    if (!snapshot) {
        finish(done, failure(Kind::StoreFailed, error));
        return;
    }
    QPointer<CloudSync> self(this);
    // The snapshot is taken here, on the interface thread, and then shared with the worker, so
    // later edits to the store do not touch what is being packed and the lambda does not copy it.
    auto copied = std::make_shared<BackupDocument::Snapshot>(std::move(*snapshot));
    m_pool.start([self, copied, password, done] {
        const BackupDocument::Written written = BackupDocument::write(*copied);
        QString why;
        const std::optional<QString> content = BackupCrypto::encrypt(password, written.json, &why);
        int total = 0;
        for (int n : written.counts)
            total += n;
        QByteArray body;
        if (content) {
            api::BackupUpload upload;
            upload.content = *content;
            // The size given is that of the encrypted text in UTF-8 bytes, not of the plain JSON.
            upload.numberContent = BackupDocument::numberContent(written.counts, content->toUtf8().size());
            body = QJsonDocument(upload.toJson()).toJson(QJsonDocument::Compact);
        }
        // Back to the interface thread: `finish`, `step` and the client belong there. A failed
        // encryption arrives with an empty body and ends here, before any request.
        QMetaObject::invokeMethod(
            self.data(),
            [self, body, ok = content.has_value(), why, total, done] {
                if (!ok) {
                    self->finish(done, failure(Kind::StoreFailed, why));
                    return;
                }
                self->step.set(SyncStep::Uploading);
                self->m_client.uploadBackup(body, self, [self, total, done](const CloudAnswer<NoData>& answer) {
                    SyncResult result = fromAnswer(answer);
                    result.records = total;
                    self->finish(done, result);
                });
            },
            Qt::QueuedConnection);
    });
}

void CloudSync::restore(const QString& id, Done done, const std::optional<QString>& password)
{
    if (!begin(done))
        return;
    // Set after `begin`, so a restore refused as busy does not mark the running backup as a
    // restore, and before `withPassword`, which may call `finish` at once; set later, the flag
    // would stay on after the run had ended.
    m_restoring = true;
    withPassword(password, done, [this, id, done](const QString& found) { download(id, found, done); });
}

void CloudSync::download(const QString& id, const QString& password, const Done& done)
{
    step.set(SyncStep::Downloading);
    QPointer<CloudSync> self(this);
    m_client.fetchBackup(id, this, [self, password, done](const CloudAnswer<api::Backup>& answer) {
        if (!answer.ok()) {
            self->finish(done, fromAnswer(answer));
            return;
        }
        const QString content = answer.data->content.value_or(QString());
        self->step.set(SyncStep::Unpacking);
        self->m_pool.start([self, content, password, done] {
            QString why;
            SyncResult result;
            std::optional<BackupDocument::Records> records;
            // Decryption comes first and reading second, which tells `WrongPassword` from
            // `BadBackup`. Nothing has been written yet at this point, so either failure leaves
            // the store as it was.
            if (const std::optional<QByteArray> plain = BackupCrypto::decrypt(password, content, &why); !plain)
                result = failure(Kind::WrongPassword, why);
            else if (records = BackupDocument::read(*plain, &why); !records)
                result = failure(Kind::BadBackup, why);
            // Written in pieces, the event loop turning between them, so no
            // single write holds the interface thread long.
            auto pieces = std::make_shared<QList<BackupDocument::Records>>();
            int total = 0;
            if (records) {
                total = recordCount(*records);
                *pieces = BackupDocument::pieces(*records, piece);
            }
            QMetaObject::invokeMethod(
                self.data(),
                [self, pieces, total, result, done] {
                    if (!result.ok()) {
                        self->finish(done, result);
                        return;
                    }
                    self->step.set(SyncStep::Applying);
                    self->applyPieces(pieces, 0, std::make_shared<BackupDocument::Undo>(), total, done);
                },
                Qt::QueuedConnection);
        });
    });
}

// Writes one piece per turn of the event loop, passing the same `undo` along. With three pieces
// `next` goes 0, 1, 2, and the call with 3 reloads the services and finishes; an empty list goes
// straight to that end.
void CloudSync::applyPieces(const std::shared_ptr<QList<BackupDocument::Records>>& pieces, int next,
                            const std::shared_ptr<BackupDocument::Undo>& undo, int total, const Done& done)
{
    if (next < pieces->size()) {
        if (const StoreStatus status = BackupDocument::apply(pieces->at(next), *undo); !status) {
            // The services read again after a failure too, so their lists match whatever the boxes
            // now hold. This happens before `finish`, while `restoring()` is still true.
            reloadServices();
            finish(done, failure(Kind::StoreFailed, status.error()));
            return;
        }
        QTimer::singleShot(0, this, [this, pieces, next, undo, total, done] {
            applyPieces(pieces, next + 1, undo, total, done);
        });
        return;
    }
    reloadServices();
    SyncResult applied;
    applied.records = total;
    finish(done, applied);
}

void CloudSync::autoSync()
{
    // No `autoSyncFinished` follows a call that ends here. During a backup it tries again every
    // `quietMs` until the run is over; during a restore it is not repeated.
    if (m_running) {
        // A change during an upload is in the next one.
        if (!m_restoring)
            m_quiet.start();
        return;
    }
    // Set before `backup`, because `upload` reads it to decide on `autoSyncStarted`; `finish`
    // clears it.
    m_automatic = true;
    QPointer<CloudSync> self(this);
    backup([self](const SyncResult& result) {
        if (self)
            emit self->autoSyncFinished(result);
    });
}

} // namespace orvane::core
