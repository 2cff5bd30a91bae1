#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>

namespace orvane::platform {

/// The attributes of a remote file as SFTP carries them. Only members whose
/// flag is set are meaningful.
struct SftpAttributes {
    quint32 flags = 0;  ///< sftp::AttrFlag bits
    quint64 size = 0;
    quint32 uid = 0;
    quint32 gid = 0;
    quint32 permissions = 0;  ///< mode bits including the file type (S_IFDIR …)
    quint32 atime = 0;        ///< seconds since 1970
    quint32 mtime = 0;        ///< seconds since 1970
    QList<QPair<QByteArray, QByteArray>> extended;

    bool hasSize() const;
    bool hasPermissions() const;
    bool hasModificationTime() const;
    /// True when the permissions say directory.
    bool isDirectory() const;
    /// True when the permissions say symbolic link.
    bool isSymlink() const;
    /// True when the permissions say regular file.
    bool isRegularFile() const;

    /// Attributes that only set permissions (for mkdir and open with create).
    static SftpAttributes withPermissions(quint32 mode);

    bool operator==(const SftpAttributes&) const = default;
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SftpAttributes)
