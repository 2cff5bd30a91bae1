#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace orvane::platform {

/// Gzip-compressed tar archives of local folders, through libarchive, read
/// and written as streams (never a whole archive or file in memory). Both
/// operations block: run them on a worker thread.
class TarArchive {
public:
    /// Writes `folder` with everything below it into the new file `archive`,
    /// under the folder's own name. Symbolic links are stored as links (never
    /// followed); sockets and devices are left out. `cancel`, when it turns
    /// true, stops the packing with an error. Returns an error text, or "".
    static QString pack(const QString& folder, const QString& archive, const std::atomic<bool>* cancel = nullptr);

    /// What `extract` did.
    struct Extracted {
        QString error;        ///< "" when the archive was read to its end
        QStringList skipped;  ///< entries left out, each with the reason
        qint64 files = 0;
    };

    /// Unpacks `archive` into `folder` (which must exist). Only folders and
    /// regular files are written; an entry whose name is absolute or leaves
    /// `folder` once normalised, and every link or device entry, is skipped
    /// and listed. Each file is written under a temporary name and renamed
    /// into place when complete.
    static Extracted extract(const QString& archive, const QString& folder, const std::atomic<bool>* cancel = nullptr);

    /// The path an entry name lands on inside `folder`, or "" when it would
    /// leave it (absolute, "..", empty).
    static QString safeTarget(const QString& folder, const QByteArray& entryName);
};

} // namespace orvane::platform
