#pragma once

#include <QString>
#include <QStringList>

namespace orvane::platform {

/// Files only their owner may read, as OpenSSH keeps `~/.ssh`: the store
/// folder (0700) and every file in it (0600), the error log too. On systems
/// without POSIX permissions (Windows keeps them in the user's profile) the
/// calls succeed without changing anything.
class PrivateFiles {
public:
    /// Creates `folder` (with its parents) and gives it owner-only access.
    static bool makeFolder(const QString& folder);
    /// Gives the existing file `path` owner-only read and write.
    static bool restrictFile(const QString& path);
    /// Tightens `folder` and the files directly inside it; returns the paths
    /// whose access was wider than owner-only before.
    static QStringList tighten(const QString& folder);
};

} // namespace orvane::platform
