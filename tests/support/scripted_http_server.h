#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <utility>

class QTcpSocket;

namespace orvane::test {

/// One request as a `ScriptedHttpServer` received it.
struct ReceivedRequest {
    QByteArray method;
    QByteArray path;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    /// The value of header `name` (compared without case); `present` says
    /// whether it came at all.
    QByteArray header(const QByteArray& name, bool* present = nullptr) const;
};

/// An HTTP/1.1 server on loopback whose answers the test writes: each
/// request (headers and a Content-Length body) is recorded and handed to the
/// handler with its socket, and the handler writes what it likes — a whole
/// answer (`answer`), part of one, an event stream kept open — and closes or
/// aborts the socket when it wants. One request per connection.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const ReceivedRequest& request, QTcpSocket* socket)>;

    explicit ScriptedHttpServer(Handler handler);
    bool listening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    /// "http://127.0.0.1:PORT" + `path`.
    QUrl url(const QString& path) const;
    const QList<ReceivedRequest>& requests() const { return m_requests; }

    /// A complete answer with a Content-Length, closing the connection.
    static QByteArray answer(int status, const QByteArray& body = {},
                             const QList<std::pair<QByteArray, QByteArray>>& headers = {});
    /// Writes `answer` and closes the socket once it is sent.
    static void reply(QTcpSocket* socket, const QByteArray& answer);

private:
    QTcpServer m_server;
    Handler m_handler;
    QList<ReceivedRequest> m_requests;
};

/// A port on loopback where nothing listens (taken from the kernel, then let go).
quint16 closedLoopbackPort();

} // namespace orvane::test
