// orvane-cli cloud: sign in, back up, restore, list and sign out against the
// cloud service, over the same client as the window.
#include "cli/cli_command.h"
#include "cli/cli_prompt.h"

#include "core/cloud/client/backup_document.h"
#include "core/cloud/client/cloud_client.h"
#include "core/cloud/client/cloud_sync.h"
#include "core/logic/config/config_service_logic.h"
#include "core/logic/config/settings.h"
#include "core/logic/user/user_service_logic.h"
#include "core/model/record_adapters.h"
#include "core/storage/hive_helper.h"
#include "platform/protect/secret_protector.h"
#include "platform/registry/registry.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

using namespace orvane;
using core::SyncResult;

constexpr const char* cloudHelp =
    "usage: orvane-cli cloud login --store DIR --server URL --name NAME\n"
    "       orvane-cli cloud backup --store DIR\n"
    "       orvane-cli cloud restore --store DIR [--id ID]\n"
    "       orvane-cli cloud list --store DIR\n"
    "       orvane-cli cloud logout --store DIR\n"
    "  The account password comes from ORVANE_CLOUD_PASSWORD, else a prompt; the sync\n"
    "  password from ORVANE_SYNC_PASSWORD, else the stored one, else a prompt (stored\n"
    "  once given). A restore takes the newest backup unless --id names one.\n";

// Thrown to abandon an action from any depth and caught in cloudCommand, which prints the message.
// Status 1 stands for an action that failed; 2 stands for a usage mistake and makes the help text
// follow the message.
struct Failure {
    QString message;
    int status = 1;
};

// One set of options serves all the actions. The parser insists only on `store`; login checks
// `server` and `name` itself, and an empty `id` lets a restore choose the newest backup.
struct Options {
    QString store;
    QString server;
    QString name;
    QString id;
};

Options parse(const QStringList& args)
{
    Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Moves `i` onto the value it returns, so the loop does not read that value as an option:
        // with `--store /a --id 7`, `i` goes from 0 to 1 here and the loop goes on at 2. `arg`
        // stays bound to the option's name, which the error message needs. The value is taken as
        // it stands, even if it begins with dashes.
        auto value = [&]() {
            if (i + 1 >= args.size())
                throw Failure{QStringLiteral("%1 needs a value").arg(arg), 2};
            return args[++i];
        };
        if (arg == QLatin1String("--store"))
            options.store = value();
        else if (arg == QLatin1String("--server"))
            options.server = value();
        else if (arg == QLatin1String("--name"))
            options.name = value();
        else if (arg == QLatin1String("--id"))
            options.id = value();
        else
            throw Failure{QStringLiteral("unexpected argument %1").arg(arg), 2};
    }
    // Catches an empty value as well as a missing option.
    if (options.store.isEmpty())
        throw Failure{QStringLiteral("--store DIR is required"), 2};
    return options;
}

// The order matters: the store is opened, then the record types are registered, and only then does
// the settings service work on it. A folder that does not exist yet passes the first check; only
// an existing path that is something else is refused.
void openStore(const QString& folder)
{
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())
        throw Failure{QStringLiteral("%1 is not a folder").arg(folder)};
    core::HiveHelper::instance().initHive(folder, platform::SecretProtector::forCurrentUser());
    core::registerRecordAdapters();
    if (const core::StoreStatus& merged = core::ConfigServiceLogic::instance().initialMerge(); !merged)
        throw Failure{QStringLiteral("the settings cannot be stored: %1").arg(merged.error())};
    core::CloudClient::instance();
}

/// Runs `start` and the event loop until it calls its `finished`.
template <class Start>
void waitFor(Start start)
{
    // `finished` may be called before `start` returns, when the outcome is known at once. quit()
    // does nothing to a loop that is not yet running, so exec() would then wait without end; the
    // flag skips it. The callback refers to these locals, so it must not be called after this
    // function has returned.
    QEventLoop loop;
    bool finished = false;
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
}

// A variable that is set but empty counts as unset and leads to the prompt. End of input gives an
// empty string, so the caller has to check for that.
QString secretFrom(const char* variable, const QString& prompt)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const std::optional<QString> typed = cli::readHiddenLine(prompt);
    return typed.value_or(QString());
}

QString describe(const SyncResult& result)
{
    using K = SyncResult::Kind;
    switch (result.kind) {
    case K::Done:
        return QStringLiteral("done");
    case K::NotSignedIn:
        return QStringLiteral("not signed in (orvane-cli cloud login)");
    case K::NoPassword:
        return QStringLiteral("no sync password");
    case K::Busy:
        return QStringLiteral("another sync is running");
    case K::Refused:
        return QStringLiteral("the server refused: %1").arg(result.message);
    case K::Unreachable:
        return QStringLiteral("no usable answer from the server: %1").arg(result.message);
    case K::WrongPassword:
        return QStringLiteral("the backup does not open with this sync password: %1").arg(result.message);
    case K::BadBackup:
        return QStringLiteral("the backup is not a whole document: %1").arg(result.message);
    case K::StoreFailed:
        return QStringLiteral("the store failed: %1").arg(result.message);
    }
    // Reached only by a kind that the switch does not name.
    return result.message;
}

