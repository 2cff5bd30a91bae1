#pragma once

#include "core/logic/ssh_config/ssh_config_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::core {

/// What an OpenSSH configuration says about one host name, resolved as
/// `ssh NAME` would: the lines that apply are read in order and the first
/// value of each option wins (identity files and forwards add up), then
/// the tokens and `~` that OpenSSH expands in each option are expanded.
struct SshConfigHost {
    /// One `ProxyJump` hop: "[user@]host[:port]" or "ssh://[user@]host[:port]".
    struct Hop {
        QString text;  ///< as written
        QString host;
        QString user;  ///< empty when not given
        std::optional<quint16> port;
    };
    /// One `LocalForward` or `RemoteForward` that maps to a TCP forward.
    struct Forward {
        bool remote = false;
        QString bindAddress;  ///< empty when not given
        quint16 bindPort = 0;
        QString targetHost;
        quint16 targetPort = 0;
        const SshConfigLine* line = nullptr;
    };
    /// A line that applies but cannot be carried over, and why.
    struct Skipped {
        const SshConfigLine* line = nullptr;
        QString reason;
    };

    QString alias;
    QString hostName;  ///< `HostName`, or the alias
    quint16 port = 22;
    QString user;      ///< `User`, or the local user
    /// One `IdentityFile`, expanded.
    struct Identity {
        QString path;
        const SshConfigLine* line = nullptr;
    };
    QList<Identity> identityFiles;  ///< in order
    QList<Hop> jumps;           ///< empty: direct (also for "ProxyJump none")
    QList<Forward> forwards;
    std::optional<bool> forwardAgent;
    /// False when `IdentityAgent none` or `IdentitiesOnly yes` applies.
    bool useAgent = true;
    QList<Skipped> skipped;

    /// Resolves `alias` over `config`.
    static SshConfigHost resolve(const SshConfigFile& config, const QString& alias, const SshConfigPlaces& places);

    /// Parses one ProxyJump hop; nothing when it is not of the forms above.
    static std::optional<Hop> parseHop(const QString& text);
    /// Parses a forward's arguments ("[bind:]port host:hostport", "bind/port
    /// host/hostport", "[v6]:port …"); nothing, and `why`, when it is not a
    /// TCP forward this program can carry.
    static std::optional<Forward> parseForward(bool remote, const QStringList& arguments, QString* why);
};

} // namespace orvane::core
