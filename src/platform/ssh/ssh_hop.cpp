#include "platform/ssh/ssh_hop.h"

#include "platform/ssh/known_hosts_file.h"
#include "platform/ssh/ssh_algorithms.h"
#include "platform/ssh/private_key_text.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

// Dead peers: a keep-alive left unacknowledged this long fails the socket.
constexpr int kUnackedTimeoutMs = 30000;
// libssh reads 4 KiB per poll; this many polls per drive keep up with a fast
// link without starving the other sessions of the thread.
constexpr int kPollsPerDrive = 64;

QString hostAndPort(const SshEndpoint& endpoint)
{
    return QStringLiteral("%1:%2").arg(endpoint.host).arg(endpoint.port);
}

} // namespace

SshHop::SshHop(int hop, SshEndpoint endpoint, const SshConnectOptions& options, int fd)
    : m_hop(hop),
      m_endpoint(std::move(endpoint)),
      m_knownHostsPath(options.knownHostsPath),
      m_trustedKnownHostsPaths(options.trustedKnownHostsPaths),
      m_policy(options.hostKeyPolicy),
      m_fd(fd)
{
}

// The event holds the session's poll handles, so the session is detached from it before either is
// freed.
SshHop::~SshHop()
{
    if (m_event) {
        ssh_event_remove_session(m_event, m_session);
        ssh_event_free(m_event);
    }
    if (m_session)
        ssh_free(m_session);
    // A bridged socket is the session's once it has started connecting.
    if (m_fd >= 0 && !m_connectStarted)
        ::close(m_fd);
}

