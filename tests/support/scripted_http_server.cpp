/*
 * Accepts loopback connections, collects bytes until one whole request is there, and hands it to
 * the test's handler together with the socket. Parsing state is kept per connection, while
 * m_requests gathers the requests of all connections in the order they were completed. Handlers
 * usually build bytes with answer() and send them with reply(), but may write to the socket
 * directly. Everything runs from Qt signals, so the thread that owns the server needs a running
 * event loop.
 */
#include "support/scripted_http_server.h"

#include <QTcpSocket>

#include <memory>

namespace orvane::test {

// Returns the first match when a header is repeated. `present` tells a header with an empty value
// from one that did not come.
QByteArray ReceivedRequest::header(const QByteArray& name, bool* present) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            if (present)
                *present = true;
            return value;
        }
    }
    if (present)
        *present = false;
    return {};
}

ScriptedHttpServer::ScriptedHttpServer(Handler handler) : m_handler(std::move(handler))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Shared pointers, because the readyRead handler outlives this loop pass and needs the
            // same buffer and flag at each call.
            auto buffer = std::make_shared<QByteArray>();
            auto handled = std::make_shared<bool>(false);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, handled] {
                *buffer += socket->readAll();
                // Later bytes are still read from the socket but ignored, which keeps it to one
                // request per connection.
                if (*handled)
                    return;
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                ReceivedRequest request;
                // Splitting at the line feed leaves a carriage return on the lines, which
                // trimmed() removes. value() gives empty strings for a short request line.
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.path = first.value(1);
                qsizetype length = 0;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon < 0)
                        continue;
                    const QByteArray name = lines[i].left(colon).trimmed();
                    const QByteArray value = lines[i].mid(colon + 1).trimmed();
                    request.headers.append({name, value});
                    if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                        length = value.toLongLong();
                }
                // Waits for the rest of the body. For "POST /a HTTP/1.1" with the single header
                // "Content-Length: 5", `end` is 35, so 35 + 4 + 5 = 44 bytes are needed. Without
                // the header, `length` is 0 and the request is complete at the blank line.
                if (buffer->size() < end + 4 + length)
                    return;
                request.body = buffer->mid(end + 4, length);
                *handled = true;
                // Recorded before the handler runs, so requests() already includes the current
                // request inside it.
                m_requests.append(request);
                m_handler(request, socket);
            });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl ScriptedHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

QByteArray ScriptedHttpServer::answer(int status, const QByteArray& body,
                                      const QList<std::pair<QByteArray, QByteArray>>& headers)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    // These two headers are added in every case, so `headers` should not contain them. A body of
    // "ok" gives a Content-Length of 2.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return out;
}

void ScriptedHttpServer::reply(QTcpSocket* socket, const QByteArray& answer)
{
    socket->write(answer);
    socket->disconnectFromHost();
}

quint16 closedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), since serverPort() returns 0 once the server no longer listens.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace orvane::test
