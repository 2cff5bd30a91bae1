#pragma once

#include <QString>

namespace orvane::core {

/// The folder every box lives in: "Orvane" under the working directory, or
/// under the documents folder when the working directory begins with "C:"
/// (exactly, upper-case) — a program started from the system drive keeps its
/// data with the user instead.
QString resolveStoreFolder(const QString& workingDir, const QString& documentsDir);

/// `resolveStoreFolder` over the process's working directory and documents
/// folder; prints the chosen folder with "持久化文件目录: ".
QString storeFolder();

} // namespace orvane::core
