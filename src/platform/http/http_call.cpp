/*
 * Carries one HTTP request through to a single finished signal, following redirects itself as a
 * chain of hops. start checks the request and issue sends a hop; the reply's signals then classify
 * its headers, route its bytes to the event parser, the sink or the body buffer, and at the end
 * either start the next hop or deliver the reply. The m_hop fields belong to the current hop,
 * while m_request stays as the caller gave it. Success, failure, timeout and abort all end in
 * finish, which lets only the first of them through and schedules the object's deletion.
 */
#include "platform/http/http_call.h"
#include "platform/http/http_policy.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace orvane::platform {

namespace {

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool validHeader(const QByteArray& name, const QByteArray& value)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (!isTokenChar(c))
            return false;
    }
    // A line break in a value would end the header line and start another one.
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

// Credentials the caller wrote as plain headers stay with the first origin
// as the token does.
bool isCredentialHeader(const QByteArray& name)
{
    return name.compare("Authorization", Qt::CaseInsensitive) == 0 || name.compare("Cookie", Qt::CaseInsensitive) == 0
           || name.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0;
}

bool isBodyHeader(const QByteArray& name)
{
    return name.compare("Content-Type", Qt::CaseInsensitive) == 0 || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
}

// Errors the transport reports for a status it received: the reply is the
// server's answer and the status says what it is.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // The ranges are Qt's content and server error codes, not HTTP statuses: a 404 arrives as
    // ContentNotFoundError (203) and a 500 as InternalServerError (401), and both count as
    // answers.
    const int code = int(error);
    return (code >= 201 && code < 300) || (code >= 401 && code < 500);
}

} // namespace

HttpCall::HttpCall(QNetworkAccessManager* network, HttpRequest request, bool stream, QObject* parent)
    : QObject(parent), m_network(network), m_request(std::move(request)), m_stream(stream)
{
    for (QTimer* timer : {&m_totalTimer, &m_connectTimer, &m_idleTimer})
        timer->setSingleShot(true);
    connect(&m_totalTimer, &QTimer::timeout, this, [this] { fail(HttpError::make(HttpError::Kind::Timeout)); });
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { fail(HttpError::make(HttpError::Kind::Timeout)); });
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        fail(HttpError::make(HttpError::Kind::Connect, QCoreApplication::translate("HttpError", "连接超时")));
    });
}

