/*
 * Starts a command channel as Opening; everything else comes from SshChannel.
 */
#include "platform/ssh/ssh_command_channel.h"

namespace orvane::platform {

SshCommandChannel::SshCommandChannel(SshClient* client, quint64 id, QObject* parent)
    : SshChannel(client, id, State::Opening, parent)
{
}

} // namespace orvane::platform
