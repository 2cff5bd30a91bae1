#include "platform/sftp/sftp_upload_job.h"

#include "platform/sftp/sftp_attributes.h"
#include "platform/sftp/sftp_protocol.h"
#include "platform/sftp/sftp_request.h"
#include "platform/sftp/sftp_session.h"

namespace orvane::platform {

void SftpUploadJob::start()
{
    if (!m_local.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !m_local.seek(m_plan.offset)) {
        stop({SftpError::LocalFile, QStringLiteral("Cannot read %1: %2").arg(m_plan.localPath, m_local.errorString())});
        finishWhenDrained();
        return;
    }
    // Total and progress both count from the start of the file: resuming a 100-byte file at 40
    // reports 40 of 100 first.
    m_total = m_local.size();
    m_transferred = m_plan.offset;
    m_next = quint64(m_plan.offset);
    quint32 flags = sftp::OpenWrite | sftp::OpenCreate;
    if (m_plan.truncate)
        flags |= sftp::OpenTruncate;
    // Counted like every request, so a cancel before the answer waits for it.
    ++m_outstanding;
    m_session.request(
        [&](quint32 id) {
            return SftpRequest::open(id, m_plan.remotePath, flags, SftpAttributes::withPermissions(m_plan.permissions));
        },
        [this](const SftpMessage& reply) {
            --m_outstanding;
            const SftpError error = SftpSession::errorOf(reply, sftp::Handle);
            // The handle is kept even if a cancel came in meanwhile, so that finishWhenDrained()
            // can close it.
            if (error.ok())
                m_handle = reply.handle;
            else
                stop(error);
            if (!m_stopping)
                reportProgress(true);
            pump();
        });
}

void SftpUploadJob::pump()
{
    if (m_stopping || (m_localEof && m_outstanding == 0)) {
        finishWhenDrained();
        return;
    }
    const quint32 chunk = m_session.writeChunk();
    const int limit = maxInFlight(chunk);
    // With 32768-byte chunks a 70000-byte file goes out as writes at 0, 32768 and 65536, the last
    // one 4464 bytes long.
    while (!m_localEof && m_outstanding < limit) {
        const QByteArray data = m_local.read(chunk);
        if (data.isEmpty()) {
            // An empty read means either the end or a failure; a failure must not pass for a
            // complete upload.
            if (!m_local.atEnd() && m_local.error() != QFileDevice::NoError) {
                stop({SftpError::LocalFile,
                      QStringLiteral("Cannot read %1: %2").arg(m_plan.localPath, m_local.errorString())});
                finishWhenDrained();
                return;
            }
            m_localEof = true;
            break;
        }
        writeAt(m_next, data);
        m_next += quint64(data.size());
    }
    // An empty file gets here with no write sent, so no reply would come to call pump() again.
    if (m_localEof && m_outstanding == 0)
        finishWhenDrained();
}

void SftpUploadJob::writeAt(quint64 offset, const QByteArray& data)
{
    ++m_outstanding;
    const qint64 size = data.size();
    const qint64 sentAt = sentNow();
    m_session.request([&](quint32 id) { return SftpRequest::write(id, m_handle, offset, data); },
                      [this, size, sentAt](const SftpMessage& reply) {
                          --m_outstanding;
                          answered(sentAt, size);
                          const SftpError error = SftpSession::errorOf(reply, sftp::Status);
                          if (!error.ok()) {
                              stop(error);
                          } else {
                              m_transferred += size;
                              reportProgress(false);
                          }
                          pump();
                      });
}

} // namespace orvane::platform
