/*
 * Opens files and web addresses through the desktop's handlers and starts programs as detached
 * processes. Each call reports failure as text and success as an empty string, which covers the
 * hand-over only, not what the other program does afterwards.
 */
#include "platform/desktop/desktop_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <QCoreApplication>

namespace orvane::platform {

QString DesktopLauncher::openFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("File does not exist: %1").arg(path);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QStringLiteral("No program could open %1").arg(path);
    return {};
}

QString DesktopLauncher::openWebAddress(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || parsed.host().isEmpty())
        return QCoreApplication::translate("DesktopLauncher", "无法打开 URL: ") + url;
    if (!QDesktopServices::openUrl(parsed))
        return QCoreApplication::translate("DesktopLauncher", "无法打开 URL: ") + url;
    return {};
}

QString DesktopLauncher::startProgram(const QString& program)
{
    QProcess process;
    process.setProgram(program);
    // Sends the program's output to the null device, so it does not mix with this process's own.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QString error;
    if (!process.startDetached())
        error = QStringLiteral("cannot start %1").arg(program);
    return error;
}

} // namespace orvane::platform
