#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

namespace orvane::test {

/// One orvane-server process on 127.0.0.1 with a port the kernel picks;
/// its log (standard error) goes to a file the test reads. Stopped by PID
/// when destroyed.
class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();

    /// Starts with `args` (e.g. --data DIR) plus --port 0 unless a port is
    /// given; waits for its "listening on" line. False with `error()` when
    /// it exits or stays silent.
    bool start(const QStringList& args, const std::map<QString, QString>& env = {});
    /// SIGTERM and waiting; the exit code (-1 when it had to be killed).
    int stop(int waitMs = 20000);
    /// SIGKILL, as a crash.
    void kill();
    /// Runs the program once to its end (admin commands, --help, refusals).
    static int runOnce(const QStringList& args, QString* output, const std::map<QString, QString>& env = {});

    int port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    QString log() const;
    QString error() const { return m_error; }
    /// Waits until the log holds a line matching `pattern`; its first
    /// capture (or the whole match).
    QString waitForLog(const QString& pattern, int timeoutMs = 10000) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

QString serverProgram();

} // namespace orvane::test
