#pragma once

#include <QString>

class QFile;

namespace orvane::platform {

/// File operations that must survive a crash or power loss.
class DurableFiles {
public:
    /// Flushes `file`'s buffers and asks the system to put its data on disk.
    static bool sync(QFile& file, QString* error);

    /// Renames `from` to `to`, replacing `to` atomically if it exists: a
    /// reader sees either the old or the new file, never neither.
    static bool replace(const QString& from, const QString& to, QString* error);

    /// Makes a rename or creation inside `dir` durable (no-op on Windows).
    static void syncDirectory(const QString& dir);
};

} // namespace orvane::platform
