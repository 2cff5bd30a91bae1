#pragma once

#include "api/account.h"
#include "api/backup.h"
#include "core/cloud/client/http_service.h"
#include "core/cloud/cloud_service.h"

#include <QObject>
#include <QTimer>

namespace orvane::core {

/// The cloud client: the typed operations of every endpoint over
/// `HttpService`, installed as the program's `CloudService`. Account
/// operations (sign-in, registration, codes, password and e-mail changes,
/// sign-out) and the backup list live here too; the backup itself is
/// `CloudSync`'s.
///
/// Created once (registry) by start-up or the command line; it installs
/// itself as `CloudService::current()`. A change of the `cloud_server`
/// setting signs out: the token belongs to the old server.
class CloudClient : public QObject, public CloudService {
    Q_OBJECT
public:
    explicit CloudClient(QObject* parent = nullptr);
    ~CloudClient() override;

    /// The registered client (created and installed on first ask).
    static CloudClient& instance();

    HttpService& http() { return m_http; }

    // CloudService
    void fetchUser(QObject* context, Done<api::UserRecord> done) override;
    void newestNotice(QObject* context, Done<api::Notice> done) override;
    void newestVersion(QObject* context, Done<api::VersionInfo> done) override;
    void communityGroups(QObject* context, Done<QList<api::GroupQrcode>> done) override;
    void partners(QObject* context, Done<QList<api::Friend>> done) override;
    void marketClasses(QObject* context, Done<QList<api::MarketClass>> done) override;
    void marketPage(const api::MarketPageQuery& query, QObject* context, Done<api::MarketPage> done) override;
    void useCommand(const api::UseRequest& request, QObject* context, Done<NoData> done) override;
    void removeCommand(const QString& syncCommandId, QObject* context, Done<NoData> done) override;
    void shareCommand(const api::ShareRequest& request, QObject* context, Done<NoData> done) override;
    void unUseCommand(const QString& snippetId, QObject* context, Done<NoData> done) override;
    void suggestCommand(const QString& cmd, QObject* context, Done<QString> done) override;
    void catalogueChanged() override;

    /// POST /user/login. On success the account is stored and signed in,
    /// then refreshed from GET /user; `done` has the stored account.
    void login(const api::LoginRequest& request, QObject* context, Done<api::UserRecord> done);
    /// POST /user/register/pro.
    void registerAccount(const api::RegisterRequest& request, QObject* context, Done<NoData> done);
    /// GET /user/email-code.
    void sendEmailCode(const QString& email, QObject* context, Done<NoData> done);
    /// POST /user/update-pwd.
    void updatePassword(const api::UpdatePwdRequest& request, QObject* context, Done<NoData> done);
    /// POST /user/update-email.
    void updateEmail(const api::UpdateEmailRequest& request, QObject* context, Done<NoData> done);
    /// Signs out here: the stored accounts and the sync password are
    /// forgotten at once, and the server is told to end the token; `ended`
    /// (optional) is called when that request is over, either way.
    void logout(std::function<void()> ended = {});

    /// GET /synV2: the backups, without their content.
    void listBackups(QObject* context, Done<QList<api::Backup>> done);
    /// GET /synV2/one/<id>: one backup with its content.
    void fetchBackup(const QString& id, QObject* context, Done<api::Backup> done);
    /// POST /synV2/remove/<id>.
    void removeBackup(const QString& id, QObject* context, Done<NoData> done);
    /// POST /synV2 with the upload's JSON, written by the caller (it is
    /// large: the caller writes it off the interface thread).
    void uploadBackup(const QByteArray& uploadJson, QObject* context, Done<NoData> done);

signals:
    /// Emitted after every catalogue change while sync runs on change
    /// (`CloudSync` waits for the changes to stop).
    void catalogueChangedSignal();

private:
    HttpService m_http;
    QString m_server;
};

} // namespace orvane::core
