#pragma once

#include "platform/ssh/ssh_connect_options.h"
#include "platform/ssh/ssh_endpoint.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/ssh_host_key_info.h"
#include "platform/ssh/ssh_private_key.h"
#include "platform/ssh/ssh_prompt_info.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include <functional>
#include <vector>

namespace orvane::platform {

/// One libssh session of a connection (a jump host or the target) on the
/// connection's I/O thread: TCP or bridged transport, key exchange, host key
/// check, authentication in the order ssh-agent, each key, keyboard-interactive
/// (a round asking one hidden question answered once with the stored password
/// before anyone is asked), the password, "none". A key whose pass phrase is
/// missing or wrong is asked for when its turn comes, again while it is wrong. Everything is non-blocking; `drive` advances it when
/// its socket is ready. Internal to the SSH engine.
class SshHop {
public:
    enum class State {
        Created,
        Connecting,
        AwaitingHostKeyAnswer,
        Authenticating,
        AwaitingPromptAnswer,
        Ready,
        Failed,
    };

    /// `hop` is the 1-based jump host number, 0 for the target. `fd` is the
    /// bridged transport (a socket the session takes over), -1 for TCP.
    SshHop(int hop, SshEndpoint endpoint, const SshConnectOptions& options, int fd);
    ~SshHop();
    SshHop(const SshHop&) = delete;
    SshHop& operator=(const SshHop&) = delete;

    /// Parses the keys, creates the session and starts connecting.
    void start();
    /// Advances connecting and authentication and lets libssh read and write.
    /// Returns true when anything moved.
    bool drive();

    void answerHostKey(bool accept);
    /// Answers the current round of questions: a keyboard-interactive round or
    /// a key's pass phrase. Declined skips the method, cancelled ends the attempt.
    void answerPrompt(const QStringList& answers, SshPromptReply reply);

    /// Sends a keep-alive message (an SSH "ignore" message, which needs no
    /// reply; unacknowledged, it makes a dead peer's socket fail).
    void sendKeepAlive();
    /// True once a ready session has lost its connection.
    bool isDead() const;
    QString errorText() const;
    /// True once the server's greeting line has been read.
    bool hasServerGreeting() const;
    void disconnect();

    int hop() const { return m_hop; }
    const SshEndpoint& endpoint() const { return m_endpoint; }
    State state() const { return m_state; }
    ssh_session session() const { return m_session; }
    /// The socket libssh reads and writes, -1 before it exists.
    int socket() const;
    /// True when libssh has output waiting for the socket.
    bool wantsWrite() const;

    std::function<void(const SshHostKeyInfo&)> onHostKeyQuestion;
    std::function<void(const SshPromptInfo&)> onPrompt;
    /// Called once the transport is open and the keys are exchanged, before
    /// the host key check and the login.
    std::function<void()> onTransportOpen;
    std::function<void()> onReady;
    std::function<void(const SshError&)> onFailed;
    /// A channel for an "auth-agent" channel the server opens, or null to
    /// refuse it; only asked when the endpoint forwards the agent.
    std::function<ssh_channel(ssh_session)> onAgentChannel;

private:
    enum class Method { Agent, KeyboardInteractive, PublicKey, Password, None };
    struct Attempt {
        Method method;
        int key = -1;
    };

    struct Key {
        QByteArray text;
        SshPrivateKey key;  ///< null until a pass phrase opened it
    };

    bool driveConnect();
    bool driveAuthentication();
    /// Runs one turn of keyboard-interactive; true when the state changed or
    /// the user is asked, false with `rc` set for the attempt loop.
    bool driveKeyboardInteractive(int* rc);
    void askPassphrase(int key, bool retry);
    void checkHostKey();
    void fail(SshError::Kind kind, const QString& message);
    void setUpSocket();

    int m_hop;
    SshEndpoint m_endpoint;
    QString m_knownHostsPath;
    QStringList m_trustedKnownHostsPaths;
    SshHostKeyPolicy m_policy;
    int m_fd;
    bool m_connectStarted = false;  // libssh owns a bridged socket from then on, until `disconnect`
    ssh_session m_session = nullptr;
    ssh_event m_event = nullptr;
    State m_state = State::Created;

    static ssh_channel agentChannelCallback(ssh_session session, void* self);

    ssh_callbacks_struct m_sessionCallbacks{};
    std::vector<Key> m_keys;
    int m_passphraseKey = -1;       // the key whose pass phrase is being asked
    bool m_storedPasswordSent = false;  // the stored password answered a keyboard-interactive round
    bool m_userAskedInteractive = false;  // the user saw a keyboard-interactive round
    bool m_interactiveRestarted = false;
    QList<Attempt> m_attempts;
    qsizetype m_attempt = 0;
    QByteArray m_pendingKeyBlob;
};

} // namespace orvane::platform
