#pragma once

#include "core/logic/ssh_config/ssh_config_file.h"
#include "core/model/forward_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane::core {

/// What an import did, for the user: hosts created or updated, keys
/// stored, and every line that could not be carried over with the reason.
struct SshConfigImportReport {
    struct Host {
        QString name;
        QString address;  ///< user@host:port
        bool created = false;
        QStringList jumps;  ///< names of the jump hosts, first hop first
        QString key;        ///< name of the stored key, if any
        int tunnelsAdded = 0;
    };
    struct Skipped {
        QString where;  ///< file:line
        QString text;   ///< the line as written
        QString reason;
    };

    QString source;     ///< the configuration file read
    QString error;      ///< set when nothing could be imported
    QList<Host> hosts;  ///< in the order they were written
    int keysAdded = 0;
    int keysReused = 0;
    QList<Skipped> skipped;
    QStringList notes;  ///< things the user should know that are no fault

    bool ok() const { return error.isEmpty(); }
    /// The report as plain text lines (what `orvane-cli import ssh-config` prints).
    QString toText() const;
};

/// Everything an import will write, worked out without touching the store.
struct SshConfigImportPlan {
    struct Key {
        QString path;
        QString name;  ///< the path with the home folder as "~"
        QString text;
        std::optional<QString> passphrase;
    };
    struct Tunnel {
        ForwardModel::Type type = ForwardModel::Type::local;
        QString name;
        QString localIP;
        QString localPort;
        QString remoteHost;
        QString remotePort;
    };
    struct Host {
        QString name;
        QString address;
        quint16 port = 22;
        QString user;
        int key = -1;  ///< index in `keys`, -1 for none
        QStringList jumps;  ///< names of planned hosts, first hop first
        QList<Tunnel> tunnels;
        bool useAgent = true;
        std::optional<bool> forwardAgent;
    };

    QString source;
    QString error;
    QList<Host> hosts;  ///< jump hosts before the hosts that use them
    QList<Key> keys;
    QList<SshConfigImportReport::Skipped> skipped;
    QStringList notes;
};

/// Imports the hosts of an OpenSSH client configuration (`~/.ssh/config`)
/// into the catalogue: each `Host` alias becomes a host of that name (an
/// existing host of that name is updated), its identity file a stored key,
/// its `ProxyJump` chain the host's jump hosts (hops that are no host yet
/// are created), its TCP forwards tunnel rules of the host.
///
/// Two steps, so that the slow part never holds the window: `plan` reads
/// the files and the keys (asking for pass phrases through the callback;
/// any thread), `apply` writes the plan through the catalogue services
/// (interface thread).
class SshConfigImport {
public:
    /// Asked for the pass phrase of an encrypted key file (`name` as shown to
    /// the user); `problem` is empty on the first question and says what was
    /// wrong with the previous answer after that. Nothing skips the key.
    using PassphraseQuestion = std::function<std::optional<QString>(const QString& name, const QString& problem)>;

    /// Wrong pass phrases accepted for one key before it is skipped.
    static constexpr int maxPassphraseTries = 3;

    /// The current user's home, SSH folder, name and machine name.
    static SshConfigPlaces userPlaces();
    /// `~/.ssh/config` of `places`.
    static QString defaultPath(const SshConfigPlaces& places);

    static SshConfigImportPlan plan(const QString& path, const SshConfigPlaces& places,
                                    const PassphraseQuestion& askPassphrase);
    static SshConfigImportReport apply(const SshConfigImportPlan& plan);
};

} // namespace orvane::core
