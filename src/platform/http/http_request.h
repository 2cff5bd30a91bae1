#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

namespace orvane::platform {

/// How long and how much one exchange may take. A limit of 0 is no limit
/// (except `maxRedirects`, where 0 follows none).
struct HttpLimits {
    /// From the start of each hop until its request is on the wire: the TCP
    /// connection and, for https, the TLS handshake.
    int connectMs = 10000;
    /// The whole exchange, every redirect included. Streams usually set 0.
    int totalMs = 30000;
    /// The longest silence once connected.
    int idleMs = 0;
    /// The reply body; for an event stream, the size of one event.
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    int maxRedirects = 5;

    /// Limits for a long-lived event stream: connect as usual, then no whole
    /// limit (the stream lasts as long as the server keeps it).
    static HttpLimits stream()
    {
        HttpLimits limits;
        limits.totalMs = 0;
        limits.maxBodyBytes = 1024 * 1024;
        return limits;
    }
};

/// A header that carries a credential (an API token). It goes only to the
/// origin (scheme, host, port) of the request's own address, never to
/// another origin a redirect leads to.
struct HttpToken {
    QByteArray name;
    QByteArray value;
    bool isSet() const { return !name.isEmpty(); }
};

/// One part of a multipart/form-data body: a field, or a file when
/// `fileName` is given.
struct HttpFormPart {
    QByteArray name;
    QByteArray data;
    QString fileName;
    QByteArray contentType;
};

/// Everything one exchange needs. Build it with the helpers and adjust the
/// fields:
///
///     auto request = HttpRequest::json("POST", url, QJsonDocument(object));
///     request.token = {"itoken", token};
///     request.limits.totalMs = 10000;
struct HttpRequest {
    using Header = std::pair<QByteArray, QByteArray>;

    QByteArray method = "GET";
    QUrl url;
    QList<Header> headers;
    QByteArray body;
    HttpToken token;
    HttpLimits limits;
    /// When set, the body of a 2xx reply is handed here as it arrives instead
    /// of being kept in the reply (a download to a file); an error text
    /// returned stops the exchange with `HttpError::Kind::Local`. Bodies of
    /// other statuses stay in the reply.
    std::function<QString(const QByteArray& bytes)> sink;

    static HttpRequest get(const QUrl& url);
    /// A JSON body (`Content-Type: application/json`), written compact.
    static HttpRequest json(const QByteArray& method, const QUrl& url, const QJsonDocument& document);
    /// A POST of a multipart/form-data body.
    static HttpRequest multipart(const QUrl& url, const QList<HttpFormPart>& parts);

    /// The value of header `name` (compared without case), or empty.
    QByteArray header(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
};

/// Encodes `parts` as a multipart/form-data body with a boundary found in
/// none of them; returns the body and sets `contentType` (with the boundary).
QByteArray encodeMultipart(const QList<HttpFormPart>& parts, QByteArray* contentType);

} // namespace orvane::platform
