#pragma once

#include "platform/ssh/ssh_client.h"
#include "platform/ssh/ssh_connect_options.h"

#include <QString>

namespace orvane::cli {

/// A connection for a subcommand: connects in the subcommand's event loop,
/// answers keyboard-interactive password prompts with the endpoint's
/// password, and says why it failed the way the terminal does
/// ("Connection Failed: …", "Authentication Failed: …").
class CliSshSession {
public:
    explicit CliSshSession(platform::SshConnectOptions options);

    /// Connects; on failure prints the reason to standard error and returns false.
    bool connect();
    platform::SshClient& client() { return m_client; }

    /// Exit status of a subcommand whose connection failed (as OpenSSH's).
    static constexpr int kConnectionFailed = 255;

private:
    platform::SshConnectOptions m_options;
    platform::SshClient m_client;
};

/// Runs the event loop until `done` holds.
void runUntil(const std::function<bool()>& done);

} // namespace orvane::cli
