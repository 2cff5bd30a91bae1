#include "server/options.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <functional>
#include <vector>

namespace orvane::server {

namespace {

struct OptionEntry {
    const char* name;
    const char* valueName; // nullptr for a switch
    const char* help;
    std::function<bool(Options&, const QString&)> set;
};

bool toInt(const QString& text, int min, int max, int& out)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = int(v);
    return true;
}

bool toBool(const QString& text, bool& out)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1StringView("1") || t == QLatin1StringView("true") || t == QLatin1StringView("yes") || t.isEmpty())
        out = true;
    else if (t == QLatin1StringView("0") || t == QLatin1StringView("false") || t == QLatin1StringView("no"))
        out = false;
    else
        return false;
    return true;
}

#define TEXT(field) [](Options& o, const QString& v) { o.field = v; return true; }
#define INT(field, min, max) [](Options& o, const QString& v) { return toInt(v, min, max, o.field); }
#define SWITCH(field) [](Options& o, const QString& v) { return toBool(v, o.field); }

const std::vector<OptionEntry>& optionTable()
{
    static const std::vector<OptionEntry> list{
        {"data", "DIR", "folder of the embedded SQLite database (created when missing)", TEXT(data)},
        {"database", "URL", "postgresql://user:password@host/db instead of --data", TEXT(database)},
        {"listen", "ADDRESS", "address to listen on (default 127.0.0.1; 0.0.0.0 or :: for every interface)", TEXT(listen)},
        {"port", "N", "port to listen on (default 8630)", INT(port, 0, 65535)},
        {"tls-cert", "FILE", "serve https with this certificate chain (PEM)", TEXT(tlsCert)},
        {"tls-key", "FILE", "the certificate's private key (PEM)", TEXT(tlsKey)},
        {"io-threads", "N", "threads serving connections (default 2)", INT(ioThreads, 1, 64)},
        {"workers", "N", "threads for database calls (default 8)", INT(workers, 1, 256)},
        {"hash-workers", "N", "threads for log-ins and registrations, which hash passwords (default 4)",
            INT(hashWorkers, 1, 256)},
        {"max-content", "BYTES", "largest backup content accepted (default 67108864, 64 MiB)",
            [](Options& o, const QString& v) {
                bool ok = false;
                o.maxContentBytes = v.trimmed().toLongLong(&ok);
                return ok && o.maxContentBytes > 0 && o.maxContentBytes <= (1LL << 30);
            }},
        {"max-connections", "N", "open connections at most (default 10000)", INT(maxConnections, 1, 1000000)},
        {"token-days", "N", "days a log-in stays valid (default 30)", INT(tokenDays, 1, 3650)},
        {"trust-proxy", nullptr, "behind a reverse proxy: the client address is the last of X-Forwarded-For",
            SWITCH(trustProxy)},
        {"login-failures-per-account", "N", "failed log-ins per account in 15 minutes (default 10)",
            INT(loginFailuresPerAccount, 1, 1000000)},
        {"login-failures-per-client", "N", "failed log-ins per client address in 15 minutes (default 50)",
            INT(loginFailuresPerClient, 1, 1000000)},
        {"registrations-per-client", "N", "registrations per client address per hour (default 20)",
            INT(registrationsPerClient, 1, 1000000)},
        {"codes-per-minute", "N", "e-mail codes per address per minute (default 1)", INT(codesPerMinute, 1, 1000000)},
        {"codes-per-day", "N", "e-mail codes per address per day (default 10)", INT(codesPerDay, 1, 1000000)},
        {"codes-per-client", "N", "e-mail codes per client address per hour (default 30)",
            INT(codesPerClient, 1, 1000000)},
        {"smtp-url", "URL", "send e-mail codes through this server (smtp:// with STARTTLS, or smtps://);"
                            " without it each code is written to the log",
            TEXT(smtpUrl)},
        {"smtp-user", "NAME", "SMTP user name", TEXT(smtpUser)},
        {"smtp-password", "TEXT", "SMTP password (better from the environment or the config file)", TEXT(smtpPassword)},
        {"smtp-from", "ADDRESS", "sender address of the e-mail codes", TEXT(smtpFrom)},
        {"ai-base-url", "URL", "OpenAI-compatible API base, e.g. http://127.0.0.1:11434/v1", TEXT(aiBaseUrl)},
        {"ai-model", "NAME", "model name sent to it", TEXT(aiModel)},
        {"ai-key", "KEY", "API key sent to it as a bearer token (better from the environment)", TEXT(aiKey)},
        {"ai-timeout", "SECONDS", "longest assistant answer (default 120)", INT(aiTimeoutSeconds, 1, 3600)},
        {"ai-per-client", "N", "assistant questions per client address per hour (default 300; the desktop asks"
                               " without signing in)",
            INT(aiPerClient, 1, 100000000)},
        {"access-log", "FILE", "access log: a file, - for standard error (default), off for none", TEXT(accessLog)},
    };
    return list;
}

#undef TEXT
#undef INT
#undef SWITCH

const OptionEntry* find(const QString& name)
{
    for (const OptionEntry& s : optionTable())
        if (name == QLatin1StringView(s.name))
            return &s;
    return nullptr;
}

