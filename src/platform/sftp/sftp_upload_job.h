#pragma once

#include "platform/sftp/sftp_transfer_job.h"

namespace orvane::platform {

/// Uploads a local file into a remote one with many writes in flight, from
/// `offset` in both files (a resumed upload keeps what the host has).
class SftpUploadJob : public SftpTransferJob {
public:
    using SftpTransferJob::SftpTransferJob;
    void start() override;

protected:
    void pump() override;

private:
    void writeAt(quint64 offset, const QByteArray& data);

    quint64 m_next = 0;
    bool m_localEof = false;
};

} // namespace orvane::platform
