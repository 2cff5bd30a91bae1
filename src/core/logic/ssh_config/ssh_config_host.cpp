/*
 * Turns the configuration lines that apply to one host name into connection settings, and reports
 * the lines it cannot carry over with a reason. The work runs in two passes: the first walks the
 * candidate lines and collects raw values, and the second expands tokens and parses hops and
 * forwards. The order matters, because the host name, port and user must be settled before
 * identity paths and jump hosts that refer to them can be expanded. The parsers refuse bad input
 * by returning nothing or false, and resolving then records the line as skipped and carries on.
 */
#include "core/logic/ssh_config/ssh_config_host.h"

#include <QProcessEnvironment>
#include <QSet>

#include <unistd.h>
#include <QCoreApplication>

namespace orvane::core {

namespace {

// Lines passed over without a word: block structure, and options whose
// effect every session has anyway or that only shape ssh's own messages.
const QSet<QString>& quietKeywords()
{
    // Entries must be lower case, since they are compared with the keyword exactly as it is
    // stored.
    static const QSet<QString> set{
        QStringLiteral("host"), QStringLiteral("match"), QStringLiteral("include"),
        // Every session sends its own keep-alives.
        QStringLiteral("serveraliveinterval"), QStringLiteral("serveralivecountmax"), QStringLiteral("tcpkeepalive"),
        // Messages of the ssh program itself.
        QStringLiteral("loglevel"), QStringLiteral("visualhostkey"), QStringLiteral("ignoreunknown"),
    };
    return set;
}

// Any value other than "yes", in whatever case, counts as no, including "true" or an empty word.
bool yes(const QString& value)
{
    return value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

// Filled in two steps while resolving: hostName starts as the alias, then takes the final host
// name along with the port and user.
struct Tokens {
    QString home;
    QString localUser;
    QString localHost;
    QString alias;
    QString hostName;
    quint16 port = 22;
    QString user;
};

// OpenSSH's percent tokens and "~"; `allowed` lists the token letters the
// option accepts. An unknown or unaccepted token leaves `bad` set.
QString expand(const QString& value, const Tokens& t, const QString& allowed, bool tilde, QString* bad)
{
    // Only a leading "~" or "~/" is replaced, so a form such as "~bob/key" passes through as
    // written.
    QString text = value;
    if (tilde && (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))))
        text = t.home + text.mid(1);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'%') {
            out.append(c);
            continue;
        }
        // The increment consumes the token letter together with its percent sign. "%%h" therefore
        // gives a literal "%h": the pair becomes one percent sign and the "h" is then copied as
        // plain text. A percent sign at the very end yields a null character, which is refused
        // below.
        const QChar token = i + 1 < text.size() ? text.at(++i) : QChar();
        if (token == u'%') {
            out.append(u'%');
            continue;
        }
        if (token.isNull() || !allowed.contains(token)) {
            *bad = QStringLiteral("%") + token;
            // The refused token is copied through and the scan goes on, so the returned text is
            // complete but not usable as an expansion; callers have to look at `bad`. With several
            // refused tokens, the last one is reported.
            out.append(u'%').append(token);
            continue;
        }
        // Each letter that a caller puts in `allowed` needs a case here, otherwise it ends in the
        // default branch and is reported as bad.
        switch (token.unicode()) {
        case 'h': out.append(t.hostName); break;
        case 'n': out.append(t.alias); break;
        case 'p': out.append(QString::number(t.port)); break;
        case 'r': out.append(t.user); break;
        case 'u': out.append(t.localUser); break;
        case 'd': out.append(t.home); break;
        case 'i': out.append(QString::number(::getuid())); break;
        case 'l': out.append(t.localHost); break;
        // Keeps the part before the first dot, so "pc.lan" gives "pc".
        case 'L': out.append(t.localHost.section(u'.', 0, 0)); break;
        default: *bad = QStringLiteral("%") + token; break;
        }
    }
    return out;
}

