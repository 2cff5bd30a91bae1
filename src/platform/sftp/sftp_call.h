#pragma once

#include "platform/sftp/sftp_attributes.h"

#include <QByteArray>
#include <QMetaType>

namespace orvane::platform {

/// One SFTP operation as the interface thread asks for it; carried to the
/// connection's I/O thread and run there by `SftpSession::run`.
struct SftpCall {
    enum class Op {
        List,      ///< path → entries (opendir, readdir to the end, close)
        Stat,      ///< path → attributes (follows links)
        Lstat,     ///< path → attributes of the link itself
        Realpath,  ///< path → canonical path
        Mkdir,     ///< path, attributes
        Rmdir,     ///< path
        Remove,    ///< path
        Rename,    ///< path → target
        Setstat,   ///< path, attributes
        Open,      ///< path, flags, attributes → handle
        Close,     ///< handle
        Read,      ///< handle, offset, length → data (end of file: status 1)
        Write,     ///< handle, offset, data
        Fstat,     ///< handle → attributes
        /// path → target, replacing the target atomically
        /// ("posix-rename@openssh.com"); OpUnsupported when the server lacks it
        PosixRename,
    };

    Op op = Op::Stat;
    QByteArray path;
    QByteArray target;
    QByteArray handle;
    QByteArray data;
    quint64 offset = 0;
    quint32 length = 0;
    quint32 flags = 0;
    SftpAttributes attributes;
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SftpCall)
