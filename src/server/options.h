#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace orvane::server {

/// Everything the operator sets. Each option comes from, later winning:
/// the built-in default, the config file (`--config FILE`, lines of
/// `name = value`, "#" comments), the environment (`ORVANE_SERVER_` + the
/// name in capitals with "_" for "-", e.g. ORVANE_SERVER_AI_BASE_URL), and
/// the command line (`--name value` or `--name=value`).
struct Options {
    QString data;            // folder of the SQLite database
    QString database;        // postgresql://… (instead of data)
    QString listen = QStringLiteral("127.0.0.1");
    int port = 8630;
    QString tlsCert;
    QString tlsKey;
    int ioThreads = 2;
    int workers = 8;              // threads for database calls
    int hashWorkers = 4;          // threads for log-ins and registrations (Argon2id)
    qint64 maxContentBytes = 64LL * 1024 * 1024; // a backup's `content`
    qint64 maxFieldBytes = 64 * 1024;            // every other text field
    int maxConnections = 10000;
    int tokenDays = 30;
    bool trustProxy = false;     // take the client address from X-Forwarded-For
    // Rate limits: failed log-ins per account and per address in 15 min,
    // registrations per address per hour, e-mail codes per address per
    // minute and per day, and per client address per hour.
    int loginFailuresPerAccount = 10;
    int loginFailuresPerClient = 50;
    int registrationsPerClient = 20;
    int codesPerMinute = 1;
    int codesPerDay = 10;
    int codesPerClient = 30;
    QString smtpUrl;   // smtp://host:587 or smtps://host:465
    QString smtpUser;
    QString smtpPassword;
    QString smtpFrom;
    QString aiBaseUrl; // OpenAI-compatible, e.g. http://127.0.0.1:11434/v1
    QString aiModel;
    QString aiKey;
    int aiTimeoutSeconds = 120;
    int aiPerClient = 300;   // assistant questions per client address per hour
    QString accessLog = QStringLiteral("-"); // "-" is standard error, "off" none

    /// The database target: the address, or DIR/orvane-server.sqlite3.
    std::string databaseTarget() const;
    bool aiConfigured() const { return !aiBaseUrl.isEmpty() && !aiModel.isEmpty(); }
};

/// Reads the options from `args` (without the program name and without a
/// leading "admin …"), the environment and the config file. On a fault
/// returns nothing and sets `error` to a line for the operator.
std::optional<Options> parseOptions(const QStringList& args, QString* error, QStringList* rest = nullptr);

/// The text of `--help`.
QString optionsHelp();

} // namespace orvane::server
