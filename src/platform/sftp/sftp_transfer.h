#pragma once

#include "platform/sftp/sftp_error.h"
#include "platform/sftp/sftp_transfer_plan.h"

#include <QObject>
#include <QPointer>

namespace orvane::platform {

class SshClient;

/// A whole-file download or upload running on the connection's I/O thread.
/// Progress comes at most ten times a second and once at the end.
class SftpTransfer : public QObject {
    Q_OBJECT
public:
    ~SftpTransfer() override;

    const SftpTransferPlan& plan() const { return m_plan; }
    /// Bytes in the target so far, the resumed part included.
    qint64 transferred() const { return m_transferred; }
    /// Size of the source; -1 when unknown.
    qint64 total() const { return m_total; }
    bool isFinished() const { return m_finished; }
    SftpError error() const { return m_error; }

    /// Stops the transfer; it finishes with the Cancelled code. The target
    /// keeps what was written (a later transfer can resume from there).
    void cancel();

signals:
    /// Emitted as bytes arrive in the target.
    void progress(qint64 transferred, qint64 total);
    /// Emitted once, when the transfer has ended; `error.ok()` on success.
    void finished(const orvane::platform::SftpError& error);

private:
    friend class SshClient;
    friend class SftpClient;
    SftpTransfer(SshClient* client, quint64 id, SftpTransferPlan plan, QObject* parent);
    void handleProgress(qint64 transferred, qint64 total);
    void handleFinished(const SftpError& error);

    QPointer<SshClient> m_client;
    quint64 m_id;
    SftpTransferPlan m_plan;
    qint64 m_transferred = 0;
    qint64 m_total = -1;
    bool m_finished = false;
    SftpError m_error;
};

} // namespace orvane::platform
