#pragma once

#include "api/account.h"
#include "api/market.h"
#include "api/release_info.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace orvane::core {

/// How one cloud request ended.
enum class CloudOutcome {
    /// `success` true and `data` of the expected form.
    Ok,
    /// The server answered with `success` other than true; the message is
    /// its reason, shown by the calling screen.
    Refused,
    /// The server answered "401": the client has already signed out.
    NotSignedIn,
    /// No usable answer: no connection, a time limit, a status other than
    /// 2xx, or a body that is not the envelope (or `data` of another form).
    /// The message says which, for logs; screens show nothing of their own.
    Failed,
};

/// One cloud request's outcome, with its `data` read into the endpoint's
/// type when it succeeded.
template <class T>
struct CloudAnswer {
    using Outcome = CloudOutcome;

    Outcome outcome = Outcome::Failed;
    QString message;
    std::optional<T> data;

    bool ok() const { return outcome == Outcome::Ok; }
};

/// The answer of an endpoint whose `data` is not read.
struct NoData {};

/// What the rest of the program asks of the cloud service. The cloud client
/// (`CloudClient`) implements it and installs itself at start-up; until then
/// `current()` is null and each caller skips its request (a build or a test
/// without the client). Every answer arrives later on the interface thread,
/// and never once `context` is gone.
class CloudService {
public:
    template <class T>
    using Done = std::function<void(const CloudAnswer<T>& answer)>;

    virtual ~CloudService() = default;

    /// The installed client, or null.
    static CloudService* current();
    /// Installs `service` (not owned; null uninstalls). The client installs
    /// itself when created and uninstalls itself when destroyed.
    static void install(CloudService* service);

    /// GET /user: the signed-in account.
    virtual void fetchUser(QObject* context, Done<api::UserRecord> done) = 0;
    /// GET /notice/new: the newest notice.
    virtual void newestNotice(QObject* context, Done<api::Notice> done) = 0;
    /// GET /versions/0: the newest release.
    virtual void newestVersion(QObject* context, Done<api::VersionInfo> done) = 0;
    /// GET /groups_qrcode: the community groups.
    virtual void communityGroups(QObject* context, Done<QList<api::GroupQrcode>> done) = 0;
    /// GET /friends: the partners.
    virtual void partners(QObject* context, Done<QList<api::Friend>> done) = 0;
    /// GET /command-class/list: the command market's categories.
    virtual void marketClasses(QObject* context, Done<QList<api::MarketClass>> done) = 0;
    /// GET /command/page: one page of the command market.
    virtual void marketPage(const api::MarketPageQuery& query, QObject* context, Done<api::MarketPage> done) = 0;
    /// POST /command/use: an entry was downloaded into the local snippet
    /// `request.syncCommandId`.
    virtual void useCommand(const api::UseRequest& request, QObject* context, Done<NoData> done) = 0;
    /// POST /command/delete/<syncCommandId>: removes one's own shared entry.
    virtual void removeCommand(const QString& syncCommandId, QObject* context, Done<NoData> done) = 0;
    /// POST /command: shares a snippet to the command market.
    virtual void shareCommand(const api::ShareRequest& request, QObject* context, Done<NoData> done) = 0;
    /// POST /command/unUse/<id>: the local snippet `snippetId` is gone.
    virtual void unUseCommand(const QString& snippetId, QObject* context, Done<NoData> done) = 0;
    /// POST /ai/command: one shell command suggested for `cmd`; the answer's
    /// text as the server gave it (the caller finds the command inside).
    virtual void suggestCommand(const QString& cmd, QObject* context, Done<QString> done) = 0;
    /// A catalogue changed while automatic sync runs on change: the client
    /// uploads a backup once changes have stopped for a moment.
    virtual void catalogueChanged() = 0;
};

} // namespace orvane::core
