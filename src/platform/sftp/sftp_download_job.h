#pragma once

#include "platform/sftp/sftp_file_writer.h"
#include "platform/sftp/sftp_transfer_job.h"

#include <memory>

namespace orvane::platform {

struct SftpMessage;

/// Downloads a remote file into a local one with many reads in flight. It
/// reads to the end of the file (one read past the size seen at the start
/// confirms it), asks again for the rest of short reads, and writes each
/// piece at its offset.
///
/// Pieces can land out of order (a short read is asked for again later), so
/// the prefix of the local file that has no gap is tracked; a download
/// that does not complete cuts the file back to it, and a resume from the
/// file's size never continues after a hole. The file is written on a
/// thread of its own (`SftpFileWriter`); the job ends once it is written.
class SftpDownloadJob : public SftpTransferJob {
public:
    using SftpTransferJob::SftpTransferJob;
    ~SftpDownloadJob() override;
    void start() override;

protected:
    void pump() override;
    SftpError completeLocal() override;
    void settleLocal(bool complete) override;

private:
    void openLocal();
    void readAt(quint64 offset, quint32 length);
    void received(quint64 offset, quint32 length, const SftpMessage& reply);

    quint64 m_next = 0;   // next offset to ask for
    qint64 m_size = -1;   // size seen at the start; -1 unknown or grown since
    bool m_eof = false;
    bool m_probed = false;
    bool m_opened = false;
    std::unique_ptr<SftpFileWriter> m_writer;  // writes the pieces, tracks the gap-free prefix
    qint64 m_writtenPrefix = 0;                // the writer's prefix once it has ended
    bool m_settled = false;                    // the local file is cut to its prefix
};

} // namespace orvane::platform
