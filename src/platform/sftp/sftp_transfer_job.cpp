#include "platform/sftp/sftp_transfer_job.h"

#include "platform/sftp/sftp_request.h"
#include "platform/sftp/sftp_session.h"

#include <algorithm>

namespace orvane::platform {

namespace {
// Bytes in flight at once. A pipeline that is too short for the link leaves
// it idle for part of every round trip: 8 MiB fills loopback and nearby
// hosts; far hosts get more as their round trip and rate are measured, up
// to 64 MiB (an upload holds its in-flight part in memory, a download's
// channel window is sized to match: see SftpSession).
constexpr qint64 kFewestBytesInFlight = 8 * 1024 * 1024;
constexpr qint64 kMostBytesInFlight = 64 * 1024 * 1024;
constexpr int kMostRequestsInFlight = 2048;
// The rate is averaged over two round trips before the pipeline is sized
// again (while it grows, it grows about threefold each time), within these bounds.
constexpr qint64 kShortestSampleNs = 20'000'000;
constexpr qint64 kLongestSampleNs = 200'000'000;
constexpr qint64 kProgressIntervalMs = 100;
} // namespace

SftpTransferJob::SftpTransferJob(SftpSession& session, SftpTransferPlan plan)
    : m_session(session), m_plan(std::move(plan)), m_local(m_plan.localPath), m_bytesInFlight(kFewestBytesInFlight)
{
    m_sinceProgress.start();
    m_clock.start();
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
    return int(std::clamp<qint64>(m_bytesInFlight / std::max<quint32>(chunk, 1), 4, kMostRequestsInFlight));
}

void SftpTransferJob::answered(qint64 sentAt, qint64 bytes)
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 roundTrip = std::max<qint64>(now - sentAt, 1);
    if (m_minRoundTrip < 0 || roundTrip < m_minRoundTrip)
        m_minRoundTrip = roundTrip;
    if (m_rateSince < 0) {
        // The first answer starts the clock: the open and the log-in before
        // it moved no data.
        m_rateSince = now;
        return;
    }
    m_rateBytes += bytes;
    const qint64 span = now - m_rateSince;
    if (span < std::clamp(2 * m_minRoundTrip, kShortestSampleNs, kLongestSampleNs))
        return;
    // While the pipeline is what limits, rate × round trip is what is in
    // flight, so twice it doubles the pipeline every sample until the link
    // or the server sets the pace; then it stays at twice their product.
    const double rate = double(m_rateBytes) / double(span);  // bytes per ns
    const double product = rate * double(m_minRoundTrip);
    m_need = std::min<qint64>(qint64(2 * product), kMostBytesInFlight);
    m_bytesInFlight = std::max(m_need, kFewestBytesInFlight);
    m_rateSince = now;
    m_rateBytes = 0;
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
    const SftpError local = completeLocal();
    if (m_error.ok() && !local.ok())
        m_error = local;
    m_local.close();
    settleLocal(m_error.ok());
    if (m_error.ok())
        reportProgress(true);
    if (onFinished)
        onFinished(m_error);
}

} // namespace orvane::platform
