/*
 * Carries the part of a transfer that does not depend on its direction: the pipeline limit,
 * progress throttling, the first-error rule and the orderly end. Requests are counted in
 * `m_outstanding` when sent and uncounted in their reply handlers. stop() merely marks the job, so
 * finishWhenDrained() has to follow; it closes the remote handle once the count is zero, and
 * finish() reports.
 */
#include "platform/sftp/sftp_transfer_job.h"

#include "platform/sftp/sftp_request.h"
#include "platform/sftp/sftp_session.h"

#include <algorithm>

namespace orvane::platform {

namespace {
// Bytes in flight at once; the channel window (about 1.2 MB each way with
// libssh) is the other limit.
constexpr qint64 kBytesInFlight = 8 * 1024 * 1024;
constexpr qint64 kProgressIntervalMs = 100;
} // namespace

SftpTransferJob::SftpTransferJob(SftpSession& session, SftpTransferPlan plan)
    : m_session(session), m_plan(std::move(plan)), m_local(m_plan.localPath)
{
    m_sinceProgress.start();
}

SftpTransferJob::~SftpTransferJob() = default;

void SftpTransferJob::cancel()
{
    if (m_finished)
        return;
    stop({SftpError::Cancelled, QStringLiteral("The transfer was cancelled")});
    finishWhenDrained();
}

void SftpTransferJob::stop(const SftpError& error)
{
    // The first error wins: writes failing after a cancel do not replace Cancelled.
    if (m_error.ok())
        m_error = error;
    m_stopping = true;
}

int SftpTransferJob::maxInFlight(quint32 chunk) const
{
    if (m_plan.maxInFlight > 0)
        return m_plan.maxInFlight;
    // A 32 KiB chunk gives 8 MiB / 32 KiB = 256, cut to 64; a 4 MiB chunk gives 2, raised to 4.
    // The inner max keeps a zero chunk from dividing by zero.
    return int(std::clamp<qint64>(kBytesInFlight / std::max<quint32>(chunk, 1), 4, 64));
}

void SftpTransferJob::reportProgress(bool force)
{
    if (!force && m_sinceProgress.elapsed() < kProgressIntervalMs)
        return;
    m_sinceProgress.restart();
    if (onProgress)
        onProgress(m_transferred, m_total);
}

void SftpTransferJob::finishWhenDrained()
{
    if (m_finished || m_closing || m_outstanding > 0)
        return;
    // Without a handle no remote file was opened, so there is no close to wait for.
    if (m_handle.isEmpty()) {
        finish();
        return;
    }
    // Closing the remote file may still report a write error of the server.
    m_closing = true;
    ++m_outstanding;
    const QByteArray handle = std::exchange(m_handle, QByteArray());
    // request() calls the builder at once, so it may refer to the local `handle`; the reply
    // handler runs later and captures just `this`.
    m_session.request([&](quint32 id) { return SftpRequest::close(id, handle); },
                      [this](const SftpMessage& reply) {
                          --m_outstanding;
                          const SftpError error = SftpSession::errorOf(reply, sftp::Status);
                          if (m_error.ok() && !error.ok())
                              m_error = error;
                          finish();
                      });
}

void SftpTransferJob::finish()
{
    m_finished = true;
    m_local.close();
    if (m_error.ok())
        reportProgress(true);
    if (onFinished)
        onFinished(m_error);
}

} // namespace orvane::platform
