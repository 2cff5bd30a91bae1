#pragma once

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_connect_options.h"
#include "support/ssh_peer.h"
#include "support/wait_until.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace orvane::test {

/// True once the peer's log shows `text` (sshd writes it a moment after
/// the client hears the outcome); waits up to five seconds.
bool logShows(const SshPeer& peer, const QString& text);

/// Reads a whole file (a key of the test user …); empty when unreadable.
QByteArray readFile(const QString& path);

/// Options for the test user on `peer`: password login only (no
/// keyboard-interactive), first host keys accepted silently, host keys kept
/// in `knownHosts`.
platform::SshConnectOptions passwordOptions(const SshPeer& peer, const QString& knownHosts);

/// An endpoint of the test user on `peer` that logs in with the password only.
platform::SshEndpoint passwordEndpoint(const SshPeer& peer);

/// An endpoint of the test user on `peer` that logs in with one key file.
platform::SshEndpoint keyEndpoint(const SshPeer& peer, const QString& keyFile, const QByteArray& passphrase = {});

/// Connects and waits; true when connected, else `error` says why.
bool connectAndWait(platform::SshClient& client, const platform::SshConnectOptions& options,
                    platform::SshError* error = nullptr);

/// Runs a command and waits for its result.
platform::SshExecResult execAndWait(platform::SshClient& client, const QByteArray& command);

/// An ssh-agent of the test's own on a socket in a temporary folder,
/// stopped when destroyed.
class SshAgentProcess {
public:
    ~SshAgentProcess();
    bool start();
    /// Adds a private key file with ssh-add.
    bool add(const QString& keyFile);
    QString socket() const { return m_socket; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_socket;
};

#define ORVANE_START_AGENT(agent)                                              \
    do {                                                                       \
        if (!(agent).start())                                                  \
            ORVANE_SKIP_OR_FAIL("ssh-agent could not start");                  \
    } while (0)

} // namespace orvane::test
