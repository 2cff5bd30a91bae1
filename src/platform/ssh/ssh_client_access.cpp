/*
 * Lets the objects a client hands out reach its private queue, id counter and routing tables,
 * through the friendship SshClient grants this class. It keeps no state, and forgetting an id that
 * a table lacks does nothing.
 */
#include "platform/ssh/ssh_client_access.h"

#include "platform/sftp/sftp_client.h"
#include "platform/sftp/sftp_transfer.h"
#include "platform/ssh/ssh_channel.h"
#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_remote_forward.h"
#include "platform/ssh/ssh_tunnel.h"

namespace orvane::platform {

void SshClientAccess::post(SshClient* client, std::function<void(SshConnectionWorker* worker)> call)
{
    client->post(std::move(call));
}

quint64 SshClientAccess::nextId(SshClient* client)
{
    return client->nextId();
}

// The client has no method that opens transfers, so their routing entry is made here; progress and
// finish signals for an id not yet entered are dropped.
void SshClientAccess::addTransfer(SshClient* client, quint64 id, SftpTransfer* transfer)
{
    client->m_transfers.insert(id, transfer);
}

void SshClientAccess::forgetChannel(SshClient* client, quint64 id)
{
    client->m_channels.remove(id);
}

void SshClientAccess::forgetForward(SshClient* client, quint64 id)
{
    client->m_forwards.remove(id);
}

void SshClientAccess::forgetTunnel(SshClient* client, quint64 id)
{
    client->m_tunnels.remove(id);
}

void SshClientAccess::forgetSftp(SshClient* client, quint64 id)
{
    client->m_sftp.remove(id);
}

void SshClientAccess::forgetTransfer(SshClient* client, quint64 id)
{
    client->m_transfers.remove(id);
}

} // namespace orvane::platform
