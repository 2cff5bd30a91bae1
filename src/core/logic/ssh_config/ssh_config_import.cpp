/*
 * Turns an OpenSSH client configuration into a plan of hosts, keys and tunnels, and then writes
 * that plan to the stores. The plan step loads the file and hands it to Planner, which collects
 * hosts in m_pending, resolves their jump chains and lists them in writing order; skipped lines
 * and notes gather in the same plan. The apply step stores keys, then hosts, then tunnels, because
 * a host carries a key id and a tunnel carries a host id. Planned hosts name their key by index
 * and their jump hosts by name, so the plan's lists must reach apply unchanged.
 */
#include "core/logic/ssh_config/ssh_config_import.h"

#include "core/logic/certificate/certificate_service_logic.h"
#include "core/logic/certificate/certificate_state.h"
#include "core/logic/forward/forward_service_logic.h"
#include "core/logic/hosts/host_service_logic.h"
#include "core/logic/hosts/host_state.h"
#include "core/logic/ssh_config/ssh_config_host.h"
#include "platform/ssh/private_key_text.h"
#include "platform/ssh/ssh_private_key.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostInfo>
#include <QSet>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>
#include <QCoreApplication>

namespace orvane::core {

namespace {

// Jump chains longer than this are taken for a loop.
constexpr int kMaxChain = 32;
// No private key file comes near this.
constexpr qint64 kMaxKeyBytes = 1 << 20;

// The "file:number" form is also taken apart again when plan() sorts the skipped lines, so both
// places have to agree on it.
QString where(const SshConfigLine& line)
{
    return QStringLiteral("%1:%2").arg(line.file).arg(line.number);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

/// Works out the plan: hosts by name (case-insensitive), their jump chains
/// flattened, keys read once per file.
class Planner {
public:
    // Config, places, callback and plan are held by reference and must outlive the planner. The
    // alias table is filled before planning starts, because a ProxyJump may name a host that
    // stands further down in the file.
    Planner(const SshConfigFile& config, const SshConfigPlaces& places,
            const SshConfigImport::PassphraseQuestion& ask, SshConfigImportPlan& plan)
        : m_config(config), m_places(places), m_ask(ask), m_plan(plan)
    {
        for (const QString& alias : config.aliases())
            m_aliases.insert(alias.toLower(), alias);
    }

    // Works in three passes. Every host and hop must be in m_pending before the chains are worked
    // out, since chainOf follows indexes into that list, and every chain must be known before
    // writeInOrder can put jump hosts first.
    void run()
    {
        for (const QString& alias : m_config.aliases())
            planAlias(alias);
        for (int i = 0; i < m_pending.size(); ++i)
            chainOf(i);
        // Jump hosts before the hosts that pass through them.
        QSet<int> written;
        for (int i = 0; i < m_pending.size(); ++i)
            writeInOrder(i, written);
    }

private:
    // A host being planned. The hops are kept as ProxyJump gives them until chainOf turns them
    // into the flat list in host.jumps.
    struct Pending {
        SshConfigImportPlan::Host host;
        QList<SshConfigHost::Hop> hops;
        // Points into the configuration's own lines and is used to report a chain that loops; null
        // when no ProxyJump line was found for the host.
        const SshConfigLine* jumpLine = nullptr;
    };

    // Lists a line once per reason. A line under a pattern such as "Host *" is met again for each
    // host it applies to, and would otherwise be listed that many times.
    void skip(const SshConfigLine& line, const QString& reason)
    {
        const QString at = where(line);
        if (m_skippedSeen.contains({at, reason}))
            return;
        m_skippedSeen.insert({at, reason});
        m_plan.skipped.append({at, line.text, reason});
    }

    // Returns the host's index in m_pending and plans it on first use. Aliases that differ only in
    // case share one entry, under the spelling that was planned first.
    int planAlias(const QString& alias)
    {
        const QString key = alias.toLower();
        if (m_index.contains(key))
            return m_index.value(key);
        const SshConfigHost resolved = SshConfigHost::resolve(m_config, alias, m_places);
        return add(alias, resolved);
    }

    // A hop of a ProxyJump list: the alias itself when it is one and nothing
    // overrides it; otherwise a host named as the hop is written.
    int planHop(const SshConfigHost::Hop& hop)
    {
        // A hop with its own user or port is a different connection from the alias of the same
        // name, so it must not be folded into that host.
        const bool plain = hop.user.isEmpty() && !hop.port;
        if (plain && m_aliases.contains(hop.host.toLower()))
            return planAlias(m_aliases.value(hop.host.toLower()));
        QString name = hop.text;
        if (name.startsWith(QLatin1String("ssh://")))
            name = name.mid(6);
        if (m_index.contains(name.toLower()))
            return m_index.value(name.toLower());
        // The settings come from the configuration for the bare host name; what the hop itself
        // states then takes precedence over them.
        SshConfigHost resolved = SshConfigHost::resolve(m_config, hop.host, m_places);
        if (!hop.user.isEmpty())
            resolved.user = hop.user;
        if (hop.port)
            resolved.port = *hop.port;
        return add(name, resolved);
    }

    // Builds the entry, appends it and then plans its hops, which leads back here for hops not yet
    // known. The name goes into m_index before that recursion, so hosts that jump through each
    // other find the existing index and the recursion ends.
    int add(const QString& name, const SshConfigHost& resolved)
    {
        // This index is right only if nothing else is appended to m_pending until this entry is,
        // so the hops must not be planned any earlier.
        const int index = int(m_pending.size());
        m_index.insert(name.toLower(), index);
        Pending pending;
        SshConfigImportPlan::Host& host = pending.host;
        host.name = name;
        host.address = resolved.hostName;
        host.port = resolved.port;
        host.user = resolved.user;
        host.useAgent = resolved.useAgent;
        host.forwardAgent = resolved.forwardAgent;
        pending.hops = resolved.jumps;
        for (const SshConfigHost::Skipped& s : resolved.skipped)
            skip(*s.line, s.reason);
        // The first ProxyJump line that applies is the one kept, as OpenSSH uses the first value
        // it finds for an option.
        for (const SshConfigLine* line : m_config.linesFor(resolved.alias)) {
            if (line->keyword == QLatin1String("proxyjump") && line->appliesTo(resolved.alias)) {
                pending.jumpLine = line;
                break;
            }
        }
        host.key = keyFor(resolved);
        for (const SshConfigHost::Forward& f : resolved.forwards) {
            SshConfigImportPlan::Tunnel tunnel;
            // The tunnel is named after its configuration line as written, which lets the user
            // recognise it.
            tunnel.name = f.line ? f.line->text : QString();
            // Without a listening address OpenSSH listens on the loopback only;
            // "*" (or an empty one) means every address.
            QString bind = f.bindAddress;
            if (bind.isEmpty())
                bind = QStringLiteral("127.0.0.1");
            else if (bind == QLatin1String("*"))
                bind = QStringLiteral("0.0.0.0");
            if (f.remote) {
                tunnel.type = ForwardModel::Type::remote;
                tunnel.remoteHost = bind;
                tunnel.remotePort = QString::number(f.bindPort);
                tunnel.localIP = f.targetHost;
                tunnel.localPort = QString::number(f.targetPort);
            } else {
                tunnel.type = ForwardModel::Type::local;
                tunnel.localIP = bind;
                tunnel.localPort = QString::number(f.bindPort);
                tunnel.remoteHost = f.targetHost;
                tunnel.remotePort = QString::number(f.targetPort);
            }
            host.tunnels.append(tunnel);
        }
        m_pending.append(pending);
        // The hops are planned too (they may be hosts of their own).
        const QList<SshConfigHost::Hop> hops = pending.hops;
        // Planning a hop can append to m_pending and move its elements, so from here on the entry
        // is reached by index and not through a reference.
        QList<int> hopIndexes;
        for (const SshConfigHost::Hop& hop : hops)
            hopIndexes.append(planHop(hop));
        m_pending[index].host.jumps.clear();
        m_hopIndexes.insert(index, hopIndexes);
        return index;
    }

    // OpenSSH connects to the first hop with that hop's own configuration
    // (its ProxyJump included), then through it to each later hop, so the
    // chain is the first hop's chain followed by the hops. A host whose
    // chain leads back to itself is given none, and its line is listed.
    QStringList chainOf(int index)
    {
        // Chains are kept once known, so a jump host shared by many hosts is worked out a single
        // time.
        if (m_chainState.value(index) == 2)
            return m_pending.at(index).host.jumps;
        const QList<int> hops = m_hopIndexes.value(index);
        const SshConfigImportPlan::Host& host = m_pending.at(index).host;
        QStringList chain;
        // State 1 on entry means that this call came from the host's own unfinished chain, so the
        // hops lead back to it.
        bool loop = m_chainState.value(index) == 1;
        if (!loop && !hops.isEmpty()) {
            m_chainState.insert(index, 1);
            // Only the first hop's own chain is followed. If web jumps through "gate,inner" and
            // gate through edge, web gets edge, gate, inner; a ProxyJump configured for inner
            // plays no part.
            chain = chainOf(hops.first());
            for (int hop : hops)
                chain.append(m_pending.at(hop).host.name);
            loop = chain.contains(host.name) || chain.size() > kMaxChain;
        }
        // Take A through B and B through A. The inner call for A finds state 1, lists A's line and
        // settles A with no jumps; B then gets [A]. Back in the outer call the chain is [A, B],
        // which contains A, so it is cleared as well, but the line is not listed again because A's
        // state is already 2.
        if (loop) {
            if (m_chainState.value(index) == 1 && m_pending.at(index).jumpLine)
                skip(*m_pending.at(index).jumpLine, QCoreApplication::translate("SshConfigImport", "跳板机链又回到了 %1").arg(host.name));
            chain.clear();
        }
        // If an inner call has already settled this host as a loop, its state is 2 and the empty
        // chain stored there stays. A host without hops is settled here directly with an empty
        // chain.
        if (m_chainState.value(index) == 1 || hops.isEmpty()) {
            m_chainState.insert(index, 2);
            m_pending[index].host.jumps = chain;
        }
        return chain;
    }

    // Appends the jump hosts first and then the host itself, each host once. With web jumping
    // through edge and gate, the order is edge, gate, web. The index is marked before the
    // recursion, so even jump lists that refer to each other could not make it run without end.
    void writeInOrder(int index, QSet<int>& written)
    {
        if (written.contains(index))
            return;
        written.insert(index);
        for (const QString& hop : m_pending.at(index).host.jumps)
            writeInOrder(m_index.value(hop.toLower()), written);
        m_plan.hosts.append(m_pending.at(index).host);
    }

    // The slash is part of the comparison, so with the home folder /home/ann the path
    // /home/anna/key is left alone while /home/ann/.ssh/id becomes ~/.ssh/id.
    QString displayName(const QString& path) const
    {
        if (!m_places.home.isEmpty() && path.startsWith(m_places.home + u'/'))
            return u'~' + path.mid(m_places.home.size());
        return path;
    }

    // The first identity file that can be read becomes the host's key.
    int keyFor(const SshConfigHost& host)
    {
        int chosen = -1;
        for (const SshConfigHost::Identity& identity : host.identityFiles) {
            // Once a key is chosen, the remaining identity lines are only listed as skipped; their
            // files are not opened and no pass phrase is asked for them.
            if (chosen >= 0) {
                skip(*identity.line, QCoreApplication::translate("SshConfigImport", "一台主机只保存一个密钥；使用 %1").arg(
                                         m_plan.keys.at(chosen).name));
                continue;
            }
            // The result is remembered by path, failures included. A file that gave -1 for one
            // host gives -1 for the next without a second question or message, and the search goes
            // on with the host's next identity file.
            if (m_keyByPath.contains(identity.path)) {
                chosen = m_keyByPath.value(identity.path);
                continue;
            }
            chosen = readKey(identity);
            m_keyByPath.insert(identity.path, chosen);
        }
        return chosen;
    }

    // Returns the index of the new entry in m_plan.keys, or -1 if the file gives no usable key.
    // Every -1 leaves a note or a skipped line, so the user can see why a host has no key.
    int readKey(const SshConfigHost::Identity& identity)
    {
        const QString name = displayName(identity.path);
        if (!QFileInfo::exists(identity.path)) {
            // OpenSSH passes over identity files that are not there.
            m_plan.notes.append(QCoreApplication::translate("SshConfigImport", "%1：%2 不存在").arg(where(*identity.line), name));
            return -1;
        }
        // Only a regular file of a key's size: a FIFO or a device named here
        // would otherwise hold the import for ever.
        QByteArray text;
        QString why;
        if (!SshConfigFile::readRegularFile(identity.path, kMaxKeyBytes, &text, &why)) {
            skip(*identity.line, QStringLiteral("%1 cannot be read: %2").arg(name, why));
            return -1;
        }
        // The normalised text serves only to recognise the format. Parsing and storing below use
        // the text as it was read.
        const platform::PrivateKeyText info = platform::PrivateKeyText::inspect(platform::PrivateKeyText::normalize(text));
        if (info.format == platform::PrivateKeyText::Format::Unknown) {
            skip(*identity.line, QStringLiteral("%1 is not an OpenSSH or PEM private key").arg(name));
            return -1;
        }
        // Stays empty for an unencrypted key, which keeps "no pass phrase" apart from an empty
        // one.
        std::optional<QString> passphrase;
        QString error;
        if (info.encrypted) {
            QString problem;
            // With a limit of 3 the question is asked on attempts 0, 1 and 2, and attempt 3 skips
            // the key with the last parser message. Without a callback the key is skipped on
            // attempt 0, where problem is still empty and the general wording is used.
            for (int attempt = 0;; ++attempt) {
                if (attempt == SshConfigImport::maxPassphraseTries || !m_ask) {
                    skip(*identity.line, problem.isEmpty()
                                             ? QStringLiteral("%1 needs a pass phrase").arg(name)
                                             : QStringLiteral("%1: %2").arg(name, problem));
                    return -1;
                }
                passphrase = m_ask(name, problem);
                if (!passphrase) {
                    skip(*identity.line, QCoreApplication::translate("SshConfigImport", "没有提供 %1 的私钥密码").arg(name));
                    return -1;
                }
                // The pass phrase is tested by parsing the key with it, so only one that opens the
                // key reaches the plan.
                if (!platform::SshPrivateKey::parse(text, passphrase->toUtf8(), &error).isNull())
                    break;
                problem = error;
            }
        } else if (platform::SshPrivateKey::parse(text, {}, &error).isNull()) {
            skip(*identity.line, QStringLiteral("%1: %2").arg(name, error));
            return -1;
        }
        m_plan.keys.append({identity.path, name, QString::fromUtf8(text), passphrase});
        return int(m_plan.keys.size() - 1);
    }

    const SshConfigFile& m_config;
    const SshConfigPlaces& m_places;
    const SshConfigImport::PassphraseQuestion& m_ask;
    SshConfigImportPlan& m_plan;
    QHash<QString, QString> m_aliases;  // lower case → as written
    QHash<QString, int> m_index;        // lower-case name → pending
    QList<Pending> m_pending;
    // Pending index → indexes of its direct hops, in the order ProxyJump lists them.
    QHash<int, QList<int>> m_hopIndexes;
    // Identity path → index in m_plan.keys, or -1 for a file already tried without success.
    QHash<QString, int> m_keyByPath;
    QHash<int, int> m_chainState;  // 1 while its chain is worked out, 2 once known
    QSet<std::pair<QString, QString>> m_skippedSeen;  // where, reason
};

// QHash::insert replaces an existing value, so the check is what makes the earliest entry win.
void keepFirst(QHash<QString, QString>& hash, const QString& key, const QString& value)
{
    if (!hash.contains(key))
        hash.insert(key, value);
}

// The form in which key texts are compared, so that differences removed by the normalisation do
// not lead to a second record of the same key.
QString normalizedKey(const QString& text)
{
    return QString::fromUtf8(platform::PrivateKeyText::normalize(text.toUtf8()));
}

} // namespace

SshConfigPlaces SshConfigImport::userPlaces()
{
    SshConfigPlaces places;
    places.home = QDir::homePath();
    places.sshDir = places.home + QStringLiteral("/.ssh");
    // getpwuid gives null for a user id without an account entry; the USER variable stands in
    // then. The name is copied at once because the returned record lives in storage that later
    // calls may overwrite.
    if (const passwd* pw = ::getpwuid(::getuid()))
        places.localUser = QString::fromLocal8Bit(pw->pw_name);
    if (places.localUser.isEmpty())
        places.localUser = qEnvironmentVariable("USER");
    places.localHost = QHostInfo::localHostName();
    return places;
}

QString SshConfigImport::defaultPath(const SshConfigPlaces& places)
{
    return places.sshDir + QStringLiteral("/config");
}

// If the file cannot be loaded, the plan comes back with its error set and no hosts, and apply()
// then writes nothing. The skipped lines are gathered in several passes and brought into reading
// order at the end.
SshConfigImportPlan SshConfigImport::plan(const QString& path, const SshConfigPlaces& places,
                                          const PassphraseQuestion& askPassphrase)
{
    SshConfigImportPlan plan;
    plan.source = path;
    SshConfigFile config;
    if (!config.load(path, places, &plan.error))
        return plan;
    for (const SshConfigFile::Problem& p : config.problems())
        plan.skipped.append({QStringLiteral("%1:%2").arg(p.file).arg(p.number), p.text, p.reason});
    plan.notes = config.notes();
    // Match blocks depend on conditions evaluated when ssh runs.
    for (const SshConfigLine& line : config.lines()) {
        if (line.keyword != QLatin1String("match"))
            continue;
        plan.skipped.append({where(line), line.text,
                             QCoreApplication::translate("SshConfigImport", "不会判断 Match 块；其下的行不生效")});
    }
    Planner(config, places, askPassphrase, plan).run();
    // In the order ssh reads the lines (an included file where its Include stands).
    // Each file's lines come in rising line numbers, so a line's place is
    // found by a binary search among the lines of its file.
    const QList<SshConfigLine>& lines = config.lines();
    QHash<QString, QList<std::pair<int, qsizetype>>> byFile;  // file → (number, place)
    for (qsizetype i = 0; i < lines.size(); ++i)
        byFile[lines.at(i).file].append({lines.at(i).number, i});
    const auto place = [&](const SshConfigImportReport::Skipped& s) {
        const qsizetype colon = s.where.lastIndexOf(u':');
        const int number = s.where.mid(colon + 1).toInt();
        const auto found = byFile.constFind(s.where.left(colon));
        if (found != byFile.cend()) {
            // A line that could not be read sorts before the next one that could.
            const auto it = std::lower_bound(found->cbegin(), found->cend(), std::pair(number, qsizetype(-1)));
            if (it != found->cend())
                return std::pair(it->second, it->first == number ? 1 : 0);
        }
        return std::pair(lines.size(), number);
    };
    QList<std::pair<std::pair<qsizetype, int>, qsizetype>> order;  // place, position now
    order.reserve(plan.skipped.size());
    for (qsizetype i = 0; i < plan.skipped.size(); ++i)
        order.append({place(plan.skipped.at(i)), i});
    // The present position is the last part of each element, so entries for the same line keep the
    // order in which they were found.
    std::sort(order.begin(), order.end());
    QList<SshConfigImportReport::Skipped> sorted;
    sorted.reserve(order.size());
    for (const auto& o : order)
        sorted.append(plan.skipped.at(o.second));
    plan.skipped = sorted;
    if (plan.hosts.isEmpty())
        plan.notes.append(QCoreApplication::translate("SshConfigImport", "%1 没有指明任何主机（带通配符的 Host 行只描述其他主机）").arg(path));
    return plan;
}

// Stores the keys, then all hosts, then the tunnels. What fails on the way is added to the notes;
// a plan that carries an error is returned as a report before any store is touched.
SshConfigImportReport SshConfigImport::apply(const SshConfigImportPlan& plan)
{
    SshConfigImportReport report;
    report.source = plan.source;
    report.error = plan.error;
    report.skipped = plan.skipped;
    report.notes = plan.notes;
    if (!plan.error.isEmpty())
        return report;

    HostServiceLogic& hosts = HostServiceLogic::instance();
    CertificateServiceLogic& keys = CertificateServiceLogic::instance();
    ForwardServiceLogic& forwards = ForwardServiceLogic::instance();

    // Keys: one record per key text, whatever it was imported for before.
    QList<QString> keyIds;
    QHash<QString, QString> storedKeys;  // normalised text → id, the first of each
    for (const CertificateModel& stored : keys.state().certificates)
        keepFirst(storedKeys, normalizedKey(stored.privateKey), stored.id);
    // Each pass appends exactly one entry to keyIds, an empty one if saving failed, because
    // planned hosts use their key index to look up this list.
    for (const SshConfigImportPlan::Key& key : plan.keys) {
        const QString id = storedKeys.value(normalizedKey(key.text));
        if (!id.isEmpty()) {
            ++report.keysReused;
            keyIds.append(id);
            continue;
        }
        CertificateModel record;
        record.id = newId();
        record.name = key.name;
        record.privateKey = key.text;
        record.length = key.text.size();
        record.privateKeyPassword = key.passphrase;
        const StoreStatus status = keys.addCertificate(record);
        if (!status) {
            report.notes.append(QCoreApplication::translate("SshConfigImport", "无法保存密钥 %1：%2").arg(key.name, status.error()));
            keyIds.append(QString());
            continue;
        }
        ++report.keysAdded;
        keyIds.append(record.id);
        // Two files in the plan can hold the same key. Entering the new record here makes the
        // second file reuse it.
        keepFirst(storedKeys, normalizedKey(key.text), record.id);
    }

    // Ids first, so that jump lists can name hosts written later.
    QHash<QString, std::optional<HostModel>> existing;
    QHash<QString, QString> ids;
    QHash<QString, qsizetype> storedByName;  // the first stored host of each name
    const QList<HostModel>& storedHosts = hosts.state().hosts.items();
    // Insert overwrites, so walking backwards leaves the lowest position: with the same name at 2
    // and 5, 5 is entered first and then replaced by 2.
    for (qsizetype i = storedHosts.size() - 1; i >= 0; --i)
        storedByName.insert(storedHosts.at(i).name, i);
    // Keeps copies of the stored hosts, since they are needed again after saveHosts has changed
    // the list. A host found by name keeps its id, so whatever refers to that id still finds it.
    for (const SshConfigImportPlan::Host& planned : plan.hosts) {
        std::optional<HostModel> found;
        if (const auto it = storedByName.constFind(planned.name); it != storedByName.cend())
            found = storedHosts.at(*it);
        existing.insert(planned.name, found);
        ids.insert(planned.name, found ? found->id : newId());
    }

    QList<HostModel> toSave;
    toSave.reserve(plan.hosts.size());
    for (const SshConfigImportPlan::Host& planned : plan.hosts) {
        const std::optional<HostModel> old = existing.value(planned.name);
        HostModel host;
        // An update starts from the stored host, so settings that are not assigned below, such as
        // group and encoding, stay as the user left them.
        if (old) {
            host = *old;
        } else {
            host.id = ids.value(planned.name);
            host.groupId = QStringLiteral("default");
            host.encoding = QStringLiteral("utf-8");
            host.connectionType = HostModel::ConnectionType::keyboardInteractive;
        }
        host.name = planned.name;
        host.ipAddress = planned.address;
        host.port = planned.port;
        host.username = planned.user;
        QStringList jumpIds;
        for (const QString& hop : planned.jumps)
            jumpIds.append(ids.value(hop));
        // The jump list is replaced in any case: a host whose configuration no longer has a
        // ProxyJump loses the jump hosts stored earlier.
        host.jumpHostIds = jumpIds.isEmpty() ? std::nullopt : std::optional<QStringList>(jumpIds);
        const QString keyId = planned.key >= 0 ? keyIds.value(planned.key) : QString();
        // A planned key that could not be stored has an empty id here and is treated like no key,
        // so the connection type and certificate stay as they were.
        if (!keyId.isEmpty()) {
            host.connectionType = HostModel::ConnectionType::storedKey;
            host.certificateId = keyId;
        }
        host.useAgent = planned.useAgent;
        if (planned.forwardAgent)
            host.forwardAgent = *planned.forwardAgent;
        // An edited host counts one more edit than the stored one.
        if (old)
            host.version = old->version + 1;
        // toSave keeps the order of plan.hosts; the loop over the tunnels below pairs the two
        // lists by index.
        toSave.append(host);
    }
    // Every host in one write (and one reload of the list): all or none.
    if (const StoreStatus status = toSave.isEmpty() ? StoreStatus::success() : hosts.saveHosts(toSave); !status) {
        report.notes.append(QCoreApplication::translate("SshConfigImport", "无法保存这 %1 台主机：%2").arg(toSave.size()).arg(status.error()));
        return report;
    }

    // Reached only when the hosts are saved, so no tunnel rule is written for a host that the
    // store refused.
    for (qsizetype i = 0; i < plan.hosts.size(); ++i) {
        const SshConfigImportPlan::Host& planned = plan.hosts.at(i);
        const HostModel& host = toSave.at(i);
        const bool old = existing.value(planned.name).has_value();
        const QString keyId = planned.key >= 0 ? keyIds.value(planned.key) : QString();
        SshConfigImportReport::Host line;
        line.name = planned.name;
        line.address = QStringLiteral("%1@%2:%3").arg(planned.user, planned.address).arg(planned.port);
        line.created = !old;
        line.jumps = planned.jumps;
        if (planned.key >= 0 && !keyId.isEmpty())
            line.key = plan.keys.at(planned.key).name;
        const QList<ForwardModel> rules = forwards.getForwardsByHostUUID(host.id);
        for (const SshConfigImportPlan::Tunnel& t : planned.tunnels) {
            // A rule counts as known when its type and both ends match. The name is not compared,
            // so importing again does not duplicate a tunnel that the user has renamed.
            const bool known = std::any_of(rules.cbegin(), rules.cend(), [&](const ForwardModel& r) {
                return r.type == t.type && r.localIP == t.localIP && r.localPort == t.localPort
                    && r.remoteHost == t.remoteHost && r.remotePort == t.remotePort;
            });
            if (known)
                continue;
            ForwardModel rule;
            rule.uuid = newId();
            rule.name = t.name;
            rule.hostUUID = host.id;
            rule.type = t.type;
            rule.localIP = t.localIP;
            rule.localPort = t.localPort;
            rule.remoteHost = t.remoteHost;
            rule.remotePort = t.remotePort;
            rule.isRunning = true;
            const StoreStatus added = forwards.addForward(rule);
            if (added)
                ++line.tunnelsAdded;
            else
                report.notes.append(QCoreApplication::translate("SshConfigImport", "无法保存 %1 的隧道：%2").arg(planned.name, added.error()));
        }
        report.hosts.append(line);
    }
    return report;
}

// Gives a single line if the import failed, otherwise a summary, one line per host, the skipped
// lines and the notes. The text ends with a newline in both cases.
QString SshConfigImportReport::toText() const
{
    QStringList out;
    if (!ok()) {
        out.append(QStringLiteral("nothing imported: %1").arg(error));
        return out.join(u'\n') + u'\n';
    }
    int created = 0;
    for (const Host& h : hosts)
        created += h.created ? 1 : 0;
    out.append(QStringLiteral("imported %1 hosts from %2 (%3 new, %4 updated); keys: %5 new, %6 already stored")
                   .arg(hosts.size())
                   .arg(source)
                   .arg(created)
                   .arg(hosts.size() - created)
                   .arg(keysAdded)
                   .arg(keysReused));
    for (const Host& h : hosts) {
        // "new" is padded to the width of "updated" so that the host names line up.
        QString line = QStringLiteral("  %1 %2  %3").arg(h.created ? QStringLiteral("new    ") : QStringLiteral("updated"),
                                                        h.name, h.address);
        if (!h.jumps.isEmpty())
            line += QStringLiteral("  via %1").arg(h.jumps.join(QStringLiteral(" → ")));
        if (!h.key.isEmpty())
            line += QStringLiteral("  key %1").arg(h.key);
        if (h.tunnelsAdded > 0)
            line += QStringLiteral("  +%1 tunnels").arg(h.tunnelsAdded);
        out.append(line);
    }
    if (!skipped.isEmpty()) {
        out.append(QStringLiteral("not carried over (%1):").arg(skipped.size()));
        // The three values are filled in by one arg() call, so a percent sign in a configuration
        // line, as in "%h", is not taken for a placeholder.
        for (const Skipped& s : skipped)
            out.append(QStringLiteral("  %1: %2 — %3").arg(s.where, s.text, s.reason));
    }
    for (const QString& note : notes)
        out.append(QStringLiteral("note: %1").arg(note));
    return out.join(u'\n') + u'\n';
}

} // namespace orvane::core
