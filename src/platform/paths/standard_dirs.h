#pragma once

#include <QString>

namespace orvane::platform {

/// The user's folders the product writes into. On Linux the documents folder
/// is the desktop's documents location (XDG), on Windows the known folder.
/// Tests redirect them with the overrides so nothing touches a real home.
class StandardDirs {
public:
    static QString documentsDir();
    static QString downloadsDir();
    static QString workingDir();

    /// Replaces the documents folder for this process (empty restores the system's).
    static void overrideDocumentsDir(const QString& dir);
    /// Replaces the working directory reported to the store-folder rule.
    static void overrideWorkingDir(const QString& dir);
};

} // namespace orvane::platform
