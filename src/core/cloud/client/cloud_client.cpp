/*
 * Gives the program typed calls to the cloud service. A request method hands its endpoint and
 * fields to m_http, and the reply is turned into a typed or plain answer for the caller's done.
 * The object installs itself as the current CloudService when built and withdraws when destroyed.
 * login stores the account it receives; the local sign-out follows a logout or a change of server
 * address, for which m_server remembers the last address seen.
 */
#include "core/cloud/client/cloud_client.h"

#include "api/assistant.h"
#include "api/market.h"
#include "core/logic/config/settings.h"
#include "core/logic/user/user_service_logic.h"
#include "core/logic/user/user_state.h"
#include "core/model/record_format_error.h"
#include "platform/registry/registry.h"

#include <QJsonDocument>

#include <nlohmann/json.hpp>
#include <QPointer>

namespace orvane::core {

namespace {

using api::Endpoint;

// For replies whose data is one object. T needs a static fromJson that takes the value and a place
// for the error text.
template <class T>
CloudAnswer<T> objectAnswer(const CloudReply& reply)
{
    return typedAnswer<T>(reply, [](const QJsonValue& value, QString* error) { return T::fromJson(value, error); });
}

/// The signed-in account as the program stores it.
std::optional<UserModel> userOf(const api::UserRecord& record, QString* error)
{
    // The two record types use different JSON libraries, so the account passes as text from Qt to
    // nlohmann. Parse and model errors are exceptions and end up in error, which must not be null.
    try {
        const QByteArray text = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
        return UserModel::fromJson(nlohmann::ordered_json::parse(text.toStdString()));
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

} // namespace

CloudClient::CloudClient(QObject* parent) : QObject(parent), m_server(HttpService::serverAddress().toString())
{
    CloudService::install(this);
    // The token belongs to the server that gave it: another address signs out.
    Settings::observe(this, [this] {
        // A settings notice that leaves the address as it was must not end the session, hence the
        // comparison.
        const QString server = HttpService::serverAddress().toString();
        if (server == m_server)
            return;
        // Kept before signing out: should that cause another settings notice, the addresses
        // already match and the observer returns.
        m_server = server;
        signOutHere();
    });
}

CloudClient::~CloudClient()
{
    // Another service may have been installed since, and that one must stay; only a pointer to
    // this object is withdrawn.
    if (CloudService::current() == this)
        CloudService::install(nullptr);
}

CloudClient& CloudClient::instance()
{
    return platform::Registry::instance().get<CloudClient>();
}

// Only hands the record to done; unlike login, it does not store the account. done is called
// without a check, so it must be set, as in the other methods except unUseCommand and logout.
void CloudClient::fetchUser(QObject* context, Done<api::UserRecord> done)
{
    m_http.get(Endpoint::UserInfo, context,
               [done](const CloudReply& reply) { done(objectAnswer<api::UserRecord>(reply)); });
}

void CloudClient::newestNotice(QObject* context, Done<api::Notice> done)
{
    m_http.get(Endpoint::NoticeNew, context, [done](const CloudReply& reply) { done(objectAnswer<api::Notice>(reply)); });
}

void CloudClient::newestVersion(QObject* context, Done<api::VersionInfo> done)
{
    m_http.get(
        Endpoint::NewVersion, context, [done](const CloudReply& reply) { done(objectAnswer<api::VersionInfo>(reply)); },
        QStringLiteral("0"));
}

void CloudClient::communityGroups(QObject* context, Done<QList<api::GroupQrcode>> done)
{
    m_http.get(Endpoint::GroupQrcode, context,
               [done](const CloudReply& reply) { done(listAnswer<api::GroupQrcode>(reply)); });
}

void CloudClient::partners(QObject* context, Done<QList<api::Friend>> done)
{
    m_http.get(Endpoint::Friends, context, [done](const CloudReply& reply) { done(listAnswer<api::Friend>(reply)); });
}

void CloudClient::marketClasses(QObject* context, Done<QList<api::MarketClass>> done)
{
    m_http.get(Endpoint::MarketClassList, context,
               [done](const CloudReply& reply) { done(listAnswer<api::MarketClass>(reply)); });
}

void CloudClient::marketPage(const api::MarketPageQuery& query, QObject* context, Done<api::MarketPage> done)
{
    m_http.getQuery(Endpoint::MarketPage, query.toFields(), context,
                    [done](const CloudReply& reply) { done(objectAnswer<api::MarketPage>(reply)); });
}

// done learns only the outcome. No catalogue change is announced from here; catalogueChanged has
// to be called for that.
void CloudClient::useCommand(const api::UseRequest& request, QObject* context, Done<NoData> done)
{
    m_http.postJson(Endpoint::MarketUse, request.toJson(), context,
                    [done](const CloudReply& reply) { done(plainAnswer(reply)); });
}

void CloudClient::removeCommand(const QString& syncCommandId, QObject* context, Done<NoData> done)
{
    m_http.send(Endpoint::MarketDelete, syncCommandId, {}, context,
                [done](const CloudReply& reply) { done(plainAnswer(reply)); });
}

void CloudClient::shareCommand(const api::ShareRequest& request, QObject* context, Done<NoData> done)
{
    m_http.postJson(Endpoint::MarketShare, request.toJson(), context,
                    [done](const CloudReply& reply) { done(plainAnswer(reply)); });
}

// done may be empty here, for callers that do not need the outcome.
void CloudClient::unUseCommand(const QString& snippetId, QObject* context, Done<NoData> done)
{
    m_http.send(Endpoint::MarketUnUse, snippetId, {}, context, [done](const CloudReply& reply) {
        if (done)
            done(plainAnswer(reply));
    });
}

void CloudClient::suggestCommand(const QString& cmd, QObject* context, Done<QString> done)
{
    api::AiCommandRequest request;
    request.cmd = cmd;
    m_http.postForm(Endpoint::AiCommand, request.toFields(), context, [done](const CloudReply& reply) {
        done(typedAnswer<QString>(reply, [](const QJsonValue& value, QString* error) -> std::optional<QString> {
            // toString would turn a number or an object into an empty string, so another type is
            // refused with an error instead.
            if (!value.isString()) {
                *error = QStringLiteral("data is not text");
                return std::nullopt;
            }
            return value.toString();
        }));
    });
}

// Turns the plain call into the signal that other objects can connect to.
void CloudClient::catalogueChanged()
{
    emit catalogueChangedSignal();
}

// Success takes more than the server's yes: the account must convert, have an id and a token, and
// be stored. Otherwise the answer becomes Failed with a message, while its data stays as received.
// done runs last, after the storing and fetchUser.
void CloudClient::login(const api::LoginRequest& request, QObject* context, Done<api::UserRecord> done)
{
    m_http.postForm(Endpoint::Login, request.toFields(), context, [this, done](const CloudReply& reply) {
        CloudAnswer<api::UserRecord> answer = objectAnswer<api::UserRecord>(reply);
        if (answer.ok()) {
            QString error;
            const std::optional<UserModel> user = userOf(*answer.data, &error);
            if (!user || !user->id || !user->token) {
                answer.outcome = CloudAnswer<api::UserRecord>::Outcome::Failed;
                answer.message = user ? QStringLiteral("the account has no id or token") : error;
            } else if (const StoreStatus stored = UserServiceLogic::instance().addUser(*user); !stored) {
                answer.outcome = CloudAnswer<api::UserRecord>::Outcome::Failed;
                answer.message = stored.error();
            } else {
                UserServiceLogic::instance().fetchUser();
            }
        }
        done(answer);
    });
}

void CloudClient::registerAccount(const api::RegisterRequest& request, QObject* context, Done<NoData> done)
{
    m_http.postJson(Endpoint::Register, request.toJson(), context,
                    [done](const CloudReply& reply) { done(plainAnswer(reply)); });
}

void CloudClient::sendEmailCode(const QString& email, QObject* context, Done<NoData> done)
{
    api::EmailCodeQuery query;
    query.email = email;
    m_http.getQuery(Endpoint::SendEmailCode, query.toFields(), context,
                    [done](const CloudReply& reply) { done(plainAnswer(reply)); });
}

void CloudClient::updatePassword(const api::UpdatePwdRequest& request, QObject* context, Done<NoData> done)
{
    m_http.postJson(Endpoint::UpdatePwd, request.toJson(), context,
                    [done](const CloudReply& reply) { done(plainAnswer(reply)); });
}

void CloudClient::updateEmail(const api::UpdateEmailRequest& request, QObject* context, Done<NoData> done)
{
    m_http.postJson(Endpoint::UpdateEmail, request.toJson(), context,
                    [done](const CloudReply& reply) { done(plainAnswer(reply)); });
}

// The local sign-out does not wait for the server. When signed in, ended runs on the reply,
// whatever it says; otherwise no request is made and ended runs before logout returns.
void CloudClient::logout(std::function<void()> ended)
{
    // The request carries the token; it is read when the request is made,
    // so the local sign-out right after does not take it away.
    const bool signedIn = UserServiceLogic::instance().isLogin();
    if (signedIn)
        m_http.send(Endpoint::Logout, {}, {}, this, [ended](const CloudReply&) {
            if (ended)
                ended();
        });
    signOutHere();
    if (!signedIn && ended)
        ended();
}

void CloudClient::listBackups(QObject* context, Done<QList<api::Backup>> done)
{
    m_http.get(Endpoint::BackupList, context, [done](const CloudReply& reply) { done(listAnswer<api::Backup>(reply)); });
}

void CloudClient::fetchBackup(const QString& id, QObject* context, Done<api::Backup> done)
{
    // A backup can take longer than a usual reply, so this request gets its own limits: 300000 ms
    // is five minutes in total, 30000 ms is half a minute idle. limits is a local, so the pointer
    // given to send is good only until this method returns.
    platform::HttpLimits limits = HttpService::usualLimits();
    limits.totalMs = 300000;
    limits.idleMs = 30000;
    m_http.send(
        Endpoint::BackupOne, id, {}, context,
        [done](const CloudReply& reply) { done(objectAnswer<api::Backup>(reply)); }, &limits);
}

void CloudClient::removeBackup(const QString& id, QObject* context, Done<NoData> done)
{
    m_http.send(Endpoint::BackupRemove, id, {}, context, [done](const CloudReply& reply) { done(plainAnswer(reply)); });
}

// uploadJson must already be JSON text; it goes into the body as given, without a check or a
// toJson step. The limits are those of fetchBackup.
void CloudClient::uploadBackup(const QByteArray& uploadJson, QObject* context, Done<NoData> done)
{
    platform::HttpLimits limits = HttpService::usualLimits();
    limits.totalMs = 300000;
    limits.idleMs = 30000;
    m_http.send(
        Endpoint::BackupUpload, {}, HttpService::Body{api::BodyKind::Json, {}, {}, uploadJson}, context,
        [done](const CloudReply& reply) { done(plainAnswer(reply)); }, &limits);
}

} // namespace orvane::core
