/*
 * Answers where the documents, downloads and working folders are, with a process-wide override
 * winning over the system's answer for the first and last.
 */
#include "platform/paths/standard_dirs.h"

#include <QDir>
#include <QStandardPaths>

namespace orvane::platform {

namespace {
// The function-local static is built on first use, so an override set during another file's static
// initialisation still finds a live string.
QString& documentsOverride()
{
    static QString dir;
    return dir;
}
QString& workingOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString StandardDirs::documentsDir()
{
    if (!documentsOverride().isEmpty())
        return documentsOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString StandardDirs::downloadsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString StandardDirs::workingDir()
{
    if (!workingOverride().isEmpty())
        return workingOverride();
    return QDir::currentPath();
}

void StandardDirs::overrideDocumentsDir(const QString& dir)
{
    documentsOverride() = dir;
}

void StandardDirs::overrideWorkingDir(const QString& dir)
{
    workingOverride() = dir;
}

} // namespace orvane::platform
