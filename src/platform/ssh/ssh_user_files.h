#pragma once

#include <QString>

namespace orvane::platform {

/// What the user's own OpenSSH set-up offers every connection: the socket
/// of their ssh-agent and their known_hosts file. Both are only read.
struct SshUserFiles {
    /// SSH_AUTH_SOCK of this process; empty when no agent is announced.
    static QString agentSocket();
    /// ~/.ssh/known_hosts of the user running the program.
    static QString knownHostsPath();
};

} // namespace orvane::platform
