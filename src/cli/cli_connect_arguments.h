#pragma once

#include "platform/ssh/ssh_connect_options.h"

#include <QString>
#include <QStringList>

namespace orvane::cli {

/// The connection options shared by the SSH subcommands, parsed from the
/// command line:
///
///     --host H --port P --user U
///     --password-env VAR               password from that environment variable
///     --key FILE [--passphrase-env VAR]
///     --jump USER@HOST:PORT            repeatable, first hop first; each may be
///         followed by --jump-password-env VAR, --jump-key FILE,
///         --jump-passphrase-env VAR, which apply to that hop
///     --known-hosts FILE               default: known_hosts in the store folder
///     --connect-timeout SECONDS        limit of each connecting step, 0 for none
///     --no-agent                       the keys of ssh-agent are not tried
///
/// Passwords never come from the command line itself (other users can read
/// it); host keys seen for the first time are recorded silently. As in the
/// terminal, the user's ~/.ssh/known_hosts is trusted (never written) and
/// their ssh-agent (SSH_AUTH_SOCK) logs in first.
struct CliConnectArguments {
    platform::SshConnectOptions options;
    /// Arguments that are not options, and everything after "--".
    QStringList positional;
    QString error;

    bool ok() const { return error.isEmpty(); }

    static CliConnectArguments parse(const QStringList& args);
    /// True when "--help" comes before any "--" (after it, it belongs to the command).
    static bool wantsHelp(const QStringList& args);
    /// The lines that describe the options, for --help.
    static const char* help();
};

} // namespace orvane::cli