// Returns only for Ok and throws otherwise, so callers dereference `answer.data` straight after
// it. `what` names the step in the message, as in "list: the server refused: ...".
template <class T>
void requireOk(const core::CloudAnswer<T>& answer, const char* what)
{
    switch (answer.outcome) {
    case core::CloudOutcome::Ok:
        return;
    case core::CloudOutcome::Refused:
        throw Failure{QStringLiteral("%1: the server refused: %2").arg(QLatin1String(what), answer.message)};
    case core::CloudOutcome::NotSignedIn:
        throw Failure{QStringLiteral("%1: not signed in (orvane-cli cloud login)").arg(QLatin1String(what))};
    case core::CloudOutcome::Failed:
        break;
    }
    throw Failure{QStringLiteral("%1: no usable answer from the server: %2").arg(QLatin1String(what), answer.message)};
}

void requireSignedIn()
{
    if (!core::UserServiceLogic::instance().isLogin())
        throw Failure{QStringLiteral("not signed in (orvane-cli cloud login)")};
}

/// The sync password of the environment, or nothing (the sync then takes
/// the stored one, else asks).
std::optional<QString> syncPasswordFromEnvironment()
{
    const QString value = qEnvironmentVariable("ORVANE_SYNC_PASSWORD");
    // An empty variable is handed on as nothing, not as an empty password, so the fallbacks still
    // apply.
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

// Installs the asker that the sync calls when it needs a password typed. Each path calls `answer`
// once; entries that differ give an empty string, as does end of input at both prompts. The event
// loop stands still while the prompts wait for typing.
void askOnTheTerminal(core::CloudSync& sync)
{
    sync.setPasswordAsker([](const std::function<void(const QString&)>& answer) {
        const QString first = cli::readHiddenLine(QStringLiteral("Sync password: ")).value_or(QString());
        const QString second = cli::readHiddenLine(QStringLiteral("Repeat the sync password: ")).value_or(QString());
        if (first != second) {
            std::fputs("orvane-cli cloud: the two entries differ\n", stderr);
            answer(QString());
            return;
        }
        answer(first);
    });
}

QList<api::Backup> listBackups()
{
    core::CloudAnswer<QList<api::Backup>> answer;
    waitFor([&](auto finished) {
        // `finished` is captured by copy because the outer lambda's parameter is gone once `start`
        // returns, while the reply may come later. `answer` can go by reference, since waitFor
        // keeps this frame alive until then.
        core::CloudClient::instance().listBackups(nullptr, [&, finished](const core::CloudAnswer<QList<api::Backup>>& a) {
            answer = a;
            finished();
        });
    });
    requireOk(answer, "list");
    return *answer.data;
}

int login(const Options& options)
{
    if (options.server.isEmpty() || options.name.isEmpty())
        throw Failure{QStringLiteral("login needs --server URL and --name NAME"), 2};
    QString why;
    if (!core::HttpService::acceptableAddress(options.server, &why))
        throw Failure{QStringLiteral("%1 is not a server address: %2").arg(options.server, why), 2};
    // Stored before the sign-in is tried, so the address stays in the settings even when the
    // password is missing or the server refuses the login.
    if (const core::StoreStatus status = core::Settings::set(core::Settings::cloudServer, options.server.trimmed()); !status)
        throw Failure{QStringLiteral("the server address cannot be stored: %1").arg(status.error())};
    const QString password = secretFrom("ORVANE_CLOUD_PASSWORD", QStringLiteral("Password for %1: ").arg(options.name));
    if (password.isEmpty())
        throw Failure{QStringLiteral("no password (ORVANE_CLOUD_PASSWORD or the prompt)")};
    core::CloudAnswer<api::UserRecord> answer;
    waitFor([&](auto finished) {
        core::CloudClient::instance().login({options.name, password}, nullptr,
                                            [&, finished](const core::CloudAnswer<api::UserRecord>& a) {
                                                answer = a;
                                                finished();
                                            });
    });
    requireOk(answer, "login");
    // Prefers the name in the server's record; the one typed is the fallback.
    std::printf("signed in as %s\n", answer.data->name.value_or(options.name).toUtf8().constData());
    return 0;
}

// Serves both backup and restore. Without a signed-in account it fails before any password is
// asked for or any list is fetched.
int runSync(bool restoring, const Options& options)
{
    requireSignedIn();
    core::CloudSync& sync = core::CloudSync::instance();
    askOnTheTerminal(sync);
    QString id = options.id;
    if (restoring && id.isEmpty()) {
        const QList<api::Backup> backups = listBackups();
        if (backups.isEmpty())
            throw Failure{QStringLiteral("there is no backup on the server")};
        // Compares the parsed times, so the order in which the server lists the backups does not
        // matter: for 10:00, 12:00, 11:00 the second is taken. Of equal times the first listed
        // stays. The pointer remains valid because `backups` is not changed while it is in use.
        const api::Backup* newest = &backups.first();
        for (const api::Backup& b : backups) {
            if (QDateTime::fromString(b.createAt, Qt::ISODateWithMs) >
                QDateTime::fromString(newest->createAt, Qt::ISODateWithMs))
                newest = &b;
        }
        id = newest->id;
    }
    SyncResult result;
    waitFor([&](auto finished) {
        auto done = [&, finished](const SyncResult& r) {
            result = r;
            finished();
        };
        if (restoring)
            sync.restore(id, done, syncPasswordFromEnvironment());
        else
            sync.backup(done, syncPasswordFromEnvironment());
    });
    // Checked only after waitFor, when the callback has filled `result`.
    if (!result.ok())
        throw Failure{QStringLiteral("%1: %2").arg(restoring ? QStringLiteral("restore") : QStringLiteral("backup"),
                                                    describe(result))};
    // Only the restore format has a %s; for a backup, printf evaluates the extra argument and
    // ignores it.
    std::printf(restoring ? "restored %d records from %s\n" : "backed up %d records\n", result.records,
                id.toUtf8().constData());
    return 0;
}

// Prints one line per backup with its id, creation time and counts, separated by tabs so that
// scripts can split it.
int list(const Options&)
{
    requireSignedIn();
    for (const api::Backup& backup : listBackups()) {
        QString counts;
        // The counts travel as JSON text inside the record. Text that does not parse gives an
        // empty object, and a missing key reads as 0: `{"size":120}` prints size=120 and 0 for the
        // other keys, so the columns stay the same for each backup.
        const QJsonObject numbers = QJsonDocument::fromJson(backup.numberContent.toUtf8()).object();
        QStringList keys;
        for (const char* key : core::BackupDocument::keys())
            keys << QString::fromLatin1(key);
        keys << QStringLiteral("size");
        for (const QString& key : keys)
            counts += QStringLiteral(" %1=%2").arg(key).arg(numbers.value(key).toInteger());
        std::printf("%s\t%s\t%s\n", backup.id.toUtf8().constData(), backup.createAt.toUtf8().constData(),
                    counts.trimmed().toUtf8().constData());
    }
    return 0;
}

int logout(const Options&)
{
    // Read before the logout clears it, since the closing message depends on it.
    const bool signedIn = core::UserServiceLogic::instance().isLogin();
    // Forgotten here at once; the wait is for the server to end the token.
    waitFor([](auto finished) { core::CloudClient::instance().logout(finished); });
    // Success is judged by what is left in the store, not by the server's reply: the sync password
    // has to be gone and the account signed out. An unreachable server alone therefore does not
    // make this step fail.
    if (!core::Settings::get(core::Settings::synPwd).isEmpty() || core::UserServiceLogic::instance().isLogin())
        throw Failure{QStringLiteral("the account could not be forgotten here")};
    std::puts(signedIn ? "signed out" : "not signed in");
    return 0;
}

int cloudCommand(const QStringList& args)
{
    // Help that was asked for goes to standard output with status 0; a missing action gets the
    // same text on standard error with status 2. Only a leading `--help` counts: after an action
    // the parser refuses it as unexpected.
    if (args.isEmpty() || args.first() == QLatin1String("--help")) {
        std::fputs(cloudHelp, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString action = args.first();
    int status = 1;
    try {
        // The options are parsed and the store is opened before the action's name is looked at, so
        // even an unknown action needs a valid `--store`.
        const Options options = parse(args.mid(1));
        openStore(options.store);
        if (action == QLatin1String("login"))
            status = login(options);
        else if (action == QLatin1String("backup"))
            status = runSync(false, options);
        else if (action == QLatin1String("restore"))
            status = runSync(true, options);
        else if (action == QLatin1String("list"))
            status = list(options);
        else if (action == QLatin1String("logout"))
            status = logout(options);
        else
            throw Failure{QStringLiteral("unknown action %1").arg(action), 2};
    } catch (const Failure& failure) {
        std::fprintf(stderr, "orvane-cli cloud: %s\n", failure.message.toUtf8().constData());
        if (failure.status == 2)
            std::fputs(cloudHelp, stderr);
        // A Failure ends here instead of leaving the function, so the shutdown below runs after
        // failed actions as well as successful ones.
        status = failure.status;
    }
    // The services hold the store's boxes: close them before the store goes.
    platform::Registry::instance().shutdown();
    return status;
}

} // namespace

// The first argument pastes into the name of a constant in an unnamed namespace, so it has to be
// unique only within this file; the quoted name is what the command line is matched against.
ORVANE_CLI_COMMAND(cloud, "cloud", "cloud login|backup|restore|list|logout --store DIR ...", cloudCommand)
