/*
 * Runs the real server program for the tests, either as a long-lived process or once to its end.
 * Both ways build the child's environment through the same helper, so variables of the caller's
 * shell cannot change a result. A long-lived server reports through its log file, from which the
 * port is learned and which is read anew on each query. Stopping asks first and kills on timeout.
 */
#include "server_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace orvane::test {

QString serverProgram()
{
    return QStringLiteral(ORVANE_SERVER);
}

ServerProcess::ServerProcess() = default;

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

namespace {
QProcessEnvironment environmentWith(const std::map<QString, QString>& env)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // keys() returns a separate list, so removing entries inside the loop is fine. The test's own
    // variables go in afterwards, or they would be removed too.
    for (const QString& key : e.keys())
        if (key.startsWith(QLatin1StringView("ORVANE_SERVER_")))
            e.remove(key);
    for (const auto& [k, v] : env)
        e.insert(k, v);
    return e;
}
} // namespace

bool ServerProcess::start(const QStringList& args, const std::map<QString, QString>& env)
{
    QStringList all = args;
    // Port 0 lets the kernel choose, so servers of parallel tests do not collide.
    if (!all.contains(QStringLiteral("--port")))
        all << QStringLiteral("--port") << QStringLiteral("0");
    m_process.setProcessEnvironment(environmentWith(env));
    // Append keeps the log of earlier runs when the same object is started again.
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("server.log")), QIODevice::Append);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(serverProgram(), all);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("orvane-server did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    static const QRegularExpression listening(QStringLiteral("listening on https?://[^ ]*:(\\d+) "));
    const qsizetype seen = log().size();
    while (timer.elapsed() < 20000) {
        const auto match = listening.match(log().mid(seen));
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
        // Serves as the pause between two looks at the log and notices an early exit at the same
        // time.
        if (m_process.waitForFinished(50)) {
            m_error = QStringLiteral("orvane-server exited (%1): %2").arg(m_process.exitCode()).arg(log());
            return false;
        }
    }
    m_error = QStringLiteral("orvane-server never said it was listening: ") + log();
    return false;
}

int ServerProcess::stop(int waitMs)
{
    // For a server that has already ended, this is the exit code of its last run.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitCode();
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(waitMs)) {
        kill();
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void ServerProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process.processId()), SIGKILL);
    // Waits for the end so that the object can be started again at once.
    m_process.waitForFinished(10000);
}

int ServerProcess::runOnce(const QStringList& args, QString* output, const std::map<QString, QString>& env)
{
    QProcess p;
    p.setProcessEnvironment(environmentWith(env));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(serverProgram(), args);
    // On timeout the result is -1 and the output is left untouched.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString ServerProcess::log() const
{
    QFile f(m_dir.filePath(QStringLiteral("server.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString ServerProcess::waitForLog(const QString& pattern, int timeoutMs) const
{
    const QRegularExpression re(pattern);
    QElapsedTimer timer;
    timer.start();
    // The log is read at least once, even with a timeout of 0. The last match wins, because after
    // a restart the log also holds lines of the earlier run.
    do {
        QRegularExpressionMatchIterator it = re.globalMatch(log());
        QRegularExpressionMatch last;
        while (it.hasNext())
            last = it.next();
        if (last.hasMatch())
            return last.lastCapturedIndex() >= 1 ? last.captured(1) : last.captured(0);
        QThread::msleep(20);
    } while (timer.elapsed() < timeoutMs);
    return {};
}

} // namespace orvane::test
