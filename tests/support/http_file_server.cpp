/*
 * Runs Python's http.server as a child process and learns its port from what the child prints. The
 * constructor blocks until a port is read, the child exits or ten seconds pass after the start. In
 * the failing cases m_port stays 0, which running() reports as false, and m_error holds the
 * reason.
 */
#include "support/http_file_server.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace orvane::test {

HttpFileServer::HttpFileServer(const QString& folder)
{
    // With stderr merged into stdout, one read loop sees both the port line and a Python error,
    // which then ends up in m_error.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0: the kernel picks one, and the server prints it.
    m_process.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                                QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                                QStringLiteral("--directory"), folder, QStringLiteral("0")});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("python3 did not start: ") + m_process.errorString();
        return;
    }
    static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
    QByteArray printed;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        printed += m_process.readAll();
        const QRegularExpressionMatch match = serving.match(QString::fromUtf8(printed));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return;
        }
    }
    m_error = QStringLiteral("http.server printed no port: ") + QString::fromUtf8(printed);
}

HttpFileServer::~HttpFileServer()
{
    // The wait lets the killed child be reaped before m_process is destroyed.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QUrl HttpFileServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port) + path);
}

} // namespace orvane::test