// "${NAME}" references, expanded from the environment as OpenSSH does.
QString expandEnvironment(const QString& value, QString* bad)
{
    QString out = value;
    qsizetype start = 0;
    while ((start = out.indexOf(QLatin1String("${"), start)) >= 0) {
        // With "${DIR}/key" and DIR set to "/k", `end` is 5, the name is the three characters from
        // index 2, and six characters are replaced to give "/k/key". A "${" that is never closed
        // ends the loop and stays as literal text, without setting `bad`.
        const qsizetype end = out.indexOf(u'}', start);
        if (end < 0)
            break;
        const QString name = out.mid(start + 2, end - start - 2);
        // Unset and empty differ: a variable that is set but empty expands to nothing, while an
        // unset one fails the whole value and hands back the input untouched.
        if (!qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            *bad = QStringLiteral("${%1}").arg(name);
            return value;
        }
        const QString replacement = qEnvironmentVariable(name.toLocal8Bit().constData());
        out.replace(start, end - start + 1, replacement);
        // Continues after the inserted text, so a variable whose value itself contains "${" is not
        // expanded again and cannot loop forever.
        start += replacement.size();
    }
    return out;
}

// "host:port" where an IPv6 address is in brackets; "host/port" is accepted too.
bool splitHostPort(const QString& text, QString* host, quint16* port)
{
    QString h;
    QString p;
    if (text.startsWith(u'[')) {
        // For "[v6]:80" the bracket closes at 3, so the host is "v6" and the port text starts at
        // 5. A bracketed host with no separator after it is refused.
        const qsizetype close = text.indexOf(u']');
        if (close < 0 || close + 1 >= text.size() || (text.at(close + 1) != u':' && text.at(close + 1) != u'/'))
            return false;
        h = text.mid(1, close - 1);
        p = text.mid(close + 2);
    } else {
        // A slash takes precedence over a colon as the separator. A separator that is missing or
        // stands first, as in ":80", means there is no host to take.
        qsizetype sep = text.lastIndexOf(u'/');
        if (sep < 0)
            sep = text.lastIndexOf(u':');
        if (sep <= 0)
            return false;
        h = text.left(sep);
        p = text.mid(sep + 1);
        // A colon left in the host means an IPv6 address without brackets, where the last group
        // could not be told from a port.
        if (h.contains(u':'))
            return false;
    }
    bool ok = false;
    const uint value = p.toUInt(&ok);
    // The range is checked before narrowing to 16 bits; 65616 would otherwise wrap around to port
    // 80. The outputs are written only after this passes.
    if (!ok || value == 0 || value > 65535 || h.isEmpty())
        return false;
    *host = h;
    *port = quint16(value);
    return true;
}

// "[bind:]port" (or "bind/port", "[v6]:port").
bool splitListen(const QString& text, QString* bind, quint16* port)
{
    bool ok = false;
    // Text that is a number as a whole is a port without a bind address, so "8080" clears `bind`.
    // A number out of range is refused here rather than tried as a host.
    const uint value = text.toUInt(&ok);
    if (ok) {
        if (value == 0 || value > 65535)
            return false;
        bind->clear();
        *port = quint16(value);
        return true;
    }
    return splitHostPort(text, bind, port);
}

} // namespace

std::optional<SshConfigHost::Hop> SshConfigHost::parseHop(const QString& text)
{
    Hop hop;
    hop.text = text;
    QString rest = text;
    if (rest.startsWith(QLatin1String("ssh://")))
        rest = rest.mid(6);
    // The last "@" separates the user, so a login name may contain one: "a@b@gate:2222" gives user
    // "a@b", host "gate" and port 2222. An "@" at the very start is an empty user and is refused.
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at == 0)
        return std::nullopt;
    if (at > 0) {
        hop.user = rest.left(at);
        rest = rest.mid(at + 1);
    }
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        hop.host = rest.mid(1, close - 1);
        rest = rest.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return std::nullopt;
        // Drops the colon after the bracket; if nothing follows the bracket, this leaves the text
        // empty.
        rest = rest.mid(1);
    } else {
        // Splitting at the first colon also refuses an IPv6 address without brackets, because what
        // follows is then not a plain number.
        const qsizetype colon = rest.indexOf(u':');
        hop.host = colon < 0 ? rest : rest.left(colon);
        rest = colon < 0 ? QString() : rest.mid(colon + 1);
        if (hop.host.contains(u'/'))
            return std::nullopt;
    }
    if (!rest.isEmpty()) {
        bool ok = false;
        const uint port = rest.toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            return std::nullopt;
        hop.port = quint16(port);
    } else if (text.endsWith(u':')) {
        // A trailing colon promises a port that is not there. Without any colon the port simply
        // stays unset.
        return std::nullopt;
    }
    if (hop.host.isEmpty())
        return std::nullopt;
    return hop;
}

