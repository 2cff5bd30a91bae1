/*
 * Answers which clients a transfer may use at this moment, so that a task can ask again at each
 * step. One variant reads the session's status and clients on each call and so picks up those of a
 * new connection; the other guards one fixed pair and answers null once they are gone or unusable.
 * The session variant is found again by its object name among the session's direct children, which
 * keeps it to one per session.
 */
#include "core/session/sftp/transfer_link.h"

#include "core/session/term_model.h"
#include "platform/sftp/sftp_client.h"
#include "platform/ssh/ssh_client.h"

namespace orvane::core {

namespace {

class SessionLink : public TransferLink {
public:
    explicit SessionLink(TermModel* session) : TransferLink(session), m_session(session)
    {
        setObjectName(QStringLiteral("TransferLink"));
        // This fires on each status change, not just on loss or return, so a receiver has to ask
        // sftp() for the present state.
        connect(&session->status, &platform::ObservableBase::changed, this, &TransferLink::connectionChanged);
    }
    platform::SftpClient* sftp() const override
    {
        if (m_session->status.value() != SessionStatus::Connected)
            return nullptr;
        platform::SftpClient* client = m_session->sftp();
        return client && client->state() == platform::SftpClient::State::Ready ? client : nullptr;
    }
    platform::SshClient* ssh() const override
    {
        platform::SshClient* client = m_session->client();
        return m_session->status.value() == SessionStatus::Connected && client && !client->isClosed() ? client : nullptr;
    }
    TermModel* session() const override { return m_session; }

private:
    TermModel* m_session;
};

class FixedLink : public TransferLink {
public:
    FixedLink(platform::SshClient* ssh, platform::SftpClient* sftp, QObject* parent)
        : TransferLink(parent), m_ssh(ssh), m_sftp(sftp)
    {
        if (ssh)
            connect(ssh, &platform::SshClient::closed, this, &TransferLink::connectionChanged);
    }
    platform::SftpClient* sftp() const override
    {
        // The guarded pointer turns null when the client is deleted, so the link may outlive the
        // connection it was made for.
        return m_sftp && m_sftp->state() == platform::SftpClient::State::Ready ? m_sftp.data() : nullptr;
    }
    platform::SshClient* ssh() const override { return m_ssh && !m_ssh->isClosed() ? m_ssh.data() : nullptr; }

private:
    QPointer<platform::SshClient> m_ssh;
    QPointer<platform::SftpClient> m_sftp;
};

} // namespace

TransferLink* TransferLink::of(TermModel* session)
{
    if (!session)
        return nullptr;
    if (auto* existing = session->findChild<TransferLink*>(QStringLiteral("TransferLink"), Qt::FindDirectChildrenOnly))
        return existing;
    return new SessionLink(session);
}

TransferLink* TransferLink::fixed(platform::SshClient* ssh, platform::SftpClient* sftp, QObject* parent)
{
    return new FixedLink(ssh, sftp, parent);
}

} // namespace orvane::core
