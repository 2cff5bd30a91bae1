/*
 * Ends a remote listener by posting its id to the connection's worker, unless the client has gone
 * or the listener is already closed.
 */
#include "platform/ssh/ssh_remote_forward.h"

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_client_access.h"
#include "platform/ssh/ssh_connection_worker.h"

namespace orvane::platform {

SshRemoteForward::SshRemoteForward(SshClient* client, quint64 id, QObject* parent)
    : QObject(parent), m_client(client), m_id(id)
{
}

SshRemoteForward::~SshRemoteForward()
{
    if (m_client && m_state != State::Closed) {
        SshClientAccess::forgetForward(m_client, m_id);
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->cancelRemote(id); });
    }
}

void SshRemoteForward::close()
{
    // `m_state` is left alone here, so until it becomes Closed a later destructor still forgets
    // the id and posts its own cancel.
    if (m_client && m_state != State::Closed)
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->cancelRemote(id); });
}

} // namespace orvane::platform
