/*
 * Appends timestamped entries to a single log file, one writer at a time. logErrorToFile creates
 * the folder, opens the file and writes the entry while holding the mutex; a failure in any of
 * these throws inside the function, so one set of handlers reports it. Exceptions stop there
 * because the error hooks call it, even while the process is terminating.
 */
#include "core/common/util/error_log.h"

#include "core/common/util/common_util.h"

#include "platform/fs/private_files.h"
#include "platform/paths/standard_dirs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <exception>

namespace orvane::core {

namespace {
// Both hooks may fire from any thread; entries must not interleave.
QMutex& logMutex()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

QString errorLogDir()
{
    return QDir(platform::StandardDirs::documentsDir()).filePath(QStringLiteral("Orvane"));
}

QString errorLogPath()
{
    return QDir(errorLogDir()).filePath(QStringLiteral("error_logs.log"));
}

QString errorLogTimestamp(qint64 epochMicroseconds)
{
    // 1234567 µs splits into 1234 ms and 567 µs, giving the fraction .234567; a rest of 5 is
    // padded to 005.
    const qint64 ms = epochMicroseconds / 1000;
    const int micros = int(epochMicroseconds % 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(
        QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

void logErrorToFile(const QString& message)
{
    try {
        QMutexLocker lock(&logMutex());
        const QString dir = errorLogDir();
        if (!QDir().mkpath(dir))
            throw std::runtime_error("cannot create folder " + dir.toStdString());
        const QString path = errorLogPath();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw std::runtime_error(file.errorString().toStdString());
        // This comes after opening because opening is what creates a new file.
        platform::PrivateFiles::restrictFile(path);
        // The clock gives whole milliseconds, so entries written here show three fraction digits.
        const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
        const QByteArray entry = (errorLogTimestamp(micros) + QLatin1Char('\n') + message
                                  + QStringLiteral("\n\n")).toUtf8();
        if (file.write(entry) != entry.size())
            throw std::runtime_error(file.errorString().toStdString());
        file.close();
        printConsole(QStringLiteral("日志已写入: ") + path);
    } catch (const std::exception& e) {
        printConsole(QStringLiteral("写入日志时出错: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        printConsole(QStringLiteral("写入日志时出错: unknown error"));
    }
}

} // namespace orvane::core
