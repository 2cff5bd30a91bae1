/*
 * Sends requests to the cloud server and sorts whatever comes back into one of four outcomes. The
 * short helpers fill a `Body` and pass it to `send`, which works out the address and the token
 * anew for each request. The answer goes through `readReply`, which changes no state, then through
 * `handle`, which signs out on a "401" envelope, and last to the caller. The free functions at the
 * end do the local sign-out and adapt replies whose `data` is not read.
 */
#include "core/cloud/client/http_service.h"

#include "api/envelope.h"
#include "core/common/util/error_log.h"
#include "core/logic/config/settings.h"
#include "core/logic/user/user_service_logic.h"
#include "core/logic/user/user_state.h"
#include "platform/http/http_client.h"
#include "platform/registry/registry.h"

#include <QJsonDocument>
#include <QPointer>
#include <QUrlQuery>

namespace orvane::core {

namespace {

constexpr const char* serverVariable = "ORVANE_CLOUD_SERVER";

} // namespace

HttpService::HttpService(QObject* parent) : QObject(parent), m_http(new platform::HttpClient(this)) {}

HttpService::~HttpService() = default;

// Surrounding spaces are ignored, and `why` is written only on refusal. A bare name such as
// "localhost" parses as a path without a host, so the first check refuses it.
bool HttpService::acceptableAddress(const QString& text, QString* why)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("not an address with a host"));
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return refuse(QStringLiteral("only http and https addresses"));
    if (!url.userInfo().isEmpty())
        return refuse(QStringLiteral("an address with a user name"));
    // `send` replaces the whole path with the endpoint's, so a base path in the address would be
    // lost without notice.
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return refuse(QStringLiteral("an address with a path"));
    if (url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("an address with a query"));
    return true;
}

// Read again for each request, so a changed setting counts from the next one. An unacceptable
// value of the variable leads to the default, not to the stored setting.
QUrl HttpService::serverAddress()
{
    QString text = qEnvironmentVariable(serverVariable);
    if (text.isEmpty())
        text = Settings::get(Settings::cloudServer);
    if (!acceptableAddress(text))
        text = Settings::fallback(Settings::cloudServer);
    QUrl url(text.trimmed());
    // Drops a lone "/", so an address written with or without it gives the same result.
    url.setPath(QString());
    return url;
}

platform::HttpLimits HttpService::usualLimits()
{
    platform::HttpLimits limits;
    limits.connectMs = 5000;
    limits.totalMs = 60000;
    // 96 MiB, that is 100663296 bytes; a backup's content comes back in one answer.
    limits.maxBodyBytes = 96 * 1024 * 1024;
    limits.maxRedirects = 0;
    return limits;
}

// The early returns leave `outcome` at its default, which has to be `Failed` for the rules in the
// header to hold.
CloudReply HttpService::readReply(int status, const QString& transportError, const QByteArray& body)
{
    CloudReply reply;
    if (!transportError.isEmpty()) {
        reply.message = transportError;
        return reply;
    }
    // HTTP status 401 ends here as a failure and does not sign out; only the envelope's `code`
    // does that. Redirect statuses such as 302 fail here as well.
    if (status < 200 || status > 299) {
        reply.message = QStringLiteral("the server answered with status %1").arg(status);
        return reply;
    }
    QString error;
    const std::optional<QJsonValue> parsed = api::parseJsonBody(body, &error);
    if (!parsed || !parsed->isObject()) {
        reply.message = parsed ? QStringLiteral("the answer is not an object") : error;
        return reply;
    }
    // "401" is matched as text: a numeric 401 is a malformed envelope.
    if (parsed->toObject().value(QLatin1String("code")) == QJsonValue(api::codes::notSignedIn)) {
        reply.outcome = CloudReply::Outcome::NotSignedIn;
        reply.message = parsed->toObject().value(QLatin1String("message")).toString();
        return reply;
    }
    // Comes after the "401" check, so a sign-out answer counts even when the rest of its envelope
    // would not read.
    const std::optional<api::Envelope> envelope = api::Envelope::fromJson(*parsed, &error);
    if (!envelope) {
        reply.message = error;
        return reply;
    }
    reply.message = envelope->message;
    if (!envelope->success) {
        reply.outcome = CloudReply::Outcome::Refused;
        return reply;
    }
    reply.outcome = CloudReply::Outcome::Ok;
    reply.data = envelope->data;
    return reply;
}

