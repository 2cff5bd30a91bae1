#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

namespace orvane::core {

/// Prints one line on the console (standard output): the diagnostics a
/// user does not see.
void printConsole(const QString& text);

/// The colour with its HSL lightness multiplied by `factor` (clamped to
/// 0..1); hue, saturation and alpha unchanged.
QColor adjustColorBrightness(const QColor& color, double factor);

/// Now as "yyyy-MM-dd HH:mm:ss" local time.
QString getCurrentTimeStr();
/// Now as "yyyyMMddHHmmss" local time (session log names).
QString getCurrentFormattedDate();
/// `dateTime` formatted with `format`; "" (and a console line) when it cannot be.
QString formatDate(const QDateTime& dateTime, const QString& format = QStringLiteral("yyyy-MM-dd HH:mm:ss"));

/// Copies `source` over `target`; reports on the console and never fails.
void copyFile(const QString& source, const QString& target);
/// Creates `path` with its parents unless it exists.
void ensureDirectoryExists(const QString& path);
/// `path` with its last component made safe as a Windows file name: each run
/// of < > : " / \ | ? * and control characters becomes one "_".
QString sanitizeWindowsFileName(const QString& path);

/// Opens a file with the desktop's default program (the path as one argument).
/// Returns an error text, empty on success.
QString openWithDefaultProgram(const QString& path);
/// Opens an http(s) address; other schemes are refused. Returns an error text, empty on success.
QString openUrl(const QString& url);
/// Starts a program without arguments or waiting; prints the outcome.
void startExternalApp(const QString& program);

} // namespace orvane::core
