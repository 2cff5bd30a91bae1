#include "platform/sftp/sftp_download_job.h"

#include "platform/sftp/sftp_protocol.h"
#include "platform/sftp/sftp_request.h"
#include "platform/sftp/sftp_session.h"

#include <algorithm>

namespace orvane::platform {

SftpDownloadJob::~SftpDownloadJob()
{
    if (!m_opened || m_settled)
        return;
    completeLocal();
    m_local.close();
    settleLocal(false);
}

void SftpDownloadJob::settleLocal(bool complete)
{
    // Cut before the end is reported: whoever resumes at once reads the
    // file's size as the gap-free prefix, never pieces written past a gap.
    if (!m_opened || m_settled)
        return;
    m_settled = true;
    if (!complete)
        QFile::resize(m_plan.localPath, std::max(m_writtenPrefix, m_plan.offset));
}

SftpError SftpDownloadJob::completeLocal()
{
    if (!m_writer)
        return {};
    m_writer->drain();
    const QString failure = m_writer->error();
    m_writtenPrefix = m_writer->prefix();
    // Its thread ends with the transfer, not whenever the job is let go.
    m_writer.reset();
    if (failure.isEmpty())
        return {};
    return {SftpError::LocalFile, QStringLiteral("Cannot write %1: %2").arg(m_plan.localPath, failure)};
}

void SftpDownloadJob::start()
{
    // Both requests are counted, so a cancel before their answers waits for them.
    ++m_outstanding;
    m_session.request(
        [&](quint32 id) { return SftpRequest::open(id, m_plan.remotePath, sftp::OpenRead, {}); },
        [this](const SftpMessage& reply) {
            --m_outstanding;
            const SftpError error = SftpSession::errorOf(reply, sftp::Handle);
            if (!error.ok())
                stop(error);
            else
                m_handle = reply.handle;
            // Tests m_stopping and not the error, so a stop made while the open was in flight also
            // ends here, before any fstat is sent.
            if (m_stopping) {
                finishWhenDrained();
                return;
            }
            ++m_outstanding;
            m_session.request([&](quint32 id) { return SftpRequest::fstat(id, m_handle); },
                              [this](const SftpMessage& attrs) {
                                  --m_outstanding;
                                  // A failed fstat or one without a size is no error: m_size stays
                                  // -1 and the reads go on until end of file.
                                  if (attrs.type == sftp::Attrs && attrs.attributes.hasSize())
                                      m_size = qint64(attrs.attributes.size);
                                  m_total = m_size;
                                  if (!m_stopping)
                                      openLocal();
                                  pump();
                              });
        });
}

void SftpDownloadJob::openLocal()
{
    const bool resume = m_plan.offset > 0;
    const QIODevice::OpenMode mode = resume ? QIODevice::ReadWrite : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_local.open(mode | QIODevice::Unbuffered) || (resume && !m_local.resize(m_plan.offset))) {
        stop({SftpError::LocalFile,
              QStringLiteral("Cannot write %1: %2").arg(m_plan.localPath, m_local.errorString())});
        return;
    }
    m_opened = true;
    m_writer = std::make_unique<SftpFileWriter>(m_local, m_plan.offset);
    m_next = quint64(m_plan.offset);
    m_transferred = m_plan.offset;
    reportProgress(true);
}

void SftpDownloadJob::pump()
{
    if (m_stopping || (m_eof && m_outstanding == 0)) {
        finishWhenDrained();
        return;
    }
    const quint32 chunk = m_session.readChunk();
    const int limit = maxInFlight(chunk);
    while (!m_eof && m_outstanding < limit) {
        // Also keeps the unsigned subtraction below from wrapping when a resume offset lies past
        // the size.
        if (m_size >= 0 && m_next >= quint64(m_size)) {
            // All of the known size is asked for: once it is in, one more read
            // confirms the end (or finds that the file has grown).
            if (m_outstanding > 0 || m_probed)
                break;
            m_probed = true;
            readAt(m_next, chunk);
            m_next += chunk;
            break;
        }
        // With a size of 100000 and a chunk of 32768, three full reads are followed by one of
        // 1696.
        const quint32 length = m_size >= 0 ? quint32(std::min<quint64>(chunk, quint64(m_size) - m_next)) : chunk;
        readAt(m_next, length);
        m_next += length;
    }
}

void SftpDownloadJob::readAt(quint64 offset, quint32 length)
{
    ++m_outstanding;
    const qint64 sentAt = sentNow();
    m_session.request([&](quint32 id) { return SftpRequest::read(id, m_handle, offset, length); },
                      [this, offset, length, sentAt](const SftpMessage& reply) {
                          --m_outstanding;
                          answered(sentAt, reply.type == sftp::Data ? reply.data.size() : 0);
                          // The window is topped up once half of it is used, so
                          // three quarters of it are in flight on average.
                          m_session.fitReceiveWindow(pipelineNeed() * 3 / 2);
                          received(offset, length, reply);
                          pump();
                      });
}

void SftpDownloadJob::received(quint64 offset, quint32 length, const SftpMessage& reply)
{
    if (reply.type != sftp::Data) {
        const SftpError error = SftpSession::errorOf(reply, sftp::Data);
        if (error.isEof())
            m_eof = true;
        else
            stop(error);
        return;
    }
    const qsizetype count = reply.data.size();
    if (quint64(count) > length) {
        stop({sftp::BadMessage, QStringLiteral("The server sent more data than was asked for")});
        return;
    }
    if (count == 0) {
        // An empty piece would have us ask for the same bytes forever.
        m_eof = true;
        return;
    }
    if (m_stopping)
        return;
    const QString failure = m_writer ? m_writer->error() : QString();
    if (!m_writer || !failure.isEmpty()) {
        stop({SftpError::LocalFile, QStringLiteral("Cannot write %1: %2").arg(m_plan.localPath, failure)});
        return;
    }
    m_writer->write(qint64(offset), reply.data.toByteArray());
    m_transferred += count;
    if (m_probed && m_size >= 0) {
        // The file grew after it was opened: read on to its new end.
        m_size = -1;
        m_total = -1;
    }
    reportProgress(false);
    if (quint64(count) < length)
        readAt(offset + quint64(count), length - quint32(count));
}

} // namespace orvane::platform
