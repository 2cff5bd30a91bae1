#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace orvane::platform {

/// A whole-file transfer between a local file and a remote one.
struct SftpTransferPlan {
    enum class Direction { Download, Upload };

    Direction direction = Direction::Download;
    QByteArray remotePath;
    QString localPath;
    /// Where to start in both files: a resumed transfer keeps the first
    /// `offset` bytes of its target and continues from there.
    qint64 offset = 0;
    /// Upload only: truncate the remote file when opening it (a fresh upload).
    bool truncate = true;
    /// Upload only: permissions of a remote file that is created.
    quint32 permissions = 0644;
    /// Requests in flight at once; 0 chooses by the request size.
    int maxInFlight = 0;
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SftpTransferPlan)
