/*
 * Turns the connection options of a command line into SSH connect options: a target, a chain of
 * jump hosts and the host-key files. One walk over the arguments fills the target or the latest
 * jump host and stops at the first error, whose text is also the sign of failure. A saved host is
 * loaded after the walk, because its two options may come in either order and exclude --host and
 * --jump. The default known_hosts path, the agent sockets and the keyboard-interactive choice come
 * last, since they depend on what the earlier steps left.
 */
#include "cli/cli_connect_arguments.h"

#include "core/storage/store_folder.h"
#include "platform/paths/standard_dirs.h"

#include "core/logic/common/record_lookup.h"
#include "core/logic/hosts/host_credentials.h"
#include "core/model/certificate_model.h"
#include "core/model/host_model.h"
#include "core/model/record_adapters.h"
#include "core/storage/box.h"
#include "core/storage/secret_codec.h"
#include "core/storage/store.h"
#include "platform/protect/secret_protector.h"
#include "platform/ssh/ssh_user_files.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace orvane::cli {

using platform::SshEndpoint;

namespace {

// The command line carries only the name of the variable, so the secret does not show among the
// process arguments. A variable that is set but empty is accepted and gives an empty secret. On
// failure the value stays as it was.
bool readSecretFromEnvironment(const QString& variable, QString* value, QString* error)
{
    if (!qEnvironmentVariableIsSet(variable.toLocal8Bit().constData())) {
        *error = QStringLiteral("the environment variable %1 is not set").arg(variable);
        return false;
    }
    *value = qEnvironmentVariable(variable.toLocal8Bit().constData());
    return true;
}

bool addKey(SshEndpoint* endpoint, const QString& file, QString* error)
{
    QFile key(file);
    if (!key.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the key %1: %2").arg(file, key.errorString());
        return false;
    }
    // The pass phrase starts out empty; a later setPassphrase() fills it in. The content is not
    // checked here, so only a file that cannot be opened is an error.
    endpoint->credentials.keys.append({key.readAll(), {}});
    return true;
}

// Applies to the key added last: with --key a --key b --passphrase-env V, only b gets the pass
// phrase. This is why the order of the options matters.
bool setPassphrase(SshEndpoint* endpoint, const QString& variable, QString* error)
{
    if (endpoint->credentials.keys.isEmpty()) {
        *error = QStringLiteral("a pass phrase needs a key before it");
        return false;
    }
    QString passphrase;
    if (!readSecretFromEnvironment(variable, &passphrase, error))
        return false;
    endpoint->credentials.keys.last().passphrase = passphrase.toUtf8();
    return true;
}

// "USER@HOST:PORT", "HOST:PORT", "USER@HOST", "[v6]:PORT".
bool parseJump(const QString& text, SshEndpoint* endpoint, QString* error)
{
    QString rest = text;
    // Splits at the last @, so a user name may contain one: me@corp@gw:2200 gives the user me@corp
    // and the host gw. Without any @ the user is left unset.
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        endpoint->credentials.user = rest.left(at);
        rest = rest.mid(at + 1);
    }
    QString host = rest;
    QString port;
    // Brackets keep the colons of an IPv6 address apart from the one before the port. For
    // [::1]:2222 the bracket closes at index 4, so the host is ::1 and the port is read from index
    // 6.
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        host = rest.mid(1, close - 1);
        // A missing bracket, or anything but a colon after it, empties the host, and the check at
        // the end then refuses the text.
        if (close < 0 || (close + 1 < rest.size() && rest.at(close + 1) != QLatin1Char(':')))
            host.clear();
        port = rest.mid(close + 2);
    } else if (rest.count(QLatin1Char(':')) == 1) {
        // Only a single colon separates a port. An address such as fe80::1 has more, so it is
        // taken whole as the host, with port 22.
        host = rest.section(QLatin1Char(':'), 0, 0);
        port = rest.section(QLatin1Char(':'), 1);
    }
    bool portOk = true;
    endpoint->host = host;
    // toUShort() fails on text and on values above 65535, such as 70000. An empty port, as in
    // "gw:", means 22, while a typed 0 is refused below.
    endpoint->port = port.isEmpty() ? 22 : port.toUShort(&portOk);
    if (host.isEmpty() || !portOk || endpoint->port == 0) {
        *error = QStringLiteral("--jump wants USER@HOST:PORT, not \"%1\"").arg(text);
        return false;
    }
    return true;
}

QString agentSocket(bool useAgent)
{
    return useAgent ? platform::SshUserFiles::agentSocket() : QString();
}

} // namespace

