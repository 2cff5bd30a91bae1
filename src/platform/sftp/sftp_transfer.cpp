/*
 * Stands for a running transfer towards its user: cancelling is posted to the connection worker by
 * transfer id, and reported progress and the outcome are stored before being emitted as signals.
 */
#include "platform/sftp/sftp_transfer.h"

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_client_access.h"
#include "platform/ssh/ssh_connection_worker.h"

namespace orvane::platform {

SftpTransfer::SftpTransfer(SshClient* client, quint64 id, SftpTransferPlan plan, QObject* parent)
    : QObject(parent), m_client(client), m_id(id), m_plan(std::move(plan)), m_transferred(m_plan.offset)
{
}

SftpTransfer::~SftpTransfer()
{
    // Forgotten first, so the client drops the id before the worker is told to cancel.
    if (m_client && !m_finished) {
        SshClientAccess::forgetTransfer(m_client, m_id);
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->cancelTransfer(id); });
    }
}

// Only posts the wish; the transfer counts as finished once handleFinished() runs.
void SftpTransfer::cancel()
{
    if (m_client && !m_finished)
        SshClientAccess::post(m_client, [id = m_id](SshConnectionWorker* worker) { worker->cancelTransfer(id); });
}

void SftpTransfer::handleProgress(qint64 transferred, qint64 total)
{
    m_transferred = transferred;
    m_total = total;
    emit progress(transferred, total);
}

void SftpTransfer::handleFinished(const SftpError& error)
{
    m_finished = true;
    m_error = error;
    emit finished(error);
}

} // namespace orvane::platform
