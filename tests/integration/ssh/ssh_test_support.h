#pragma once

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_connect_options.h"
#include "support/ssh_peer.h"
#include "support/wait_until.h"

#include <QByteArray>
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

} // namespace orvane::test
