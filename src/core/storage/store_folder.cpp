#include "core/storage/store_folder.h"

#include "platform/paths/standard_dirs.h"


#include <cstdio>

namespace orvane::core {

QString resolveStoreFolder(const QString& workingDir, const QString& documentsDir)
{
    const QString base = workingDir.startsWith(QStringLiteral("C:")) ? documentsDir : workingDir;
    QString folder = base;
    // Keep the separator style of the path we were given (a Windows path
    // stays a Windows path when resolved elsewhere, e.g. in tests).
    const QChar separator = base.contains(QLatin1Char('\\')) && !base.contains(QLatin1Char('/'))
        ? QLatin1Char('\\') : QLatin1Char('/');
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += separator;
    return folder + QStringLiteral("Orvane");
}

QString storeFolder()
{
    const QString folder = resolveStoreFolder(platform::StandardDirs::workingDir(),
                                              platform::StandardDirs::documentsDir());
    std::printf("%s\n", (QStringLiteral("持久化文件目录: ") + folder).toUtf8().constData());
    std::fflush(stdout);
    return folder;
}

} // namespace orvane::core
