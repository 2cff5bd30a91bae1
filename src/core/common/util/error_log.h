#pragma once

#include <QString>

namespace orvane::core {

/// Folder of the error log: "Orvane" under the documents folder, whatever the
/// working directory is.
QString errorLogDir();

/// Full path of `error_logs.log`.
QString errorLogPath();

/// Appends one entry to the error log: a local ISO 8601 timestamp line with
/// milliseconds, the message, and an empty line. Prints where it wrote.
/// Never fails its caller: any error is printed to the console and swallowed.
void logErrorToFile(const QString& message);

/// The timestamp line of an entry for `when` (local time, no zone designator,
/// milliseconds always, microseconds only when not zero).
QString errorLogTimestamp(qint64 epochMicroseconds);

} // namespace orvane::core
