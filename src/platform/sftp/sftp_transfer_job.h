#pragma once

#include "platform/sftp/sftp_error.h"
#include "platform/sftp/sftp_transfer_plan.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <functional>

namespace orvane::platform {

class SftpSession;

/// A whole-file transfer on the I/O thread, with many requests in flight.
/// It reports progress at most every 100 ms (and at the end), and finishes
/// only when no request of it is outstanding, so its reply handlers never
/// outlive it. Internal to the engine; see `SftpDownloadJob`, `SftpUploadJob`.
class SftpTransferJob {
public:
    SftpTransferJob(SftpSession& session, SftpTransferPlan plan);
    virtual ~SftpTransferJob();
    SftpTransferJob(const SftpTransferJob&) = delete;
    SftpTransferJob& operator=(const SftpTransferJob&) = delete;

    virtual void start() = 0;
    /// Stops issuing requests; finishes with Cancelled once the outstanding ones are answered.
    void cancel();
    bool finished() const { return m_finished; }

    std::function<void(qint64 transferred, qint64 total)> onProgress;
    std::function<void(const SftpError& error)> onFinished;

protected:
    /// Issues what the pipeline has room for (called after every reply).
    virtual void pump() = 0;
    /// Called as the job ends, before it reports: finishes the local side's
    /// work and says whether it failed.
    virtual SftpError completeLocal() { return {}; }
    /// Called once the local file is closed and the outcome known, before
    /// the job reports: a target left incomplete is cut to what is sure.
    virtual void settleLocal(bool /*complete*/) {}
    /// Records the first error and stops the pipeline.
    void stop(const SftpError& error);
    /// Finishes once nothing is outstanding: closes the remote handle and reports.
    void finishWhenDrained();
    void reportProgress(bool force);
    /// Requests of `chunk` bytes the pipeline keeps in flight: enough for
    /// twice the bandwidth-delay product measured so far (see `answered`).
    int maxInFlight(quint32 chunk) const;
    /// A time stamp for a request about to be sent, to give to `answered`.
    qint64 sentNow() const { return m_clock.nsecsElapsed(); }
    /// A request sent at `sentAt` was answered, moving `bytes`: updates the
    /// round trip and the rate the pipeline is sized by.
    void answered(qint64 sentAt, qint64 bytes);
    /// Twice the bandwidth-delay product last measured, in bytes (0 before).
    qint64 pipelineNeed() const { return m_need; }

    SftpSession& m_session;
    SftpTransferPlan m_plan;
    QFile m_local;
    QByteArray m_handle;
    SftpError m_error;
    bool m_stopping = false;
    int m_outstanding = 0;
    qint64 m_transferred = 0;  ///< includes the resumed part
    qint64 m_total = -1;

private:
    void finish();

    bool m_finished = false;
    bool m_closing = false;
    QElapsedTimer m_sinceProgress;

    QElapsedTimer m_clock;
    qint64 m_minRoundTrip = -1;  // ns; the quickest answer, before queues fill
    qint64 m_rateSince = -1;     // ns; start of the current rate sample
    qint64 m_rateBytes = 0;
    qint64 m_bytesInFlight;      // what the pipeline is sized for
    qint64 m_need = 0;
};

} // namespace orvane::platform
