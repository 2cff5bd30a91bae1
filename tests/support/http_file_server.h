#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>

namespace orvane::test {

/// A real HTTP server on loopback (Python's http.server) serving the files
/// of one folder, on a port the kernel picks. Stopped when it goes.
class HttpFileServer {
public:
    explicit HttpFileServer(const QString& folder);
    ~HttpFileServer();
    /// False when the server did not start (then `error` says why).
    bool running() const { return m_port != 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    /// "http://127.0.0.1:PORT/" + `path`.
    QUrl url(const QString& path) const;

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace orvane::test
