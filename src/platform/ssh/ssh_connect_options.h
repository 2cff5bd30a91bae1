#pragma once

#include "platform/ssh/ssh_endpoint.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    /// Host key files of the user's own (OpenSSH's ~/.ssh/known_hosts), read
    /// only: a key one of them records is trusted without asking; a
    /// different key recorded there for the host refuses the connection.
    /// Nothing is ever written to them.
    QStringList trustedKnownHostsPaths;
    SshHostKeyPolicy hostKeyPolicy = SshHostKeyPolicy::Ask;
    /// Seconds between keep-alive messages on every session of the chain.
    int keepAliveSeconds = 10;
    /// Time limit, in seconds, of each step of the attempt on every hop:
    /// opening the transport (TCP or the channel through the hop before),
    /// the server's greeting and key exchange, and authentication. The clock
    /// stops while a host key or prompt question waits for the user and
    /// starts again from zero once it is answered. 0 means no limit.
    int connectTimeoutSeconds = 20;
};

} // namespace orvane::platform
