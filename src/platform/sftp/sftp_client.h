#pragma once

#include "platform/sftp/sftp_attributes.h"
#include "platform/sftp/sftp_call.h"
#include "platform/sftp/sftp_entry.h"
#include "platform/sftp/sftp_error.h"
#include "platform/sftp/sftp_result.h"
#include "platform/sftp/sftp_transfer_plan.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace orvane::platform {

class SftpTransfer;
class SshClient;

/// SFTP on an SSH connection, for the interface thread. Every operation is
/// asynchronous: it is sent at once (so many can be in flight) and its
/// callback runs on the interface thread when the reply has come — unless
/// the `context` object given with it has been destroyed by then.
///
/// Paths and names are raw bytes: hosts with a legacy encoding (GBK …)
/// use non-UTF-8 names; the caller converts with the host's codec.
/// Operations may be started before `ready`; they wait for it, and fail with
/// NoConnection when the SFTP session cannot start.
class SftpClient : public QObject {
    Q_OBJECT
public:
    enum class State { Opening, Ready, Closed };

    ~SftpClient() override;

    State state() const { return m_state; }
    /// Why the session could not start or ended.
    QString errorString() const { return m_error; }

    using Done = std::function<void(const SftpError& error)>;
    using EntriesDone = std::function<void(const SftpError& error, const QList<SftpEntry>& entries)>;
    using AttributesDone = std::function<void(const SftpError& error, const SftpAttributes& attributes)>;
    using BytesDone = std::function<void(const SftpError& error, const QByteArray& bytes)>;

    /// All entries of a directory (as the server lists them, "." and ".." included).
    void list(const QByteArray& path, QObject* context, EntriesDone done);
    void stat(const QByteArray& path, QObject* context, AttributesDone done);
    void lstat(const QByteArray& path, QObject* context, AttributesDone done);
    /// The canonical form of a path ("." gives the login directory).
    void realpath(const QByteArray& path, QObject* context, BytesDone done);
    void mkdir(const QByteArray& path, QObject* context, Done done, quint32 permissions = 0755);
    void rmdir(const QByteArray& path, QObject* context, Done done);
    void remove(const QByteArray& path, QObject* context, Done done);
    void rename(const QByteArray& from, const QByteArray& to, QObject* context, Done done);
    /// Renames `from` over `to`, replacing it atomically; fails with
    /// OpUnsupported when the server has no such extension.
    void posixRename(const QByteArray& from, const QByteArray& to, QObject* context, Done done);
    void setAttributes(const QByteArray& path, const SftpAttributes& attributes, QObject* context, Done done);

    /// Opens a file with `sftp::OpenFlag` bits; the handle goes to the
    /// other file operations and must be closed with `closeFile`.
    void open(const QByteArray& path, quint32 flags, QObject* context, BytesDone done, quint32 permissions = 0644);
    /// Reads up to `length` bytes at `offset`; fewer may come. End of file
    /// is the error with `isEof()`.
    void read(const QByteArray& handle, quint64 offset, quint32 length, QObject* context, BytesDone done);
    void write(const QByteArray& handle, quint64 offset, const QByteArray& data, QObject* context, Done done);
    void fstat(const QByteArray& handle, QObject* context, AttributesDone done);
    void closeFile(const QByteArray& handle, QObject* context, Done done);

    /// Whole-file transfers, run on the I/O thread with deep pipelines.
    SftpTransfer* download(const QByteArray& remotePath, const QString& localPath, qint64 offset = 0);
    SftpTransfer* upload(const QString& localPath, const QByteArray& remotePath, qint64 offset = 0,
                         bool truncate = true);
    SftpTransfer* transfer(const SftpTransferPlan& plan);

    /// Ends the SFTP session; calls still pending fail.
    void close();

signals:
    /// Emitted when the session is ready.
    void ready();
    /// Emitted when the session cannot start (no SFTP on the server …).
    void failed(const QString& error);
    /// Emitted when a ready session ends.
    void closed(const QString& reason);

private:
    friend class SshClient;
    struct Pending {
        QPointer<QObject> context;
        bool bound = false;
        std::function<void(const SftpResult&)> done;
    };

    SftpClient(SshClient* client, quint64 id, QObject* parent);
    void call(SftpCall request, QObject* context, std::function<void(const SftpResult&)> done);
    void handleResult(quint64 call, const SftpResult& result);
    void handleReady();
    void handleFailed(const QString& error);
    void handleClosed(const QString& reason);

    QPointer<SshClient> m_client;
    quint64 m_id;
    State m_state = State::Opening;
    QString m_error;
    QHash<quint64, Pending> m_pending;
};

} // namespace orvane::platform
