#pragma once

#include <QObject>
#include <QPointer>

namespace orvane::platform {
class SftpClient;
class SshClient;
}

namespace orvane::core {

class TermModel;

/// The connection a transfer runs on: its SFTP client and SSH client while
/// connected. A session's link follows the session through reconnects (a
/// new connection gives new clients); `orvane-cli` links one connection.
class TransferLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// The SFTP client when connected and ready; null otherwise.
    virtual platform::SftpClient* sftp() const = 0;
    /// The SSH client (remote commands) when connected; null otherwise.
    virtual platform::SshClient* ssh() const = 0;
    /// The session behind the link, if any.
    virtual TermModel* session() const { return nullptr; }

    /// The link of `session` (made on first ask; a child of the session).
    static TransferLink* of(TermModel* session);
    /// A link over one connection that stays as it is.
    static TransferLink* fixed(platform::SshClient* ssh, platform::SftpClient* sftp, QObject* parent);

signals:
    /// Emitted when the connection was lost or is back.
    void connectionChanged();
};

} // namespace orvane::core
