/*
 * Starts a shell's channel handle in the Opening state and passes terminal size changes to the
 * connection's worker.
 */
#include "platform/ssh/ssh_shell.h"

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_client_access.h"
#include "platform/ssh/ssh_connection_worker.h"

namespace orvane::platform {

SshShell::SshShell(SshClient* client, quint64 id, QObject* parent) : SshChannel(client, id, State::Opening, parent) {}

void SshShell::resize(int columns, int rows)
{
    // Opening is let through too: `SshIoChannel::resizePty` can put the new size into a pty
    // request not yet sent.
    if (m_client && state() != State::Closed)
        SshClientAccess::post(m_client, [id = m_id, columns, rows](SshConnectionWorker* worker) {
            worker->resizeChannel(id, columns, rows);
        });
}

} // namespace orvane::platform