const char* CliConnectArguments::help()
{
    return "connection options:\n"
           "  --host HOST --port PORT --user USER\n"
           "  --password-env VAR        the password is in the environment variable VAR\n"
           "  --key FILE                a private key (OpenSSH or PEM)\n"
           "  --passphrase-env VAR      the key's pass phrase is in VAR\n"
           "  --jump USER@HOST:PORT     a jump host (repeat in hop order); after it:\n"
           "      --jump-password-env VAR, --jump-key FILE, --jump-passphrase-env VAR\n"
           "  --known-hosts FILE        host key file (default: known_hosts in the store folder);\n"
           "                            the keys of ~/.ssh/known_hosts are trusted too, never written\n"
           "  --no-agent                do not log in with the keys of ssh-agent (SSH_AUTH_SOCK)\n"
           "  --connect-timeout SECONDS time limit of each connecting step on every hop\n"
           "                            (TCP, handshake, login; default 20, 0 for none)\n"
           "  --store DIR --host-id ID  a host of a store folder, with its saved credentials and jump hosts\n";
}

// A --help behind the first -- belongs to the positional words: "-- ls --help" does not ask for
// our help.
bool CliConnectArguments::wantsHelp(const QStringList& args)
{
    const qsizetype help = args.indexOf(QLatin1String("--help"));
    const qsizetype end = args.indexOf(QLatin1String("--"));
    return help >= 0 && (end < 0 || help < end);
}

namespace {

// A host of a store folder with its saved credentials and jump chain.
void loadFromStore(const QString& dir, const QString& hostId, const QString& agentSocket,
                   platform::SshConnectOptions* options, QString* error)
{
    // Reports failure through *error alone. The options stay untouched until the target has been
    // found, so an early return leaves no half-built chain.
    if (!QFileInfo(dir).isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(dir);
        return;
    }
    // The record types have to be known before the boxes below are read as models.
    core::registerRecordAdapters();
    // Read-only: connecting never changes a box.
    core::Store store(dir, std::make_shared<const core::SecretCodec>(platform::SecretProtector::forCurrentUser()),
                      nullptr, true);
    QString openError;
    const std::shared_ptr<core::Box> hosts = store.openBox(QStringLiteral("hosts"), &openError);
    if (!hosts) {
        *error = openError;
        return;
    }
    // Unlike the hosts, this box is optional: if it does not open, the list of certificates is
    // empty and the host is still loaded.
    const std::shared_ptr<core::Box> keys = store.openBox(QStringLiteral("certificates"), &openError);
    const QList<core::HostModel> all = hosts->valuesAs<core::HostModel>();
    const QList<core::CertificateModel> certificates =
        keys ? keys->valuesAs<core::CertificateModel>() : QList<core::CertificateModel>();
    auto find = [&](const QString& id) { return core::findById(all, id); };
    auto findCertificate = [&](const QString& id) { return core::findById(certificates, id); };
    const std::optional<core::HostModel> target = find(hostId);
    if (!target) {
        *error = QStringLiteral("there is no host %1 in %2").arg(hostId, dir);
        return;
    }
    // A host without a jump list is treated like one with an empty list. The ids are followed in
    // hop order.
    for (const QString& id : target->jumpHostIds.value_or(QStringList())) {
        const std::optional<core::HostModel> hop = find(id);
        if (!hop) {
            // As in the terminal: the hops before it are tried, then the chain breaks here.
            SshEndpoint missing;
            // With the ids a, x, b and no host x, the chain becomes a and this placeholder; b is
            // never added. *error stays empty, so parsing succeeds and the message travels with
            // the hop.
            missing.unavailable = QStringLiteral("Jump host %1 does not exist").arg(id);
            options->jumpHosts.append(missing);
            break;
        }
        options->jumpHosts.append(core::hostEndpoint(*hop, findCertificate, agentSocket));
    }
    options->target = core::hostEndpoint(*target, findCertificate, agentSocket);
}

} // namespace

