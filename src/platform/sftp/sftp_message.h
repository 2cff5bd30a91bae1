#pragma once

#include "platform/sftp/sftp_attributes.h"
#include "platform/sftp/sftp_entry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace orvane::platform {

/// One message from an SFTP server, parsed from a packet body (type byte
/// first, length prefix already removed). Members that the type does not
/// carry stay empty.
struct SftpMessage {
    quint8 type = 0;
    quint32 id = 0;  ///< request id (every type but Version)

    quint32 version = 0;                              ///< Version
    QList<QPair<QByteArray, QByteArray>> extensions;  ///< Version: name and data

    quint32 statusCode = 0;    ///< Status
    QByteArray statusMessage;  ///< Status (may be absent on old servers)

    QByteArray handle;         ///< Handle
    QByteArrayView data;       ///< Data and ExtendedReply payload; points into the packet body
    QList<SftpEntry> entries;  ///< Name
    SftpAttributes attributes; ///< Attrs

    /// Parses `body`; on a malformed body returns false and names the fault
    /// in `error`. `data` stays valid as long as `body` does.
    static bool parse(QByteArrayView body, SftpMessage* message, QString* error);
};

} // namespace orvane::platform
