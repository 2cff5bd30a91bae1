#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

/// One mounted file system as df gives it, sizes in kilobytes.
struct FileSystemInfo {
    QString fs;
    QString type;
    qint64 size = 0;
    /// df's own used column (reserved blocks count as neither used nor available).
    qint64 used = 0;
    qint64 available = 0;
    /// As df prints it, such as "37%".
    QString percent;
    QString mount;
    bool operator==(const FileSystemInfo&) const = default;

    /// The used share as df computes its percentage, used / (used +
    /// available), 0 to 1; 0 when both are 0.
    double ratio() const;
};

/// Every mounted file system but tmpfs, in df's order.
struct FileSystemData {
    QList<FileSystemInfo> fsSize;
    bool operator==(const FileSystemData&) const = default;

    /// The first file system mounted on "/", or none.
    std::optional<FileSystemInfo> getRoot() const;

    /// Reads the array under "fsSize" (missing: an empty list). None (and
    /// `error`) when an element is not a file system or a size is not a
    /// whole number.
    static std::optional<FileSystemData> fromJson(const QByteArray& output, QString* error);

    /// A disk size for display: KB below 1024, GB with one decimal from
    /// 1,048,576 on, else MB with one decimal.
    static QString formatKBRounded(qint64 kb);
};

} // namespace orvane::core
