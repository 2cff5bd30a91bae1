/*
 * Holds a whole-file lock through the system's own locking, in one version for Windows and one for
 * POSIX systems. Taking it means opening the file, asking for the lock without waiting, and
 * recording handle, path and state only after success, so m_locked tells unlock whether there is
 * anything to close. The open handle carries the lock.
 */
#include "platform/fs/exclusive_file_lock.h"

#include <QFile>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace orvane::platform {

ExclusiveFileLock::~ExclusiveFileLock()
{
    unlock(false);
}

#if defined(_WIN32)

bool ExclusiveFileLock::tryLock(const QString& path, QString* error, bool* heldElsewhere)
{
    // A lock this object already holds is given up first, so a failed call leaves it holding
    // nothing, not the earlier lock.
    unlock(false);
    if (heldElsewhere)
        *heldElsewhere = false;
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (error)
            *error = QStringLiteral("Cannot open lock file %1 (error %2)").arg(path).arg(GetLastError());
        return false;
    }
    OVERLAPPED overlapped = {};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &overlapped)) {
        // Read before CloseHandle, which may overwrite the thread's last error.
        const DWORD code = GetLastError();
        CloseHandle(h);
        if (heldElsewhere)
            *heldElsewhere = code == ERROR_LOCK_VIOLATION;
        if (error)
            *error = code == ERROR_LOCK_VIOLATION
                ? QStringLiteral("%1 is locked by another process").arg(path)
                : QStringLiteral("Cannot lock %1 (error %2)").arg(path).arg(code);
        return false;
    }
    // A fresh handle stands at offset 0, so this cuts the file to zero length, and only once the
    // lock is held.
    SetEndOfFile(h);
    m_handle = h;
    m_path = path;
    m_locked = true;
    return true;
}

void ExclusiveFileLock::unlock(bool removeFile)
{
    if (!m_locked)
        return;
    CloseHandle(static_cast<HANDLE>(m_handle)); // closing releases the lock
    m_handle = nullptr;
    if (removeFile)
        DeleteFileW(reinterpret_cast<const wchar_t*>(m_path.utf16()));
    m_locked = false;
}

#else

bool ExclusiveFileLock::tryLock(const QString& path, QString* error, bool* heldElsewhere)
{
    unlock(false);
    if (heldElsewhere)
        *heldElsewhere = false;
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC keeps a program started later from inheriting the descriptor, which would keep the
    // lock alive after this object closed its own.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("Cannot open lock file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // flock ties the lock to this particular open of the file, so a second lock object in the same
    // process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        if (heldElsewhere)
            *heldElsewhere = code == EWOULDBLOCK;
        if (error)
            *error = code == EWOULDBLOCK
                ? QStringLiteral("%1 is locked by another process").arg(path)
                : QStringLiteral("Cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)));
        return false;
    }
    // Truncate only once it is ours: the holder's file is not touched.
    if (::ftruncate(fd, 0) != 0) {
        // An empty lock file is a nicety, not a need.
    }
    m_fd = fd;
    m_path = path;
    m_locked = true;
    return true;
}

void ExclusiveFileLock::unlock(bool removeFile)
{
    // A second call, such as the destructor's after an explicit unlock, ends here and closes
    // nothing twice.
    if (!m_locked)
        return;
    // Remove while still holding the lock, so no one locks a file that is
    // about to disappear under them.
    if (removeFile)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd); // closing releases the lock
    m_fd = -1;
    m_locked = false;
}

#endif

} // namespace orvane::platform
