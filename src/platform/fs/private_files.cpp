/*
 * Narrows file access with Qt's permission calls on Unix; elsewhere makeFolder only creates the
 * path and the other two methods change nothing. tighten reads the permissions before it sets
 * them, so its list tells what was too wide, not whether the change succeeded.
 */
#include "platform/fs/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane::platform {

namespace {

constexpr QFileDevice::Permissions ownerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Whatever group or others may do.
constexpr QFileDevice::Permissions othersAny = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

bool PrivateFiles::makeFolder(const QString& folder)
{
    // mkpath also succeeds for a folder that already exists, so an existing folder is narrowed
    // below too. Parents it creates keep the default permissions.
    if (!QDir().mkpath(folder))
        return false;
#ifdef Q_OS_UNIX
    return QFile::setPermissions(folder, ownerFolder);
#else
    return true;
#endif
}

bool PrivateFiles::restrictFile(const QString& path)
{
#ifdef Q_OS_UNIX
    return QFile::setPermissions(path, ownerFile);
#else
    Q_UNUSED(path);
    return true;
#endif
}

QStringList PrivateFiles::tighten(const QString& folder)
{
    QStringList widened;
#ifdef Q_OS_UNIX
    const QFileInfo info(folder);
    if (!info.isDir())
        return widened;
    if (info.permissions() & othersAny) {
        widened << folder;
        QFile::setPermissions(folder, ownerFolder);
    }
    // Subfolders are not entered. Links are left out because setPermissions would change the file
    // they point to.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (file.permissions() & othersAny) {
            widened << file.filePath();
            QFile::setPermissions(file.filePath(), ownerFile);
        }
    }
#else
    Q_UNUSED(folder);
#endif
    return widened;
}

} // namespace orvane::platform