// Checks the argument count and socket paths first so that `why` names the specific cause, before
// the general address error. The returned forward has no source line yet; resolving fills that in.
std::optional<SshConfigHost::Forward> SshConfigHost::parseForward(bool remote, const QStringList& arguments,
                                                                  QString* why)
{
    Forward forward;
    forward.remote = remote;
    if (arguments.size() == 1 && remote) {
        *why = QCoreApplication::translate("SshConfigHost", "不支持动态（SOCKS）远程转发");
        return std::nullopt;
    }
    if (arguments.size() != 2) {
        *why = QCoreApplication::translate("SshConfigHost", "应为监听地址和目标地址");
        return std::nullopt;
    }
    if (arguments.at(0).startsWith(u'/')) {
        *why = QCoreApplication::translate("SshConfigHost", "不支持 Unix 套接字转发");
        return std::nullopt;
    }
    if (arguments.at(1).startsWith(u'/')) {
        *why = QCoreApplication::translate("SshConfigHost", "不支持 Unix 套接字转发");
        return std::nullopt;
    }
    if (!splitListen(arguments.at(0), &forward.bindAddress, &forward.bindPort)
        || !splitHostPort(arguments.at(1), &forward.targetHost, &forward.targetPort)) {
        *why = QCoreApplication::translate("SshConfigHost", "无法解析地址");
        return std::nullopt;
    }
    return forward;
}

