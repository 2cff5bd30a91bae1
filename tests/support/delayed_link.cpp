/*
 * Runs the relay program as a child process and learns its port from the first line it prints, so
 * port() is meaningful only after start() has returned true.
 */
#include "support/delayed_link.h"

#include "support/wait_until.h"

namespace orvane::test {

DelayedLink::~DelayedLink()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool DelayedLink::start(quint16 targetPort, int roundTripMs, qint64 bytesPerSecond)
{
    QStringList arguments{QStringLiteral("--to"), QString::number(targetPort), QStringLiteral("--rtt-ms"),
                          QString::number(roundTripMs)};
    if (bytesPerSecond > 0)
        arguments << QStringLiteral("--rate") << QString::number(bytesPerSecond);
    m_process.start(QStringLiteral(ORVANE_DELAY_RELAY), arguments);
    if (!m_process.waitForStarted()) {
        m_error = QStringLiteral("delay_relay did not start: ") + m_process.errorString();
        return false;
    }
    // The wait also ends when the relay exits, so the second check tells a printed line from an
    // early death.
    if (!waitUntil([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, 10000)
        || !m_process.canReadLine()) {
        m_error = QStringLiteral("delay_relay did not listen: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    // `port=40123` gives 40123; a line without a number after the `=` gives 0, which counts as
    // failure.
    m_port = quint16(QString::fromLatin1(m_process.readLine()).trimmed().section(QLatin1Char('='), 1).toUInt());
    if (m_port == 0)
        m_error = QStringLiteral("delay_relay gave no port");
    return m_port != 0;
}

} // namespace orvane::test
