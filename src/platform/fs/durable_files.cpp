/*
 * Flushes files, renames and directory changes to disk with the calls of each platform. To replace
 * a file durably, sync the new file first, then rename it, then sync its directory; otherwise a
 * crash may leave the new name on incomplete data.
 */
#include "platform/fs/durable_files.h"

#include <QFile>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orvane::platform {

namespace {
// Must run straight after the failed call, since a later system call may overwrite the code.
QString systemError()
{
#if defined(_WIN32)
    return QStringLiteral("error %1").arg(GetLastError());
#else
    return QString::fromLocal8Bit(std::strerror(errno));
#endif
}
} // namespace

bool DurableFiles::sync(QFile& file, QString* error)
{
    // Data still in QFile's own buffer is unknown to the system, so it has to be handed over
    // before the sync.
    if (!file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
#if defined(_WIN32)
    const bool ok = FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#else
    const bool ok = ::fsync(file.handle()) == 0;
#endif
    if (!ok && error)
        *error = QStringLiteral("Cannot sync %1: %2").arg(file.fileName(), systemError());
    return ok;
}

bool DurableFiles::replace(const QString& from, const QString& to, QString* error)
{
#if defined(_WIN32)
    const bool ok = MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()),
                                reinterpret_cast<const wchar_t*>(to.utf16()),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    const bool ok = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
    if (!ok && error)
        *error = QStringLiteral("Cannot rename %1 to %2: %3").arg(from, to, systemError());
    return ok;
}

// Best effort: with no result to return, a directory that cannot be opened is passed over
// silently.
void DurableFiles::syncDirectory(const QString& dir)
{
#if !defined(_WIN32)
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(dir);
#endif
}

} // namespace orvane::platform
