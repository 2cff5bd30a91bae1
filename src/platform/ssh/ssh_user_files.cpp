/*
 * Reads the environment and the home directory afresh on each call, without checking that either
 * path exists.
 */
#include "platform/ssh/ssh_user_files.h"

#include <QDir>

namespace orvane::platform {

QString SshUserFiles::agentSocket()
{
    return qEnvironmentVariable("SSH_AUTH_SOCK");
}

QString SshUserFiles::knownHostsPath()
{
    return QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
}

} // namespace orvane::platform
