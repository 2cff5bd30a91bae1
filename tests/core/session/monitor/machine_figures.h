#pragma once

// This machine's own figures, read the way an administrator would, to check
// what the probes report.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace orvane::test {

/// The standard output of a program run to its end.
inline QByteArray runProgram(const QString& program, const QStringList& arguments, int* status = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (status)
        *status = process.exitCode();
    return process.readAllStandardOutput();
}

/// A /proc/meminfo value in kilobytes ("MemTotal:" …), -1 when missing.
inline qint64 meminfo(const char* key)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.simplified().split(' ').value(1).toLongLong();
    }
    return -1;
}

/// The total of `free -k`'s memory line.
inline qint64 freeTotal()
{
    return runProgram(QStringLiteral("free"), {QStringLiteral("-k")}).split('\n').value(1).simplified().split(' ').value(1).toLongLong();
}

inline int nproc()
{
    return runProgram(QStringLiteral("nproc"), {}).trimmed().toInt();
}

/// One column of df for the file system mounted on "/" ("size", "used",
/// "avail": kilobytes; "pcent": the number before "%").
inline qint64 dfRoot(const QString& column)
{
    return runProgram(QStringLiteral("df"), {QStringLiteral("-k"), QStringLiteral("--output=") + column, QStringLiteral("/")})
        .split('\n')
        .value(1)
        .trimmed()
        .replace('%', QByteArray())
        .toLongLong();
}

/// The size in kilobytes of the file system mounted on "/", as df gives it.
inline qint64 dfRootSize()
{
    return dfRoot(QStringLiteral("size"));
}

/// The network interfaces with counters, "lo" left out, sorted.
inline QStringList interfaces()
{
    QStringList names;
    for (const QString& name : QDir(QStringLiteral("/sys/class/net")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String("lo") && QFileInfo::exists(QStringLiteral("/sys/class/net/%1/statistics").arg(name)))
            names << name;
    }
    names.sort();
    return names;
}

/// When process `pid` started, in clock ticks after boot; -1 when it is gone.
inline qint64 startTime(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    return text.mid(text.lastIndexOf(") ") + 2).split(' ').value(19).toLongLong();
}

} // namespace orvane::test
