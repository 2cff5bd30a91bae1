#pragma once

#include "platform/sftp/sftp_attributes.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>

namespace orvane::platform {

/// One entry of a remote directory listing. Names are the bytes the server
/// sent: hosts with a legacy encoding (GBK …) send non-UTF-8 names, which
/// the caller decodes with the host's codec.
struct SftpEntry {
    QByteArray name;
    QByteArray longName;  ///< the "ls -l" style line of the server
    SftpAttributes attributes;

    bool operator==(const SftpEntry&) const = default;
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SftpEntry)
