/*
 * Builds a TCP channel in the state its creator passes in.
 */
#include "platform/ssh/ssh_tcp_channel.h"

namespace orvane::platform {

SshTcpChannel::SshTcpChannel(SshClient* client, quint64 id, State state, QObject* parent)
    : SshChannel(client, id, state, parent)
{
}

} // namespace orvane::platform
