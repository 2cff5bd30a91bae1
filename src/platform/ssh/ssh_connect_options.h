#pragma once

#include "platform/ssh/ssh_endpoint.h"

#include <QList>
#include <QString>

namespace orvane::platform {

/// What to do with a host key seen for the first time.
enum class SshHostKeyPolicy {
    Ask,        ///< raise `SshClient::hostKeyQuestion` and wait for the answer
    AcceptNew,  ///< record it silently (OpenSSH's accept-new), for scripts
};

/// Everything a connection attempt needs.
struct SshConnectOptions {
    /// Jump hosts, first hop first: the first over TCP, each later one and
    /// the target through a "direct-tcpip" channel of the hop before.
    QList<SshEndpoint> jumpHosts;
    SshEndpoint target;
    /// The known_hosts-format file keys are checked against and recorded in.
    QString knownHostsPath;
    SshHostKeyPolicy hostKeyPolicy = SshHostKeyPolicy::Ask;
    /// Seconds between keep-alive messages on every session of the chain.
    int keepAliveSeconds = 10;
};

} // namespace orvane::platform