HttpCall::~HttpCall()
{
    if (m_reply) {
        // Disconnected first because abort can emit finished at once, which would run onFinished
        // on an object being destroyed. Destruction therefore emits no finished signal of its own.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HttpCall::abort()
{
    fail(HttpError::make(HttpError::Kind::Canceled));
}

void HttpCall::start()
{
    HttpError refusal = HttpPolicy::check(m_request.url);
    if (!refusal.failed()) {
        // The method obeys the same token rule as a header name, so one with a space in it is
        // refused.
        bool valid = m_request.method.size() > 0 && validHeader(m_request.method, {});
        for (const auto& [name, value] : m_request.headers)
            valid = valid && validHeader(name, value);
        if (m_request.token.isSet())
            valid = valid && validHeader(m_request.token.name, m_request.token.value);
        if (!valid)
            refusal = HttpError::make(HttpError::Kind::Invalid);
    }
    if (refusal.failed()) {
        // Later, so that the caller has connected to the call's signals.
        QTimer::singleShot(0, this, [this, refusal] { fail(refusal); });
        return;
    }
    m_hopUrl = m_request.url;
    m_hopMethod = m_request.method;
    m_hopBody = m_request.body;
    // Started once and not per hop, so the limit spans the whole redirect chain. Zero or less
    // means no limit.
    if (m_request.limits.totalMs > 0)
        m_totalTimer.start(m_request.limits.totalMs);
    issue();
}

void HttpCall::issue()
{
    QNetworkRequest request(m_hopUrl);
    // Redirects come back as plain replies, so followRedirect can check each target and issue can
    // decide again which headers go along.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Compared with the first URL, not the previous hop: a chain from A to B and back to A sends
    // credentials on the first and third hops but not the second.
    const bool firstOrigin = HttpPolicy::sameOrigin(m_hopUrl, m_request.url);
    // True after a redirect turned the request into a GET; the headers describing the lost body
    // must then go too.
    const bool bodyDropped = m_hopBody.isEmpty() && !m_request.body.isEmpty();
    for (const auto& [name, value] : m_request.headers) {
        if ((bodyDropped && isBodyHeader(name)) || (!firstOrigin && isCredentialHeader(name)))
            continue;
        request.setRawHeader(name, value);
    }
    if (m_request.token.isSet() && firstOrigin)
        request.setRawHeader(m_request.token.name, m_request.token.value);
    if (m_stream) {
        if (m_request.header("Accept").isEmpty())
            request.setRawHeader("Accept", "text/event-stream");
        request.setRawHeader("Cache-Control", "no-cache");
    }

    // The byte count starts again with each hop, so maxBodyBytes limits a single reply and not the
    // sum over the chain.
    m_received = 0;
    m_body.clear();
    m_events.reset();
    m_hopIsRedirect = m_hopToSink = m_hopIsEvents = false;
    m_hopHeaders = false;

    m_reply = m_hopMethod == "GET" && m_hopBody.isEmpty()
                  ? m_network->get(request)
                  : m_network->sendCustomRequest(request, m_hopMethod, m_hopBody);
    QNetworkReply* reply = m_reply;
    auto connected = [this] {
        m_connectTimer.stop();
        touch();
    };
    connect(reply, &QNetworkReply::requestSent, this, connected);
    connect(reply, &QNetworkReply::uploadProgress, this, [connected](qint64 sent, qint64) {
        // A report of zero bytes sent does not show that a connection exists, so the connect timer
        // keeps running.
        if (sent > 0)
            connected();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpCall::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HttpCall::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpCall::onFinished);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (!m_hopIsRedirect)
            emit progress(received, total);
    });
    // Until the hop connects, the connect timer takes the place of the idle timer, which may still
    // be running from the previous hop.
    m_idleTimer.stop();
    if (m_request.limits.connectMs > 0)
        m_connectTimer.start(m_request.limits.connectMs);
}

void HttpCall::onMetaData()
{
    // Reached from the signal and from onReadyRead; m_hopHeaders lets the classification happen
    // once per hop.
    if (m_hopHeaders || m_done || !m_reply)
        return;
    const QVariant statusValue = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusValue.isValid())
        return;
    m_hopHeaders = true;
    m_connectTimer.stop();
    touch();
    const int status = statusValue.toInt();
    // A redirect status without a Location header has nowhere to lead and is delivered as an
    // ordinary reply.
    m_hopIsRedirect = isRedirectStatus(status) && m_reply->hasRawHeader("Location");
    const bool success = status >= 200 && status < 300;
    if (!m_hopIsRedirect && success && m_stream) {
        // Compared by prefix, so "text/event-stream; charset=utf-8" passes as well. A stream
        // request answered with an error status does not come here; its body is collected like any
        // other.
        if (!m_reply->rawHeader("Content-Type").trimmed().toLower().startsWith("text/event-stream")) {
            fail(HttpError::make(HttpError::Kind::Protocol));
            return;
        }
        m_hopIsEvents = true;
        m_events.emplace(m_request.limits.maxBodyBytes);
        return;
    }
    // The sink receives the bodies of successful replies only; an error page goes to m_body
    // instead.
    m_hopToSink = !m_hopIsRedirect && success && m_request.sink;
    // Stops an oversized reply before its body is read. The header may be absent, so onReadyRead
    // counts the bytes as well.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 max = m_request.limits.maxBodyBytes;
    if (max > 0 && length.isValid() && length.toLongLong() > max)
        fail(HttpError::make(HttpError::Kind::TooLarge));
}

void HttpCall::onReadyRead()
{
    // The hop must be classified before its bytes are routed below.
    onMetaData();
    if (m_done || !m_reply)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    touch();
    m_received += bytes.size();
    const qint64 max = m_request.limits.maxBodyBytes;
    // The event parser got the limit when it was created, so the total of a long stream is not
    // held against maxBodyBytes here.
    if (m_hopIsEvents) {
        const QList<ServerSentEvent> events = m_events->feed(bytes);
        for (const ServerSentEvent& event : events) {
            emit this->event(event);
            // A receiver may abort the call while handling an event; the remaining events are then
            // dropped.
            if (m_done)
                return;
        }
        if (m_events->tooLarge())
            fail(HttpError::make(HttpError::Kind::TooLarge));
        return;
    }
    // Tested before the bytes are passed on: with a limit of 1000 and 900 received, a chunk of 200
    // makes 1100 and fails without reaching the sink or the body.
    if (max > 0 && m_received > max) {
        fail(HttpError::make(HttpError::Kind::TooLarge));
        return;
    }
    if (m_hopIsRedirect)
        return; // a redirect's own body is not wanted
    if (m_hopToSink) {
        const QString error = m_request.sink(bytes);
        if (!error.isEmpty())
            fail(HttpError{HttpError::Kind::Local, error});
        return;
    }
    m_body += bytes;
}

