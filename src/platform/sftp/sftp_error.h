#pragma once

#include "platform/sftp/sftp_protocol.h"

#include <QMetaType>
#include <QString>

namespace orvane::platform {

/// The outcome of an SFTP operation: a status code of the protocol (0 is
/// success, 1 end of file, 2 no such file …) or one of our own codes for
/// what happened on this side, with the server's or our message.
struct SftpError {
    /// The transfer was cancelled by its caller.
    static constexpr quint32 Cancelled = 1000;
    /// A local file could not be opened, read or written.
    static constexpr quint32 LocalFile = 1001;

    quint32 code = sftp::Ok;
    QString message;

    bool ok() const { return code == sftp::Ok; }
    bool isEof() const { return code == sftp::Eof; }

    /// The message, or a sentence for the code when the server sent none.
    QString text() const;
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SftpError)
