/*
 * Runs a real orvane-server as a child process and drives it from a test. Port and data folder
 * belong to the object rather than to the process, so kill() followed by start() brings the server
 * back on the same data. The process writes its log into that folder, and registration reads the
 * e-mailed code out of it. HTTP calls look synchronous to the test because each waits for its
 * reply in a local event loop.
 */
#include "support/cloud_server_peer.h"

#include "support/scripted_http_server.h"
#include "support/wait_until.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace orvane::test {

namespace {

QString serverBinary()
{
    // The variable read at run time wins over the path compiled in; an empty value counts as
    // unset.
    if (const QString chosen = qEnvironmentVariable("ORVANE_SERVER_BIN"); !chosen.isEmpty())
        return chosen;
#ifdef ORVANE_SERVER_BIN
    return QStringLiteral(ORVANE_SERVER_BIN);
#else
    return qEnvironmentVariable("ORVANE_SERVER_BIN");
#endif
}

} // namespace

CloudServerPeer::CloudServerPeer(QStringList extraArgs) : m_extraArgs(std::move(extraArgs)), m_port(closedLoopbackPort()) {}

CloudServerPeer::~CloudServerPeer()
{
    kill();
}

bool CloudServerPeer::start()
{
    // A second start must not leave the previous process holding the port and the data folder.
    kill();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier runs, so log() spans restarts.
    m_process->setStandardOutputFile(m_data.filePath(QStringLiteral("server.log")), QIODevice::Append);
    m_process->start(serverBinary(), QStringList{QStringLiteral("--data"), m_data.path(), QStringLiteral("--listen"),
                                                 QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                                 QString::number(m_port), QStringLiteral("--workers"), QStringLiteral("2")}
                                         + m_extraArgs);
    if (!m_process->waitForStarted(5000)) {
        m_error = QStringLiteral("orvane-server (%1) does not start: %2").arg(serverBinary(), m_process->errorString());
        return false;
    }
    // A started process is not yet listening, so connections are tried until one succeeds, each
    // given up to 200 ms.
    const bool listening = waitUntil(
        [this] {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), m_port);
            return probe.waitForConnected(200);
        },
        10000);
    if (!listening)
        m_error = QStringLiteral("orvane-server does not listen on %1: %2").arg(m_port).arg(QString::fromUtf8(log()));
    return listening;
}

void CloudServerPeer::kill()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        // Gives the process up to 5 s to be gone, so that a following start() finds the port free
        // and the QProcess is not destroyed while running.
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

bool CloudServerPeer::running() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QUrl CloudServerPeer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QByteArray CloudServerPeer::log() const
{
    QFile file(m_data.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString CloudServerPeer::codeFor(const QString& email) const
{
    // The address is escaped because characters such as `.` and `+` have a meaning in a pattern.
    const QRegularExpression line(QStringLiteral("e-mail code for %1: (\\S+)").arg(QRegularExpression::escape(email)));
    QString code;
    auto it = line.globalMatch(QString::fromUtf8(log()));
    // The log may hold several codes for one address; the last match, the newest, wins.
    while (it.hasNext())
        code = it.next().captured(1);
    return code;
}

QByteArray CloudServerPeer::request(const QByteArray& method, const QString& path, const QByteArray& body,
                                    const QByteArray& token)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url(path));
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("itoken", token);
    QNetworkReply* reply = network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Bounds the wait at 30 s; with the loop as context, the timer is dropped if the reply comes
    // first.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    // After a timeout the reply is unfinished and the answer is empty; an HTTP error status still
    // yields the body the server sent.
    const QByteArray answer = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return answer;
}

bool CloudServerPeer::registerAccount(const QString& name, const QString& email, const QString& password)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("email"), email);
    // The answer is ignored: the code is taken from the log, where its line may appear a little
    // later, hence the wait below.
    request("GET", QStringLiteral("/user/email-code?") + query.toString(QUrl::FullyEncoded));
    QString code;
    if (!waitUntil([&] { return !(code = codeFor(email)).isEmpty(); }, 5000))
        return false;
    const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("pwd"), password},
                           {QStringLiteral("email"), email}, {QStringLiteral("emailCode"), code}};
    const QJsonObject answer =
        QJsonDocument::fromJson(request("POST", QStringLiteral("/user/register/pro"), QJsonDocument(body).toJson()))
            .object();
    return answer.value(QStringLiteral("success")).toBool();
}

// Posts a form instead of JSON, so it does not go through request(). Where the answer has no
// `data.token`, each missing level falls back to an empty value, down to an empty result.
QByteArray CloudServerPeer::token(const QString& name, const QString& password)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("name"), name);
    form.addQueryItem(QStringLiteral("pwd"), password);
    QNetworkAccessManager network;
    QNetworkRequest request(url(QStringLiteral("/user/login")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = network.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString().toUtf8();
}

bool CloudServerPeer::admin(const QStringList& args)
{
    QProcess process;
    process.start(serverBinary(), QStringList{QStringLiteral("admin")} + args +
                                      QStringList{QStringLiteral("--data"), m_data.path()});
    // The exit code means something only after a normal exit, so a crash, a run longer than 20 s
    // and a program that never started all give false.
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace orvane::test