// The result keeps plain pointers to the lines handed out by `config`, in its skipped entries,
// identities and forwards, so those lines must stay valid for as long as the result is used.
SshConfigHost SshConfigHost::resolve(const SshConfigFile& config, const QString& alias, const SshConfigPlaces& places)
{
    SshConfigHost host;
    host.alias = alias;
    // Optionals tell "not set yet" from a value equal to the default: an explicit "Port 22" must
    // still win over a later "Port 2222".
    std::optional<QString> hostName, user, proxyJump, identityAgent;
    std::optional<quint16> port;
    std::optional<bool> identitiesOnly;
    QList<const SshConfigLine*> identityLines;
    QList<const SshConfigLine*> forwardLines;
    const SshConfigLine* proxyJumpLine = nullptr;

    auto skip = [&host](const SshConfigLine& line, const QString& reason) { host.skipped.append({&line, reason}); };
    const QList<const SshConfigLine*> candidates = config.linesFor(alias);
    for (const SshConfigLine* candidate : candidates) {
        const SshConfigLine& line = *candidate;
        if (!line.appliesTo(alias))
            continue;
        const QString& k = line.keyword;
        const QString first = line.arguments.value(0);
        // Tested before the missing-value check, so a quiet keyword without arguments is not
        // reported either.
        if (quietKeywords().contains(k))
            continue;
        if (line.arguments.isEmpty()) {
            skip(line, QCoreApplication::translate("SshConfigHost", "缺少值"));
            continue;
        }
        if (k == QLatin1String("hostname")) {
            if (!hostName)
                hostName = first;
        } else if (k == QLatin1String("port")) {
            // Once a port is taken, later ones are passed over unchecked and a malformed one is
            // not reported.
            if (port)
                continue;
            bool ok = false;
            const uint value = first.toUInt(&ok);
            if (!ok || value == 0 || value > 65535)
                skip(line, QCoreApplication::translate("SshConfigHost", "不是端口号"));
            else
                port = quint16(value);
        } else if (k == QLatin1String("user")) {
            if (!user)
                user = first;
        } else if (k == QLatin1String("identityfile")) {
            identityLines.append(&line);
        } else if (k == QLatin1String("proxyjump")) {
            if (!proxyJump) {
                proxyJump = first;
                // Set together with the value, so it is not null whenever a jump value exists and
                // can be reported below.
                proxyJumpLine = &line;
            }
        } else if (k == QLatin1String("localforward") || k == QLatin1String("remoteforward")) {
            forwardLines.append(&line);
        } else if (k == QLatin1String("forwardagent")) {
            if (!host.forwardAgent) {
                if (yes(first) || first.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
                    host.forwardAgent = yes(first);
                else
                    skip(line, QCoreApplication::translate("SshConfigHost", "不支持转发到其他 agent 套接字"));
            }
        } else if (k == QLatin1String("identityagent")) {
            if (!identityAgent)
                identityAgent = first;
        } else if (k == QLatin1String("identitiesonly")) {
            if (!identitiesOnly)
                identitiesOnly = yes(first);
        } else if (k == QLatin1String("proxycommand")) {
            if (first.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0)
                skip(line, QCoreApplication::translate("SshConfigHost", "不会运行代理命令；请改用 ProxyJump"));
        } else if (k == QLatin1String("dynamicforward")) {
            skip(line, QCoreApplication::translate("SshConfigHost", "不支持动态（SOCKS）转发"));
        } else {
            skip(line, QCoreApplication::translate("SshConfigHost", "未导入"));
        }
    }

    Tokens tokens;
    tokens.home = places.home;
    tokens.localUser = places.localUser;
    tokens.localHost = places.localHost;
    tokens.alias = alias;
    // While HostName itself is being expanded, "%h" stands for the alias: "%h.lan" with alias
    // "web" becomes "web.lan".
    tokens.hostName = alias;
    QString bad;
    if (hostName) {
        const QString expanded = expand(*hostName, tokens, QStringLiteral("h"), false, &bad);
        host.hostName = expanded;
    } else {
        host.hostName = alias;
    }
    host.port = port.value_or(22);
    host.user = user.value_or(places.localUser);
    tokens.hostName = host.hostName;
    tokens.port = host.port;
    tokens.user = host.user;

    // An agent named in the configuration other than the usual one cannot be
    // followed; "none" and IdentitiesOnly mean only the configured keys.
    if (identityAgent && identityAgent->compare(QLatin1String("SSH_AUTH_SOCK")) != 0
        && identityAgent->compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
        // Only the value was kept above, so the candidates are walked again to find a line to
        // report; the break limits this to one entry.
        for (const SshConfigLine* line : candidates) {
            if (line->keyword == QLatin1String("identityagent") && line->appliesTo(alias)) {
                skip(*line, QCoreApplication::translate("SshConfigHost", "只使用 SSH_AUTH_SOCK 指向的 agent"));
                break;
            }
        }
    }
    if ((identityAgent && identityAgent->compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        || identitiesOnly.value_or(false))
        host.useAgent = false;

    for (const SshConfigLine* line : identityLines) {
        // Taking the first argument is valid because lines without arguments were dropped in the
        // first pass.
        if (line->arguments.first().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            continue;
        // `bad` is shared between expansions, and a token left from an earlier value would make
        // this path look unusable.
        bad.clear();
        QString path = expand(line->arguments.first(), tokens, QStringLiteral("dhilLnpru"), true, &bad);
        if (bad.isEmpty())
            path = expandEnvironment(path, &bad);
        if (!bad.isEmpty()) {
            skip(*line, QStringLiteral("%1 cannot be expanded here").arg(bad));
            continue;
        }
        // ssh reads a relative path from where it was started, which for
        // people at a terminal is their home folder.
        if (!path.startsWith(u'/'))
            path = places.home + u'/' + path;
        host.identityFiles.append({path, line});
    }

    if (proxyJump && proxyJump->compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
        bad.clear();
        // Tokens are expanded before the commas are split: with user "ann", "%r@gate,mid:2222"
        // becomes the hops "ann@gate" and "mid:2222", kept in that order.
        const QString value = expand(*proxyJump, tokens, QStringLiteral("hnpr"), false, &bad);
        QList<Hop> hops;
        bool ok = bad.isEmpty();
        for (const QString& part : value.split(u',')) {
            const std::optional<Hop> hop = parseHop(part.trimmed());
            if (!hop) {
                ok = false;
                break;
            }
            hops.append(*hop);
        }
        // The chain is taken whole or not at all. After a failure `jumps` stays empty, as it does
        // for a direct connection, and the skipped entry is what tells the two apart.
        if (ok)
            host.jumps = hops;
        else
            skip(*proxyJumpLine, QCoreApplication::translate("SshConfigHost", "无法解析跳板机"));
    }

    for (const SshConfigLine* line : forwardLines) {
        QString why;
        std::optional<Forward> forward =
            parseForward(line->keyword == QLatin1String("remoteforward"), line->arguments, &why);
        if (!forward) {
            skip(*line, why);
            continue;
        }
        forward->line = line;
        host.forwards.append(*forward);
    }
    return host;
}

} // namespace orvane::core