// Does not throw: a failure is left as text in the result, so the caller has to check ok() before
// using the options.
CliConnectArguments CliConnectArguments::parse(const QStringList& args)
{
    CliConnectArguments result;
    platform::SshConnectOptions& options = result.options;
    options.hostKeyPolicy = platform::SshHostKeyPolicy::AcceptNew;
    options.target.credentials.keyboardInteractive = false;
    QString* error = &result.error;
    QString storeDir;
    QString hostId;
    bool useAgent = true;
    // Stopping at the first error keeps its message from being overwritten by a later one.
    for (qsizetype i = 0; i < args.size() && error->isEmpty(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--")) {
            // Everything after -- is taken as it stands, even words that look like options, as in
            // "-- ls --all".
            result.positional += args.mid(i + 1);
            break;
        }
        // Words with a single dash, such as -l, count as positional too.
        if (!arg.startsWith(QLatin1String("--"))) {
            result.positional.append(arg);
            continue;
        }
        // Handled before the check for a value, so it may stand last on the line.
        if (arg == QLatin1String("--no-agent")) {
            useAgent = false;
            continue;
        }
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(arg);
            break;
        }
        // The next word is taken whatever it looks like: "--user --host" makes --host the user
        // name.
        const QString value = args.at(++i);
        // Looked up again for each option, because appending a hop can move the elements of the
        // list and leave an older pointer dangling.
        SshEndpoint* jump = options.jumpHosts.isEmpty() ? nullptr : &options.jumpHosts.last();
        SshEndpoint& target = options.target;
        if (arg == QLatin1String("--host")) {
            target.host = value;
        } else if (arg == QLatin1String("--port")) {
            bool ok = false;
            target.port = value.toUShort(&ok);
            if (!ok || target.port == 0)
                *error = QStringLiteral("--port wants a port number, not \"%1\"").arg(value);
        } else if (arg == QLatin1String("--user")) {
            target.credentials.user = value;
        } else if (arg == QLatin1String("--password-env")) {
            readSecretFromEnvironment(value, &target.credentials.password, error);
        } else if (arg == QLatin1String("--key")) {
            addKey(&target, value, error);
        } else if (arg == QLatin1String("--passphrase-env")) {
            setPassphrase(&target, value, error);
        } else if (arg == QLatin1String("--jump")) {
            SshEndpoint hop;
            // The hop joins the chain only once its text has parsed, so a bad --jump leaves no
            // partial entry.
            hop.credentials.keyboardInteractive = false;
            if (parseJump(value, &hop, error))
                options.jumpHosts.append(hop);
        } else if (arg.startsWith(QLatin1String("--jump-")) && !jump) {
            *error = QStringLiteral("%1 needs a --jump before it").arg(arg);
        } else if (arg == QLatin1String("--jump-password-env")) {
            // jump cannot be null in this and the next --jump- branches: the branch above has
            // already caught such an option without a hop before it.
            readSecretFromEnvironment(value, &jump->credentials.password, error);
        } else if (arg == QLatin1String("--jump-key")) {
            addKey(jump, value, error);
        } else if (arg == QLatin1String("--jump-passphrase-env")) {
            setPassphrase(jump, value, error);
        } else if (arg == QLatin1String("--known-hosts")) {
            options.knownHostsPath = value;
        } else if (arg == QLatin1String("--connect-timeout")) {
            bool ok = false;
            // Zero is allowed and stands for no limit; a negative number or text such as 20s is
            // refused.
            options.connectTimeoutSeconds = value.toInt(&ok);
            if (!ok || options.connectTimeoutSeconds < 0)
                *error = QStringLiteral("--connect-timeout wants a number of seconds, not \"%1\"").arg(value);
        } else if (arg == QLatin1String("--store")) {
            storeDir = value;
        } else if (arg == QLatin1String("--host-id")) {
            hostId = value;
        } else {
            *error = QStringLiteral("unknown option %1").arg(arg);
        }
    }
    // Either option alone leads in here, so that the missing half is reported instead of being
    // ignored.
    if (result.ok() && (!storeDir.isEmpty() || !hostId.isEmpty())) {
        if (storeDir.isEmpty() || hostId.isEmpty())
            *error = QStringLiteral("--store and --host-id go together");
        else if (!options.target.host.isEmpty() || !options.jumpHosts.isEmpty())
            *error = QStringLiteral("--store/--host-id replace --host and --jump");
        else
            loadFromStore(storeDir, hostId, agentSocket(useAgent), &options, error);
        // Host keys stay beside the saved hosts: --store /data gives /data/known_hosts, unless
        // --known-hosts named another file.
        if (result.ok() && options.knownHostsPath.isEmpty())
            options.knownHostsPath = QDir(storeDir).filePath(QStringLiteral("known_hosts"));
    }
    // Comes after the store is read, so it also catches a saved host whose address is empty.
    if (result.ok() && options.target.host.isEmpty())
        *error = QStringLiteral("--host is missing");
    // Still empty only if neither --known-hosts nor a loaded store gave a path; the default store
    // folder is used then.
    if (options.knownHostsPath.isEmpty()) {
        options.knownHostsPath = QDir(core::resolveStoreFolder(platform::StandardDirs::workingDir(),
                                                               platform::StandardDirs::documentsDir()))
                                     .filePath(QStringLiteral("known_hosts"));
    }
    // The user's own OpenSSH set-up, as in the terminal: a key their
    // known_hosts records is trusted (a different one refuses), and their
    // agent's keys are tried first. A stored host keeps its own agent option.
    options.trustedKnownHostsPaths = QStringList{platform::SshUserFiles::knownHostsPath()};
    if (hostId.isEmpty()) {
        options.target.credentials.agentSocket = agentSocket(useAgent);
        for (SshEndpoint& hop : options.jumpHosts)
            hop.credentials.agentSocket = agentSocket(useAgent);
    }
    // With a password, keyboard-interactive (PAM) gets it too.
    options.target.credentials.keyboardInteractive = !options.target.credentials.password.isEmpty();
    // Each hop goes by its own password: one with only a key stays without keyboard-interactive
    // even if the target has a password. This also replaces what a stored host brought along.
    for (SshEndpoint& hop : options.jumpHosts)
        hop.credentials.keyboardInteractive = !hop.credentials.password.isEmpty();
    return result;
}

} // namespace orvane::cli
