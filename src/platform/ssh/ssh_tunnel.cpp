/*
 * Ends a tunnel from its handle: destruction and stop both post stopTunnel with the tunnel's id to
 * the connection worker, and neither changes m_state here.
 */
#include "platform/ssh/ssh_tunnel.h"

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_client_access.h"
#include "platform/ssh/ssh_connection_worker.h"

namespace orvane::platform {

SshTunnel::SshTunnel(SshClient* client, quint64 id, SshTunnelRoute route, QObject* parent)
    : QObject(parent), m_client(client), m_id(id), m_route(std::move(route))
{
}

SshTunnel::~SshTunnel()
{
    if (m_client && (m_state == State::Starting || m_state == State::Listening)) {
        SshClientAccess::forgetTunnel(m_client, m_id);
        // Captures the id by value, so the posted call does not depend on this handle, which is
        // being destroyed.
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->stopTunnel(id); });
    }
}

void SshTunnel::stop()
{
    m_stopWanted = true;
    if (m_client && (m_state == State::Starting || m_state == State::Listening))
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->stopTunnel(id); });
}

} // namespace orvane::platform
