#pragma once

#include <QString>

namespace orvane::platform {

/// An exclusive lock on a lock file, taken without waiting: if another
/// process (or another lock object in this one) holds it, `tryLock` fails at
/// once. The lock lasts until `unlock` or destruction, and ends with the
/// process. Used for box files and for the one-Orvane-per-store rule.
class ExclusiveFileLock {
public:
    ExclusiveFileLock() = default;
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    /// Opens `path` for writing (creating or truncating it) and locks it.
    /// False and `error` set when the file cannot be opened or another holder
    /// has the lock (`heldElsewhere` then true).
    bool tryLock(const QString& path, QString* error, bool* heldElsewhere = nullptr);

    /// Releases the lock; `removeFile` also deletes the lock file.
    void unlock(bool removeFile);

    bool isLocked() const { return m_locked; }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    bool m_locked = false;
#if defined(_WIN32)
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace orvane::platform
