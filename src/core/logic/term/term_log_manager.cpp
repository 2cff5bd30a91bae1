#include "core/logic/term/term_log_manager.h"

#include "platform/paths/standard_dirs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace orvane::core {

QString TermLogManager::logDir()
{
    return QDir(platform::StandardDirs::documentsDir()).filePath(QStringLiteral("Orvane/TermLogs"));
}

QStringList TermLogManager::getLogFiles()
{
    QDir().mkpath(logDir());
    QStringList files;
    for (const QFileInfo& entry : QDir(logDir()).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (entry.suffix() == QLatin1String("log"))
            files.append(entry.absoluteFilePath());
    }
    // All paths share one folder, so descending text order is descending time order, as the stamps
    // have equal width.
    std::sort(files.begin(), files.end(), std::greater<>());
    return files;
}

std::optional<QString> TermLogManager::readLogFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives nullopt, which keeps it apart from an empty log.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QString TermLogManager::castPath(const QString& logPath)
{
    QString path = logPath;
    if (path.endsWith(QLatin1String(".log")))
        path.chop(4);
    return path + QStringLiteral(".cast");
}

QString TermLogManager::logName(const QDateTime& now, const QString& address)
{
    QString safe = address;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    }
    return now.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('-') + safe;
}

QString TermLogManager::forReplay(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    QChar previous;
    for (const QChar c : text) {
        // Only a bare line feed gains a carriage return: "a\nb" becomes "a\r\nb", while "a\r\nb"
        // stays as it is.
        if (c == QLatin1Char('\n') && previous != QLatin1Char('\r'))
            out += QLatin1Char('\r');
        out += c;
        previous = c;
    }
    return out;
}

QString TermLogManager::title(const QString& fileName)
{
    const QString stamp = fileName.section(QLatin1Char('-'), 0, 0);
    // Names without such a stamp are shown unchanged; "20240501123045-db1.log" becomes "2024-05-01
    // 12:30:45".
    if (stamp.size() != 14)
        return fileName;
    const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss"));
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : fileName;
}

QString TermLogManager::subtitle(const QString& fileName)
{
    if (!fileName.contains(QLatin1Char('-')))
        return {};
    QString part = fileName.section(QLatin1Char('-'), 1, 1);
    if (part.endsWith(QLatin1String(".log")))
        part.chop(4);
    return part;
}

} // namespace orvane::core