void HttpService::send(api::Endpoint endpoint, const QString& segment, const Body& body, QObject* context, Done done,
                       const platform::HttpLimits* limits)
{
    const api::EndpointRoute& route = api::routeOf(endpoint);
    QUrl url = serverAddress();
    // In strict mode percent sequences count as already encoded: "%2F" stays as it is, where the
    // default mode would make it "%252F".
    url.setPath(api::pathOf(endpoint, segment), QUrl::StrictMode);
    platform::HttpRequest request;
    switch (body.kind) {
    case api::BodyKind::Json:
        request = platform::HttpRequest::json(api::methodName(route.method).latin1(), url,
                                              body.encodedJson.isEmpty() ? QJsonDocument(body.json) : QJsonDocument());
        // For a body already written, the request is built around an empty document and its bytes
        // are replaced here, so the large JSON is not serialised again.
        if (!body.encodedJson.isEmpty())
            request.body = body.encodedJson;
        break;
    case api::BodyKind::Form: {
        QList<platform::HttpFormPart> parts;
        for (const auto& [name, value] : body.fields)
            parts.append({name.toUtf8(), value.toUtf8(), {}, {}});
        request = platform::HttpRequest::multipart(url, parts);
        break;
    }
    // Names and values are encoded before `QUrlQuery` sees them, because it would leave a "+"
    // alone and servers often read that as a space: "a+b&c" goes out as "a%2Bb%26c".
    case api::BodyKind::Query: {
        QUrlQuery query;
        for (const auto& [name, value] : body.fields)
            query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                               QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(query);
        request = platform::HttpRequest::get(url);
        break;
    }
    // Built as a GET and then given the route's own method, so a POST without a body takes this
    // way too.
    case api::BodyKind::None:
        request = platform::HttpRequest::get(url);
        request.method = api::methodName(route.method).toString().toLatin1();
        break;
    }
    request.limits = limits ? *limits : usualLimits();
    // The state, not the service: the service's own start asks for a refresh.
    const auto& user = platform::Registry::instance().get<UserState>().currentUser.value();
    // Without a token the request still goes out, just without the header, as signing in requires.
    if (user && user->token && !user->token->isEmpty())
        request.token = {"itoken", user->token->toUtf8()};
    QPointer<QObject> alive(context);
    // A `QPointer` is null both for a context never given and for one destroyed since; this flag
    // tells them apart, so `done` is still called when no context was passed.
    const bool hasContext = context != nullptr;
    m_http->send(request, this, [this, alive, hasContext, done](const platform::HttpReply& answer) {
        const CloudReply reply =
            readReply(answer.status, answer.error.failed() ? answer.error.text : QString(), answer.body);
        // Runs before `done` and even when the context is gone: a "401" signs out whoever asked,
        // and the caller then already finds the account signed out.
        handle(reply);
        if (done && (!hasContext || alive))
            done(reply);
    });
}

void HttpService::handle(const CloudReply& reply)
{
    if (reply.outcome != CloudReply::Outcome::NotSignedIn)
        return;
    // Signs out before the signal, so its receivers see the new state. Several requests in flight
    // can each bring a "401"; a repeat finds no user and just clears the password again.
    signOutHere();
    emit notSignedIn();
}

// The method comes from the endpoint's route, not from this name; the empty `Body` means kind
// `None`.
void HttpService::get(api::Endpoint endpoint, QObject* context, Done done, const QString& segment)
{
    send(endpoint, segment, {}, context, std::move(done));
}

void HttpService::getQuery(api::Endpoint endpoint, const api::FieldList& query, QObject* context, Done done)
{
    send(endpoint, {}, Body{api::BodyKind::Query, {}, query, {}}, context, std::move(done));
}

void HttpService::postJson(api::Endpoint endpoint, const QJsonObject& body, QObject* context, Done done,
                           const QString& segment)
{
    send(endpoint, segment, Body{api::BodyKind::Json, body, {}, {}}, context, std::move(done));
}

void HttpService::postForm(api::Endpoint endpoint, const api::FieldList& fields, QObject* context, Done done)
{
    send(endpoint, {}, Body{api::BodyKind::Form, {}, fields, {}}, context, std::move(done));
}

void HttpService::sendStartupRequest()
{
    get(api::Endpoint::Download, this, {});
}

// Works on local data and sends nothing to the server. The two steps are independent: if the
// account cannot be removed, that is logged and the password is still cleared.
void signOutHere()
{
    UserServiceLogic& users = UserServiceLogic::instance();
    if (const auto& user = users.state().currentUser.value()) {
        if (const StoreStatus status = users.deleteUser(*user); !status)
            logErrorToFile(QStringLiteral("Signing out: the account was not removed: ") + status.error());
    }
    // Whoever signs in next may be someone else: the sync password goes too.
    if (const StoreStatus status = Settings::set(Settings::synPwd, QString()); !status)
        logErrorToFile(QStringLiteral("Signing out: the sync password was not cleared: ") + status.error());
}

CloudAnswer<NoData> plainAnswer(const CloudReply& reply)
{
    CloudAnswer<NoData> answer;
    answer.outcome = reply.outcome;
    answer.message = reply.message;
    // An `Ok` answer gets an empty `NoData`, so callers can rely on `data` being set whenever the
    // answer is ok.
    if (reply.ok())
        answer.data = NoData{};
    return answer;
}

} // namespace orvane::core
