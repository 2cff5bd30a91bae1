#pragma once

#include "platform/http/http_call.h"
#include "platform/http/http_policy.h"

#include <QObject>

#include <functional>

class QNetworkAccessManager;

namespace orvane::platform {

/// The one way Orvane speaks HTTP. Every exchange is asynchronous, runs on
/// the thread of its client, and follows one policy: https to every address
/// except a loopback number (`HttpPolicy`); a token header (`HttpToken`)
/// only to the origin of the request's own address, never to another origin a
/// redirect leads to; connect, whole-request and silence limits and a body
/// size limit (`HttpLimits`); redirects followed by hand, each checked by the
/// same rule and counted. A request is a plain value (`HttpRequest`: method,
/// address, headers, body — JSON and multipart helpers — token, limits, an
/// optional sink for large bodies); the answer is one `HttpReply` (status,
/// headers, body, final address, and an `HttpError` with a kind and a text
/// when it failed), delivered to a callback or through `HttpCall::finished`.
/// `stream` reads a text/event-stream under the same rules and delivers each
/// event as it arrives; the stream ends on close or error and is never
/// retried.
///
///     HttpClient http;
///     auto request = HttpRequest::json("POST", url, QJsonDocument(body));
///     request.token = {"itoken", token};
///     http.send(request, this, [](const HttpReply& reply) {
///         if (!reply.ok()) { show(reply.error.failed() ? reply.error.text : ...); return; }
///         use(QJsonDocument::fromJson(reply.body));
///     });
///
/// Callbacks are never called once `context` is gone, and the exchange is
/// stopped then.
class HttpClient : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const HttpReply& reply)>;
    using OnEvent = std::function<void(const ServerSentEvent& event)>;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    /// Starts `request`; its outcome comes through the call's signals.
    HttpCall* send(HttpRequest request);
    /// Starts `request`; `done` is called once, unless `context` goes first.
    HttpCall* send(HttpRequest request, QObject* context, Done done);
    /// Opens an event stream: `onEvent` for each event, `done` once at its
    /// end (status 2xx and no error when the server closed it).
    HttpCall* stream(HttpRequest request, QObject* context, OnEvent onEvent, Done done);

private:
    HttpCall* start(HttpRequest request, bool stream, QObject* context, OnEvent onEvent, Done done);

    QNetworkAccessManager* m_network;
};

} // namespace orvane::platform