void SshHop::start()
{
    for (const SshCredentials::PrivateKey& stored : m_endpoint.credentials.keys) {
        QString error;
        SshPrivateKey key = SshPrivateKey::parse(stored.text, stored.passphrase, &error);
        // A key whose pass phrase is missing or wrong is asked for at its turn;
        // a key that cannot be read at all fails the attempt here.
        if (key.isNull() && !PrivateKeyText::inspect(PrivateKeyText::normalize(stored.text)).encrypted) {
            fail(SshError::Kind::Other, error);
            return;
        }
        m_keys.push_back({stored.text, std::move(key)});
    }
    const SshCredentials& credentials = m_endpoint.credentials;
    // The agent first: a user whose agent holds the key is never asked for a
    // password (the same order as OpenSSH, which tries keys before prompts).
    if (!credentials.agentSocket.isEmpty())
        m_attempts.append({Method::Agent});
    for (int i = 0; i < int(m_keys.size()); ++i)
        m_attempts.append({Method::PublicKey, i});
    if (credentials.keyboardInteractive)
        m_attempts.append({Method::KeyboardInteractive});
    if (!credentials.password.isEmpty())
        m_attempts.append({Method::Password});
    m_attempts.append({Method::None});

    m_session = ssh_new();
    if (!m_session) {
        fail(SshError::Kind::Other, QStringLiteral("Cannot create an SSH session"));
        return;
    }
    const QByteArray host = m_endpoint.host.toUtf8();
    const unsigned int port = m_endpoint.port;
    const QByteArray user = credentials.user.toUtf8();
    const QByteArray knownHosts = m_knownHostsPath.toLocal8Bit();
    const QByteArray ciphers = SshAlgorithms::ciphers();
    const bool no = false;
    const int yes = 1;
    const int quiet = SSH_LOG_NOLOG;
    // The user's ~/.ssh/config is not ours to follow (it may name proxies,
    // ciphers or identities the host record does not).
    ssh_options_set(m_session, SSH_OPTIONS_PROCESS_CONFIG, &no);
    ssh_options_set(m_session, SSH_OPTIONS_LOG_VERBOSITY, &quiet);
    ssh_options_set(m_session, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(m_session, SSH_OPTIONS_PORT, &port);
    if (!user.isEmpty())
        ssh_options_set(m_session, SSH_OPTIONS_USER, user.constData());
    // libssh orders host key algorithms by the keys this file records.
    if (!credentials.agentSocket.isEmpty()) {
        const QByteArray agent = credentials.agentSocket.toLocal8Bit();
        ssh_options_set(m_session, SSH_OPTIONS_IDENTITY_AGENT, agent.constData());
    }
    if (!knownHosts.isEmpty())
        ssh_options_set(m_session, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData());
    ssh_options_set(m_session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    ssh_options_set(m_session, SSH_OPTIONS_CIPHERS_C_S, ciphers.constData());
    ssh_options_set(m_session, SSH_OPTIONS_CIPHERS_S_C, ciphers.constData());
    if (m_fd >= 0) {
        ssh_options_set(m_session, SSH_OPTIONS_FD, &m_fd);
    } else {
        // Without it a 32 KiB SFTP write waits on delayed ACKs, and so do keystrokes.
        ssh_options_set(m_session, SSH_OPTIONS_NODELAY, &yes);
    }
    if (credentials.forwardAgent && !credentials.agentSocket.isEmpty()) {
        ssh_callbacks_init(&m_sessionCallbacks);
        m_sessionCallbacks.userdata = this;
        m_sessionCallbacks.channel_open_request_auth_agent_function = &SshHop::agentChannelCallback;
        ssh_set_callbacks(m_session, &m_sessionCallbacks);
    }
    ssh_set_blocking(m_session, 0);
    m_state = State::Connecting;
}

// Static because libssh takes a plain C function; `self` is the `userdata` set in `start`.
// Returning null refuses the channel.
ssh_channel SshHop::agentChannelCallback(ssh_session session, void* self)
{
    auto* hop = static_cast<SshHop*>(self);
    return hop->onAgentChannel ? hop->onAgentChannel(session) : nullptr;
}

int SshHop::socket() const
{
    return m_session ? ssh_get_fd(m_session) : -1;
}

bool SshHop::wantsWrite() const
{
    return m_session && (ssh_get_poll_flags(m_session) & SSH_WRITE_PENDING);
}

bool SshHop::isDead() const
{
    return m_session && (ssh_get_status(m_session) & (SSH_CLOSED | SSH_CLOSED_ERROR));
}

QString SshHop::errorText() const
{
    const QString text = m_session ? QString::fromUtf8(ssh_get_error(m_session)) : QString();
    if (!text.isEmpty())
        return text;
    // libssh says nothing when the server's greeting is not one it can read
    // (it holds a NUL byte, say).
    if (m_state == State::Ready)
        return QStringLiteral("The host closed the connection");
    return hasServerGreeting() ? QStringLiteral("The SSH handshake failed after the server's greeting")
                               : QStringLiteral("The server's greeting is not one of an SSH server");
}

bool SshHop::hasServerGreeting() const
{
    return m_session && ssh_get_serverbanner(m_session) != nullptr;
}

void SshHop::fail(SshError::Kind kind, const QString& message)
{
    // Set before the callback, so a handler that looks at the hop already sees it failed, and
    // later calls to `drive` return at once.
    m_state = State::Failed;
    if (onFailed)
        onFailed({kind, message, m_hop});
}

void SshHop::setUpSocket()
{
    // A bridged socket is not the TCP connection to the host, so the TCP options below are not for
    // it.
    if (m_fd >= 0)
        return;
    const int fd = ssh_get_fd(m_session);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
#ifdef TCP_USER_TIMEOUT
    const unsigned int timeout = kUnackedTimeoutMs;
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof timeout);
#endif
}

bool SshHop::driveConnect()
{
    // Set before the first `ssh_connect`, because that call hands a bridged descriptor to libssh.
    // Otherwise the destructor would close it as well.
    m_connectStarted = true;
    const int rc = ssh_connect(m_session);
    // Not finished yet: the state stays Connecting and the next `drive` calls `ssh_connect` again,
    // which resumes where it stopped.
    if (rc == SSH_AGAIN)
        return false;
    if (rc != SSH_OK) {
        fail(SshError::Kind::Socket, errorText());
        return true;
    }
    setUpSocket();
    if (onTransportOpen)
        onTransportOpen();
    // The event is created only once the connection is up, since `ssh_connect` does its own
    // polling until then. Every later state that `drive` polls in depends on it; a failure here
    // moves to Failed, where `drive` never touches it.
    m_event = ssh_event_new();
    if (!m_event || ssh_event_add_session(m_event, m_session) != SSH_OK) {
        fail(SshError::Kind::Other, QStringLiteral("Cannot watch the SSH session"));
        return true;
    }
    checkHostKey();
    return true;
}

void SshHop::checkHostKey()
{
    ssh_key key = nullptr;
    char* base64 = nullptr;
    // The export can fail after the key was obtained, so the key is freed on the error path too.
    if (ssh_get_server_publickey(m_session, &key) != SSH_OK || ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK) {
        if (key)
            ssh_key_free(key);
        fail(SshError::Kind::Other, QStringLiteral("The server at %1 sent no usable host key").arg(hostAndPort(m_endpoint)));
        return;
    }
    const QByteArray blob = QByteArray::fromBase64(QByteArray(base64));
    ssh_string_free_char(base64);
    ssh_key_free(key);

    // Orvane's own file and the user's files are read as one set, as
    // OpenSSH reads its files: a revoked key is refused, a key any of them
    // records is trusted, and only then does another recorded key refuse.
    const QString fingerprint = KnownHostsFile::fingerprint(blob);
    // The verdict waits until every file is read, because a later file can still revoke a key that
    // an earlier one records as known.
    bool known = false;
    QStringList changedIn;
    QStringList recorded;
    for (const QString& path : QStringList{m_knownHostsPath} + m_trustedKnownHostsPaths) {
        if (path.isEmpty())
            continue;
        const KnownHostsFile::Lookup found = KnownHostsFile(path).lookup(m_endpoint.host, m_endpoint.port, blob);
        if (found.match == KnownHostsFile::Match::Revoked) {
            fail(SshError::Kind::Other, QStringLiteral("The host key of %1 (%2) is marked as revoked in %3")
                                            .arg(hostAndPort(m_endpoint), fingerprint, path));
            return;
        }
        if (found.match == KnownHostsFile::Match::Known)
            known = true;
        if (found.match == KnownHostsFile::Match::Changed) {
            changedIn.append(path);
            recorded.append(found.recordedFingerprints);
        }
    }
    // Checked before `changedIn`: if one file records a different key for the host and another
    // records the offered one, the login goes ahead.
    if (known) {
        m_state = State::Authenticating;
        return;
    }
    if (!changedIn.isEmpty()) {
        // Two files holding the same old key would otherwise show its fingerprint twice in the
        // message.
        recorded.removeDuplicates();
        fail(SshError::Kind::Other,
             QStringLiteral("The host key of %1 has changed: recorded %2, offered %3. "
                            "The connection was refused; if the change is expected, remove the old key from %4.")
                 .arg(hostAndPort(m_endpoint), recorded.join(QStringLiteral(", ")), fingerprint,
                      changedIn.join(QStringLiteral(" and "))));
        return;
    }
    // A non-empty blob marks the question as open; `answerHostKey` does nothing without it, so it
    // is stored before either path below.
    m_pendingKeyBlob = blob;
    if (m_policy == SshHostKeyPolicy::AcceptNew) {
        answerHostKey(true);
        return;
    }
    m_state = State::AwaitingHostKeyAnswer;
    if (onHostKeyQuestion)
        onHostKeyQuestion({m_hop, m_endpoint.host, m_endpoint.port, QString::fromLatin1(KnownHostsFile::keyType(blob)),
                           fingerprint});
}

void SshHop::answerHostKey(bool accept)
{
    if (m_pendingKeyBlob.isEmpty() || m_state == State::Failed)
        return;
    // Taking the blob out closes the question, so a second answer returns at the check above.
    const QByteArray blob = std::exchange(m_pendingKeyBlob, QByteArray());
    if (!accept) {
        fail(SshError::Kind::Other,
             QStringLiteral("The host key of %1 (%2) was not accepted")
                 .arg(hostAndPort(m_endpoint), KnownHostsFile::fingerprint(blob)));
        return;
    }
    QString error;
    // An accepted key that cannot be recorded fails the hop; the login does not continue with an
    // unrecorded key.
    if (!KnownHostsFile(m_knownHostsPath).record(m_endpoint.host, m_endpoint.port, blob, &error)) {
        fail(SshError::Kind::Other, error);
        return;
    }
    m_state = State::Authenticating;
}

void SshHop::answerPrompt(const QStringList& answers, SshPromptReply reply)
{
    if (m_state != State::AwaitingPromptAnswer)
        return;
    const int passphraseKey = std::exchange(m_passphraseKey, -1);
    if (reply == SshPromptReply::Cancelled) {
        fail(SshError::Kind::Other, QStringLiteral("The log-in was cancelled"));
        return;
    }
    m_state = State::Authenticating;
    if (reply == SshPromptReply::Declined) {
        ++m_attempt;
        return;
    }
    if (passphraseKey >= 0) {
        Key& key = m_keys.at(size_t(passphraseKey));
        QString error;
        key.key = SshPrivateKey::parse(key.text, answers.value(0).toUtf8(), &error);
        if (key.key.isNull())
            askPassphrase(passphraseKey, true);
        return;
    }
    const int count = ssh_userauth_kbdint_getnprompts(m_session);
    for (int i = 0; i < count; ++i)
        ssh_userauth_kbdint_setanswer(m_session, unsigned(i), answers.value(i).toUtf8().constData());
}

void SshHop::askPassphrase(int key, bool retry)
{
    m_passphraseKey = key;
    SshPromptInfo info;
    info.hop = m_hop;
    info.purpose = SshPromptInfo::Purpose::KeyPassphrase;
    info.retry = retry;
    info.prompts.append({retry ? QStringLiteral("The pass phrase is wrong. Pass phrase of the private key:")
                               : QStringLiteral("Pass phrase of the private key:"),
                         false});
    m_state = State::AwaitingPromptAnswer;
    if (onPrompt)
        onPrompt(info);
}

bool SshHop::driveKeyboardInteractive(int* rc)
{
    const QString& password = m_endpoint.credentials.password;
    for (;;) {
        *rc = ssh_userauth_kbdint(m_session, nullptr, nullptr);
        if (*rc == SSH_AUTH_DENIED && m_storedPasswordSent && !m_userAskedInteractive && !m_interactiveRestarted) {
            // The stored password was refused: one more round, this time the user's.
            m_interactiveRestarted = true;
            continue;
        }
        if (*rc != SSH_AUTH_INFO)
            return false;
        const int count = ssh_userauth_kbdint_getnprompts(m_session);
        // PAM often ends with a round without questions: answer it at once.
        if (count <= 0)
            continue;
        SshPromptInfo info;
        info.hop = m_hop;
        info.name = QString::fromUtf8(ssh_userauth_kbdint_getname(m_session));
        info.instruction = QString::fromUtf8(ssh_userauth_kbdint_getinstruction(m_session));
        for (int i = 0; i < count; ++i) {
            char echo = 0;
            const char* text = ssh_userauth_kbdint_getprompt(m_session, unsigned(i), &echo);
            info.prompts.append({QString::fromUtf8(text), echo != 0});
        }
        // One hidden question is the password: the stored one answers it, once.
        if (count == 1 && !info.prompts.first().echo && !password.isEmpty() && !m_storedPasswordSent) {
            m_storedPasswordSent = true;
            ssh_userauth_kbdint_setanswer(m_session, 0, password.toUtf8().constData());
            continue;
        }
        m_userAskedInteractive = true;
        m_state = State::AwaitingPromptAnswer;
        if (onPrompt)
            onPrompt(info);
        return true;
    }
}

bool SshHop::driveAuthentication()
{
    bool moved = false;
    const SshCredentials& credentials = m_endpoint.credentials;
    while (m_attempt < m_attempts.size()) {
        const Attempt attempt = m_attempts.at(m_attempt);
        int rc = SSH_AUTH_ERROR;
        switch (attempt.method) {
        case Method::KeyboardInteractive:
            if (driveKeyboardInteractive(&rc))
                return true;
            break;
        case Method::Agent:
            // Each of the agent's keys in turn; denied when it holds none
            // that the server accepts (or no agent answers).
            rc = ssh_userauth_agent(m_session, nullptr);
            break;
        case Method::PublicKey:
            if (m_keys.at(size_t(attempt.key)).key.isNull()) {
                askPassphrase(attempt.key, !m_endpoint.credentials.keys.at(attempt.key).passphrase.isEmpty());
                return true;
            }
            rc = ssh_userauth_publickey(m_session, nullptr, m_keys.at(size_t(attempt.key)).key.handle());
            break;
        case Method::Password:
            // Refused already as the answer of a keyboard-interactive round:
            // the same password again would only count one more failure.
            if (m_storedPasswordSent) {
                rc = SSH_AUTH_DENIED;
                break;
            }
            rc = ssh_userauth_password(m_session, nullptr, credentials.password.toUtf8().constData());
            break;
        case Method::None:
            rc = ssh_userauth_none(m_session, nullptr);
            break;
        }
        if (rc == SSH_AUTH_AGAIN)
            return moved;
        if (rc == SSH_AUTH_SUCCESS) {
            m_state = State::Ready;
            if (onReady)
                onReady();
            return true;
        }
        if (rc == SSH_AUTH_ERROR) {
            fail(isDead() ? SshError::Kind::Socket : SshError::Kind::Other, errorText());
            return true;
        }
        // Denied, or accepted as one step of several: go on with the next method.
        ++m_attempt;
        moved = true;
    }
    fail(SshError::Kind::Authentication, QStringLiteral("All authentication methods failed"));
    return true;
}

bool SshHop::drive()
{
    switch (m_state) {
    case State::Created:
    case State::Failed:
        return false;
    case State::Connecting:
        return driveConnect();
    default:
        break;
    }
    bool moved = false;
    // A zero timeout never waits, and the loop ends at the first poll that has nothing to do. At 4
    // KiB a poll, one drive reads at most 64 × 4 = 256 KiB. Polling also goes on while a host key
    // or prompt answer is awaited.
    for (int i = 0; i < kPollsPerDrive && ssh_event_dopoll(m_event, 0) == SSH_OK; ++i)
        moved = true;
    // Reads the state afresh after polling, and runs after it so that replies just received are
    // acted on in the same drive.
    if (m_state == State::Authenticating)
        moved |= driveAuthentication();
    return moved;
}

void SshHop::sendKeepAlive()
{
    // Sent only after login, so no extra message falls into the key exchange or authentication.
    if (m_state == State::Ready && !isDead())
        ssh_send_ignore(m_session, "");
}

void SshHop::disconnect()
{
    if (m_session && m_state != State::Created && !isDead()) {
        // libssh 0.10 leaves a socket it was given (a jump hop's bridge) open
        // on disconnecting and forgets it: closed here when it was still its.
        const bool bridgeOpen = m_fd >= 0 && ssh_get_fd(m_session) == m_fd;
        ssh_disconnect(m_session);
        // The destructor does not close the descriptor a second time, because `m_connectStarted`
        // is already true once the session has held it.
        if (bridgeOpen)
            ::close(m_fd);
    }
}

} // namespace orvane::platform
