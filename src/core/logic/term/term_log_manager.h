#pragma once

#include <QString>
#include <QDateTime>
#include <QStringList>

#include <optional>

namespace orvane::core {

/// The session logs on disk: documents/Orvane/TermLogs/*.log.
class TermLogManager {
public:
    /// The log folder (not created).
    static QString logDir();
    /// The log files, newest first (their names start with the time), the
    /// folder created when missing.
    static QStringList getLogFiles();
    /// A log's text (UTF-8; malformed bytes show as U+FFFD); empty when it
    /// cannot be read.
    static std::optional<QString> readLogFile(const QString& path);
    /// The timing file beside the log at `logPath` (same name, ".cast"),
    /// whether or not it exists: recordings made before timing was kept
    /// have none.
    static QString castPath(const QString& logPath);
    /// A log's base name: the time of `now` ("yyyyMMddHHmmss"), "-", and
    /// the host's address with anything that could leave the folder made
    /// harmless.
    static QString logName(const QDateTime& now, const QString& address);
    /// A log's text ready to replay: line breaks without a carriage return
    /// (the marker lines) also return to the first column, as they do in
    /// the text the server sent.
    static QString forReplay(const QString& text);
    /// The viewer's title and subtitle for a log file name.
    static QString title(const QString& fileName);
    static QString subtitle(const QString& fileName);
};

} // namespace orvane::core
