#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace orvane::platform {

/// The outcome of running one command on a host (standard error discarded).
struct SshExecResult {
    QString error;     ///< empty when the command ran; else why it could not
    QByteArray output; ///< standard output, as bytes
    int exitStatus = -1;  ///< -1 when the server reported none (killed by a signal …)

    bool ok() const { return error.isEmpty(); }
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SshExecResult)
