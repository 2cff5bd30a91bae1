#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orvane::test {

/// A program that keeps one core busy, running as the SSH test user under
/// a name that would break JSON written without care (quotes, a backslash,
/// `","`). Killed when the object goes.
class BusyProcess {
public:
    static QString name() { return QStringLiteral("a\"b\\c\",d"); }

    BusyProcess();
    ~BusyProcess();
    BusyProcess(const BusyProcess&) = delete;
    BusyProcess& operator=(const BusyProcess&) = delete;

    qint64 pid() const { return m_process.processId(); }
    /// Waits until the process has ended (killed by someone else).
    bool waitForEnd(int ms)
    {
        return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace orvane::test
