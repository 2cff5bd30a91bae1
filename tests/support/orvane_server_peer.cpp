/*
 * Starts an orvane-server process on a temporary data folder and drives it over HTTP, through its
 * log and through its admin command line. The constructor picks a port, launches the program and
 * polls /health through request(), so a peer is ready for use when started() is true.
 * registerAndSignIn() chains several requests and takes the e-mail code from log(), which gathers
 * the process output in m_log. Failures of the start go to m_failure, while those of
 * registerAndSignIn() and admin() are added to the running test.
 */
#include "support/orvane_server_peer.h"

#include "support/scripted_http_server.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

namespace orvane::test {

QString OrvaneServerPeer::program()
{
    return QStringLiteral(ORVANE_TEST_SERVER);
}

OrvaneServerPeer::OrvaneServerPeer(const QStringList& extraArgs)
{
    // Chosen before the launch, because both the --port argument and baseUrl(), which the health
    // checks use, need it.
    m_port = closedLoopbackPort();
    QStringList args{QStringLiteral("--data"), m_dir.path(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--io-threads"), QStringLiteral("1"),
                     QStringLiteral("--access-log"),
                     QStringLiteral("off"), QStringLiteral("--codes-per-minute"), QStringLiteral("1000"),
                     QStringLiteral("--codes-per-client"), QStringLiteral("1000"),
                     QStringLiteral("--registrations-per-client"), QStringLiteral("1000")};
    args += extraArgs;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Settings inherited from the developer's shell or CI would otherwise reach the test server.
    // keys() returns a list of its own, so removing entries does not disturb the loop.
    for (const QString& name : env.keys()) {
        if (name.startsWith(QLatin1StringView("ORVANE_SERVER_")))
            env.remove(name);
    }
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program(), args);
    if (!m_process.waitForStarted(10000)) {
        m_failure = QStringLiteral("could not start %1: %2").arg(program(), m_process.errorString());
        return;
    }
    // A dead process also makes the condition true, so a server that exits at once does not cost
    // the full 20 seconds. The state check after the wait then turns that case into a failure.
    m_started = waitUntil([this] {
        if (m_process.state() != QProcess::Running)
            return true;
        return request("GET", QStringLiteral("/health")).value(QLatin1StringView("status")).toString()
               == QLatin1StringView("ok");
    }, 20000) && m_process.state() == QProcess::Running;
    if (!m_started)
        m_failure = QStringLiteral("orvane-server did not answer: ") + log();
}

OrvaneServerPeer::~OrvaneServerPeer()
{
    // Asks for an orderly exit first and kills only after five seconds without one. A server that
    // never started, or that kill() has ended, is skipped.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QUrl OrvaneServerPeer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

// Reading drains the process pipes, so the text is kept in m_log and each call returns all of it
// again. Within one call stderr is added before stdout, so the order between the two channels is
// not kept.
QString OrvaneServerPeer::log()
{
    m_log += m_process.readAllStandardError();
    m_log += m_process.readAllStandardOutput();
    return QString::fromUtf8(m_log);
}

// m_started is left as it was, so started() remains true after a kill.
void OrvaneServerPeer::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

// The HTTP status is not looked at: the body of an error reply is parsed like any other. A body
// that is not a JSON object gives an empty object, so callers find their fields missing instead of
// getting an error.
QJsonObject OrvaneServerPeer::request(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body,
                                      const QByteArray& contentType, const QByteArray& token)
{
    QNetworkAccessManager network;
    QNetworkRequest req(QUrl(baseUrl().toString() + pathAndQuery));
    // The local event loop below has no timer of its own; this timeout is what finishes the reply
    // when the server goes silent.
    req.setTransferTimeout(15000);
    if (!contentType.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!token.isEmpty())
        req.setRawHeader("itoken", token);
    QNetworkReply* reply = network.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return QJsonDocument::fromJson(answer).object();
}

// Runs four steps in order: ask for an e-mail code, find it in the log, register with it, then log
// in. Each failing step adds a test failure and yields an empty token.
QByteArray OrvaneServerPeer::registerAndSignIn(const QString& name, const QString& password)
{
    const QString email = name + QStringLiteral("@example.test");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("email"), email);
    const QJsonObject sent = request("GET", QStringLiteral("/user/email-code?") + query.toString(QUrl::FullyEncoded));
    if (!sent.value(QLatin1StringView("success")).toBool()) {
        ADD_FAILURE() << "email-code: " << QJsonDocument(sent).toJson().constData();
        return {};
    }
    // The address is escaped because its dots would match any character. The first matching line
    // of the whole log wins, so `name` has to be new to this server.
    const QRegularExpression line(QStringLiteral("e-mail code for %1: (\\S+)").arg(QRegularExpression::escape(email)));
    QString code;
    // The log comes through a pipe and may arrive after the HTTP reply, hence the polling.
    waitUntil([&] {
        const auto match = line.match(log());
        code = match.hasMatch() ? match.captured(1) : QString();
        return !code.isEmpty();
    }, 10000);
    if (code.isEmpty()) {
        ADD_FAILURE() << "no e-mail code in the log for " << email.toStdString();
        return {};
    }
    const QJsonObject registered = request(
        "POST", QStringLiteral("/user/register/pro"),
        QJsonDocument(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("pwd"), password},
                                  {QStringLiteral("email"), email}, {QStringLiteral("emailCode"), code}})
            .toJson(QJsonDocument::Compact),
        "application/json");
    if (!registered.value(QLatin1StringView("success")).toBool()) {
        ADD_FAILURE() << "register: " << QJsonDocument(registered).toJson().constData();
        return {};
    }
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("name"), name);
    form.addQueryItem(QStringLiteral("pwd"), password);
    const QJsonObject signedIn = request("POST", QStringLiteral("/user/login"), form.toString(QUrl::FullyEncoded).toUtf8(),
                                         "application/x-www-form-urlencoded");
    // Missing keys turn into empty values along this chain, so a refused login ends as an empty
    // token without separate checks.
    const QByteArray token = signedIn.value(QLatin1StringView("data")).toObject().value(QLatin1StringView("token")).toString().toUtf8();
    if (token.isEmpty())
        ADD_FAILURE() << "login: " << QJsonDocument(signedIn).toJson().constData();
    return token;
}

bool OrvaneServerPeer::admin(const QStringList& args)
{
    QProcess process;
    process.start(program(), QStringList{QStringLiteral("admin")} + args
                                 + QStringList{QStringLiteral("--data"), m_dir.path()});
    // A program that cannot be started also makes waitForFinished() return false, so it is
    // reported here too.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "admin " << args.join(u' ').toStdString() << ": " << process.readAllStandardError().constData();
        return false;
    }
    return true;
}

} // namespace orvane::test
