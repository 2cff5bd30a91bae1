#pragma once

#include "platform/http/http_reply.h"
#include "platform/http/http_request.h"
#include "platform/http/server_sent_event_parser.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvane::platform {

/// One running exchange, made by `HttpClient`. It ends exactly once with
/// `finished` and then deletes itself; keep a `QPointer` to it to `abort`.
class HttpCall : public QObject {
    Q_OBJECT
public:
    ~HttpCall() override;

    const HttpRequest& request() const { return m_request; }

    /// Stops the exchange; `finished` follows at once with `Canceled`.
    void abort();

signals:
    /// Emitted as the body of the last hop arrives (`total` is -1 while unknown).
    void progress(qint64 received, qint64 total);
    /// Emitted for each event of a stream, as it arrives.
    void event(const ServerSentEvent& event);
    /// Emitted once when the exchange ends: answered, failed, or stopped.
    void finished(const HttpReply& reply);

private:
    friend class HttpClient;
    HttpCall(QNetworkAccessManager* network, HttpRequest request, bool stream, QObject* parent);

    void start();
    void issue();
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void followRedirect(int status);
    void finish(HttpReply reply);
    void fail(HttpError error);
    void touch();

    QNetworkAccessManager* m_network;
    HttpRequest m_request;
    bool m_stream;
    // The hop in flight: its address, method and body change with redirects.
    QUrl m_hopUrl;
    QByteArray m_hopMethod;
    QByteArray m_hopBody;
    int m_redirects = 0;
    QPointer<QNetworkReply> m_reply;
    bool m_hopHeaders = false;
    bool m_hopIsRedirect = false;
    bool m_hopToSink = false;
    bool m_hopIsEvents = false;
    QByteArray m_body;
    qint64 m_received = 0;
    std::optional<ServerSentEventParser> m_events;
    QTimer m_totalTimer;
    QTimer m_connectTimer;
    QTimer m_idleTimer;
    bool m_done = false;
};

} // namespace orvane::platform
