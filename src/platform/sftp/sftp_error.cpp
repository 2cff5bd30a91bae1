/*
 * Turns an error into text for display, preferring the message it carries and falling back to a
 * fixed sentence chosen by its code.
 */
#include "platform/sftp/sftp_error.h"

namespace orvane::platform {

QString SftpError::text() const
{
    if (!message.isEmpty())
        return message;
    switch (code) {
    case sftp::Ok:
        return QStringLiteral("Success");
    case sftp::Eof:
        return QStringLiteral("End of file");
    case sftp::NoSuchFile:
        return QStringLiteral("No such file");
    case sftp::PermissionDenied:
        return QStringLiteral("Permission denied");
    case sftp::BadMessage:
        return QStringLiteral("Bad message");
    case sftp::NoConnection:
        return QStringLiteral("No SFTP connection");
    case sftp::ConnectionLost:
        return QStringLiteral("The SFTP connection was lost");
    case sftp::OpUnsupported:
        return QStringLiteral("Operation not supported by the server");
    case Cancelled:
        return QStringLiteral("Cancelled");
    // Covers sftp::Failure, LocalFile and codes unknown here; a bare code 4 reads "Failure (SFTP
    // status 4)".
    default:
        return QStringLiteral("Failure (SFTP status %1)").arg(code);
    }
}

} // namespace orvane::platform
