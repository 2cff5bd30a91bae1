#pragma once

#include <QString>

#include <libssh/libssh.h>

#include <functional>
#include <memory>
#include <vector>

namespace orvane::platform {

class SshSocketRelay;

/// The user's ssh-agent offered to the target host: every "auth-agent"
/// channel the host opens (a program there asking the agent) is joined to
/// a new connection to the agent's socket. Owned and driven by
/// `SshConnectionWorker` on the connection's I/O thread. Internal to the
/// SSH engine.
class SshAgentForwarding {
public:
    /// `socketPath` is the agent's socket (SSH_AUTH_SOCK); `wake` asks the
    /// I/O loop for another pass.
    SshAgentForwarding(QString socketPath, std::function<void()> wake);
    ~SshAgentForwarding();
    SshAgentForwarding(const SshAgentForwarding&) = delete;
    SshAgentForwarding& operator=(const SshAgentForwarding&) = delete;

    /// A channel for an agent request of the host, or null (the request is
    /// then refused) when the agent cannot be reached. Called by libssh.
    ssh_channel accept(ssh_session session);

    /// Relays both ways; true when anything moved.
    bool drive();
    void removeFinished();
    /// The connection has gone: every agent connection closes.
    void abandon(const QString& reason);

private:
    QString m_socketPath;
    std::function<void()> m_wake;
    std::vector<std::unique_ptr<SshSocketRelay>> m_relays;
};

} // namespace orvane::platform
