/*
 * Collects small helpers for console output, colours, time texts, file copying, file names and
 * starting things on the desktop. Problems come back as console lines or returned texts, with
 * printConsole as the shared outlet. The helpers keep no state between calls apart from one
 * compiled pattern.
 */
#include "core/common/util/common_util.h"

#include "platform/desktop/desktop_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace orvane::core {

void printConsole(const QString& text)
{
    // Flushing makes the line appear at once even when standard output is a pipe or a file, which
    // is buffered.
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QColor adjustColorBrightness(const QColor& color, double factor)
{
    const QColor hsl = color.toHsl();
    // A lightness of 0.9 with factor 1.2 would be 1.08; QColor rejects values above 1 and returns
    // an invalid colour, so it is clamped to 1.0.
    const double lightness = std::clamp(hsl.lightnessF() * factor, 0.0, 1.0);
    QColor result = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness), hsl.alphaF());
    return result.toRgb();
}

QString getCurrentTimeStr()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString getCurrentFormattedDate()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString formatDate(const QDateTime& dateTime, const QString& format)
{
    if (!dateTime.isValid()) {
        printConsole(QStringLiteral("日期格式化出错: invalid date-time"));
        return {};
    }
    return dateTime.toString(format);
}

void copyFile(const QString& source, const QString& target)
{
    if (!QFileInfo::exists(source)) {
        printConsole(QStringLiteral("源文件不存在: ") + source);
        return;
    }
    // QFile::copy does not overwrite, so an existing target has to be removed first.
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        printConsole(QStringLiteral("复制文件时发生错误: cannot replace ") + target);
        return;
    }
    QFile file(source);
    if (!file.copy(target)) {
        printConsole(QStringLiteral("复制文件时发生错误: ") + file.errorString());
        return;
    }
    printConsole(QStringLiteral("文件已成功复制到: ") + target);
}

void ensureDirectoryExists(const QString& path)
{
    if (QDir(path).exists()) {
        printConsole(QStringLiteral("Directory already exists: ") + path);
        return;
    }
    QDir().mkpath(path);
}

QString sanitizeWindowsFileName(const QString& path)
{
    QString normalized = QDir::cleanPath(path);
    // cleanPath drops a trailing separator. Such a path names a folder, so the separator is put
    // back and there is no file name to change.
    if ((path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) && !normalized.endsWith(QLatin1Char('/'))
        && !normalized.endsWith(QLatin1Char('\\')))
        return path.endsWith(QLatin1Char('\\')) ? normalized + QLatin1Char('\\') : normalized + QLatin1Char('/');
    // Only the part after the last separator of either kind is changed: "logs/a<>b?.txt" splits
    // into "logs/" and "a<>b?.txt" and comes back as "logs/a_b_.txt".
    const qsizetype cut = std::max(normalized.lastIndexOf(QLatin1Char('/')), normalized.lastIndexOf(QLatin1Char('\\')));
    QString folder = cut >= 0 ? normalized.left(cut + 1) : QString();
    QString name = cut >= 0 ? normalized.mid(cut + 1) : normalized;
    if (folder == QLatin1String("./") || folder == QLatin1String(".\\"))
        folder.clear();
    static const QRegularExpression unsafe(QStringLiteral("[<>:\"/\\\\|?*\\x{0000}-\\x{001F}]+"));
    name.replace(unsafe, QStringLiteral("_"));
    return folder + name;
}

QString openWithDefaultProgram(const QString& path)
{
    return platform::DesktopLauncher::openFile(path);
}

QString openUrl(const QString& url)
{
    return platform::DesktopLauncher::openWebAddress(url);
}

void startExternalApp(const QString& program)
{
    const QString error = platform::DesktopLauncher::startProgram(program);
    printConsole(error.isEmpty() ? QStringLiteral("External app started") : QStringLiteral("Error: ") + error);
}

} // namespace orvane::core