void HttpCall::onFinished()
{
    if (m_done || !m_reply)
        return;
    // Takes in bytes not yet read, which can itself end the call, for example through the size
    // limit.
    onReadyRead();
    if (m_done)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error != QNetworkReply::NoError && !(status > 0 && isStatusError(error))) {
        const bool noConnection = status == 0
                                  && (error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError
                                      || error == QNetworkReply::ProxyConnectionRefusedError);
        fail(HttpError::make(noConnection ? HttpError::Kind::Connect : HttpError::Kind::Network, m_reply->errorString()));
        return;
    }
    if (m_hopIsRedirect) {
        followRedirect(status);
        return;
    }
    // Error statuses such as 404 also end here, with no error set, so the caller has to look at
    // the status.
    HttpReply reply;
    reply.status = status;
    reply.headers = m_reply->rawHeaderPairs();
    reply.body = std::move(m_body);
    reply.url = m_hopUrl;
    finish(std::move(reply));
}

void HttpCall::followRedirect(int status)
{
    // A relative Location is resolved against the current hop: "next" seen at path /a/b leads to
    // /a/next.
    const QUrl target = m_hopUrl.resolved(QUrl::fromEncoded(m_reply->rawHeader("Location").trimmed()));
    // Counted before the test, so with a limit of 5 the fifth redirect is followed and the sixth
    // fails.
    if (++m_redirects > m_request.limits.maxRedirects) {
        fail(HttpError::make(HttpError::Kind::Redirect,
                             QCoreApplication::translate("HttpError", "超过 %1 次").arg(m_request.limits.maxRedirects)));
        return;
    }
    const HttpError refusal = HttpPolicy::check(target);
    if (refusal.failed()) {
        fail(HttpError::make(HttpError::Kind::Redirect, refusal.text));
        return;
    }
    // As browsers do: 303 asks for a GET; 301 and 302 turn a POST into one.
    if ((status == 303 && m_hopMethod != "HEAD") || ((status == 301 || status == 302) && m_hopMethod == "POST")) {
        // Other cases keep method and body: a 307 repeats a POST in full, and a 302 leaves a PUT a
        // PUT.
        m_hopMethod = "GET";
        m_hopBody.clear();
    }
    // Late signals of the old reply must not reach the handlers, which would take them for the new
    // hop's. Deletion is deferred because this runs inside that reply's own finished signal.
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->deleteLater();
    m_reply = nullptr;
    m_hopUrl = target;
    issue();
}

void HttpCall::touch()
{
    // Starting a running timer sets it back to the full interval, so it fires only after idleMs
    // without activity.
    if (m_request.limits.idleMs > 0 && !m_done)
        m_idleTimer.start(m_request.limits.idleMs);
}

void HttpCall::fail(HttpError error)
{
    HttpReply reply;
    // Status and headers are copied before finish drops the reply, so a failure after the headers
    // still reports them.
    if (m_reply) {
        reply.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply.headers = m_reply->rawHeaderPairs();
    }
    // The hop URL is still empty when the request was refused before its first hop.
    reply.url = m_hopUrl.isEmpty() ? m_request.url : m_hopUrl;
    reply.error = std::move(error);
    finish(std::move(reply));
}

void HttpCall::finish(HttpReply reply)
{
    if (m_done)
        return;
    // Set before anything is emitted, so a receiver that calls abort from the finished signal
    // changes nothing.
    m_done = true;
    m_totalTimer.stop();
    m_connectTimer.stop();
    m_idleTimer.stop();
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    emit finished(reply);
    // Deferred because callers up the stack, such as onReadyRead, still read m_done after this
    // returns. Whoever holds a pointer to the call must let go of it once finished has been
    // emitted.
    deleteLater();
}

} // namespace orvane::platform