bool apply(Options& o, const QString& name, const QString& value, const QString& where, QString* error)
{
    const OptionEntry* entry = find(name);
    if (!entry) {
        *error = QStringLiteral("%1: unknown option \"%2\" (see --help)").arg(where, name);
        return false;
    }
    if (!entry->set(o, value)) {
        *error = QStringLiteral("%1: \"%2\" is not a valid value for %3").arg(where, value, name);
        return false;
    }
    return true;
}

QString envName(const char* name)
{
    return QStringLiteral("ORVANE_SERVER_") + QString::fromLatin1(name).toUpper().replace(u'-', u'_');
}

} // namespace

std::string Options::databaseTarget() const
{
    if (!database.isEmpty())
        return database.toStdString();
    return QDir(data).filePath(QStringLiteral("orvane-server.sqlite3")).toStdString();
}

std::optional<Options> parseOptions(const QStringList& args, QString* error, QStringList* rest)
{
    // The command line is read twice: first for --config, whose file comes
    // below the environment and the other arguments.
    struct Arg {
        QString name, value;
    };
    std::vector<Arg> given;
    QString configFile = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ORVANE_SERVER_CONFIG"));
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1StringView("--"))) {
            if (!rest) {
                *error = QStringLiteral("unexpected argument \"%1\" (see --help)").arg(a);
                return std::nullopt;
            }
            rest->append(a);
            continue;
        }
        QString name = a.mid(2), value;
        const qsizetype eq = name.indexOf(u'=');
        const bool inlineValue = eq >= 0;
        if (inlineValue) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        const OptionEntry* entry = find(name);
        const bool takesValue = name == QLatin1StringView("config") || (entry && entry->valueName);
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("--%1 needs a value").arg(name);
                return std::nullopt;
            }
            value = args[++i];
        }
        if (name == QLatin1StringView("config"))
            configFile = value;
        else if (!entry && rest)
            rest->append(a); // an admin command's own option
        else
            given.push_back({name, value});
    }

    Options o;
    if (!configFile.isEmpty()) {
        QFile file(configFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read the config file %1: %2").arg(configFile, file.errorString());
            return std::nullopt;
        }
        int lineNo = 0;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            ++lineNo;
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const qsizetype eq = line.indexOf(u'=');
            const QString where = QStringLiteral("%1:%2").arg(configFile).arg(lineNo);
            if (eq < 0) {
                *error = where + QStringLiteral(": expected name = value");
                return std::nullopt;
            }
            if (!apply(o, line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), where, error))
                return std::nullopt;
        }
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const OptionEntry& s : optionTable()) {
        const QString name = envName(s.name);
        if (env.contains(name) && !apply(o, QString::fromLatin1(s.name), env.value(name), name, error))
            return std::nullopt;
    }
    for (const Arg& a : given)
        if (!apply(o, a.name, a.value, QStringLiteral("--") + a.name, error))
            return std::nullopt;

    if (o.data.isEmpty() && o.database.isEmpty()) {
        *error = QStringLiteral("say where the data lives: --data DIR (embedded SQLite) or --database postgresql://…");
        return std::nullopt;
    }
    if (!o.data.isEmpty() && !o.database.isEmpty()) {
        *error = QStringLiteral("--data and --database exclude each other");
        return std::nullopt;
    }
    if (!o.database.isEmpty() && !o.database.startsWith(QLatin1StringView("postgresql://"))
        && !o.database.startsWith(QLatin1StringView("postgres://"))) {
        *error = QStringLiteral("--database takes a postgresql:// address");
        return std::nullopt;
    }
    if (o.tlsCert.isEmpty() != o.tlsKey.isEmpty()) {
        *error = QStringLiteral("--tls-cert and --tls-key go together");
        return std::nullopt;
    }
    if (!o.aiBaseUrl.isEmpty() && !o.aiBaseUrl.startsWith(QLatin1StringView("http://"))
        && !o.aiBaseUrl.startsWith(QLatin1StringView("https://"))) {
        *error = QStringLiteral("--ai-base-url takes an http:// or https:// address");
        return std::nullopt;
    }
    return o;
}

QString optionsHelp()
{
    QString text = QStringLiteral(
        "Usage: orvane-server --data DIR [options]\n"
        "       orvane-server --database postgresql://… [options]\n"
        "       orvane-server admin COMMAND … [--data DIR | --database URL]   (admin help: orvane-server admin help)\n\n"
        "The service behind Orvane's accounts, backups, command market, notices and assistant.\n"
        "Each option may also be set in the environment (ORVANE_SERVER_PORT=8630, …) or in a\n"
        "config file (--config FILE or ORVANE_SERVER_CONFIG; lines of name = value).\n\n"
        "  --config FILE                 read options from FILE\n");
    for (const OptionEntry& s : optionTable()) {
        QString left = QStringLiteral("  --") + QString::fromLatin1(s.name);
        if (s.valueName)
            left += u' ' + QString::fromLatin1(s.valueName);
        text += left.leftJustified(32) + u' ' + QString::fromUtf8(s.help) + u'\n';
    }
    text += QStringLiteral("  --version                     the program's version\n  --help                        this text\n");
    return text;
}

} // namespace orvane::server
