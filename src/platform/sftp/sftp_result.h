#pragma once

#include "platform/sftp/sftp_attributes.h"
#include "platform/sftp/sftp_entry.h"
#include "platform/sftp/sftp_error.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>

namespace orvane::platform {

/// The outcome of an `SftpCall`: the error, and the member its operation fills.
struct SftpResult {
    SftpError error;
    QList<SftpEntry> entries;   ///< List
    SftpAttributes attributes;  ///< Stat, Lstat, Fstat
    QByteArray handle;          ///< Open
    QByteArray data;            ///< Read; Realpath: the path
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SftpResult)
