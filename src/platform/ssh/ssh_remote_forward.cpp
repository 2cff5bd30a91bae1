/*
 * Handle for a remote listener: it asks the connection worker, by id, to cancel the forward when
 * closed or destroyed.
 */
#include "platform/ssh/ssh_remote_forward.h"

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_connection_worker.h"

namespace orvane::platform {

SshRemoteForward::SshRemoteForward(SshClient* client, quint64 id, QObject* parent)
    : QObject(parent), m_client(client), m_id(id)
{
}

SshRemoteForward::~SshRemoteForward()
{
    if (m_client && m_state != State::Closed) {
        m_client->m_forwards.remove(m_id);
        m_client->post([id = m_id](SshConnectionWorker* worker) { worker->cancelRemote(id); });
    }
}

void SshRemoteForward::close()
{
    // `m_state` is not changed here, so the object does not count as closed yet.
    if (m_client && m_state != State::Closed)
        m_client->post([id = m_id](SshConnectionWorker* worker) { worker->cancelRemote(id); });
}

} // namespace orvane::platform
