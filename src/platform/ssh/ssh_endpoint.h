#pragma once

#include "platform/ssh/ssh_credentials.h"

#include <QString>

namespace orvane::platform {

/// One host of a connection: a jump host or the target.
struct SshEndpoint {
    QString host;  ///< name or address, as recorded in the host key file
    quint16 port = 22;
    SshCredentials credentials;
    /// Set for a hop the caller knows cannot be used (its record is gone,
    /// say): the attempt goes through the hops before it, then fails with
    /// this text where the hop would have started.
    QString unavailable;
};

} // namespace orvane::platform
