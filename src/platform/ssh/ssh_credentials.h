#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvane::platform {

/// How to log in to one host. Secret members are never printed or logged.
struct SshCredentials {
    /// A private key as stored: its text (OpenSSH or PEM) and pass phrase
    /// (empty when it has none).
    struct PrivateKey {
        QByteArray text;
        QByteArray passphrase;
    };

    QString user;
    QString password;          ///< tried after the keys when not empty
    QList<PrivateKey> keys;    ///< tried in order
    /// The socket of an ssh-agent (SSH_AUTH_SOCK): its keys are offered
    /// before every other method. Empty: no agent.
    QString agentSocket;
    /// Lets programs on the target use that agent through the shell
    /// ("auth-agent-req@openssh.com"); needs `agentSocket`.
    bool forwardAgent = false;
    /// Try keyboard-interactive first; its prompts go up as requests the
    /// caller answers (`SshClient::promptRequested`).
    bool keyboardInteractive = true;
};

} // namespace orvane::platform
