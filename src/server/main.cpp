// orvane-server: the self-hostable service behind Orvane's accounts,
// backups, command market, notices and assistant.

#include "server/admin.h"
#include "server/http_server.h"
#include "server/mailer.h"
#include "server/options.h"
#include "server/schema.h"
#include "server/server_log.h"
#include "server/sql.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <curl/curl.h>

#include <csignal>

using namespace orvane::server;

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QTextStream err(stderr);
    if (args.size() == 1 && args[0] == QLatin1StringView("--version")) {
        QTextStream(stdout) << "orvane-server " << ORVANE_VERSION << '\n';
        return 0;
    }
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        QTextStream(stdout) << optionsHelp();
        return 0;
    }
    const bool admin = !args.isEmpty() && args[0] == QLatin1StringView("admin");
    if (admin)
        args.removeFirst();
    QStringList rest;
    QString error;
    auto options = parseOptions(args, &error, admin ? &rest : nullptr);
    if (!options) {
        err << "orvane-server: " << error << '\n';
        return 2;
    }
    if (!options->data.isEmpty() && !QDir().mkpath(options->data)) {
        err << "orvane-server: cannot create the data folder " << options->data << '\n';
        return 1;
    }
    if (!options->data.isEmpty())
        QFile::setPermissions(options->data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Database db(options->databaseTarget());
    try {
        migrate(db.connection());
    } catch (const SchemaTooNew& e) {
        err << "orvane-server: " << e.what() << '\n';
        return 3;
    } catch (const std::exception& e) {
        err << "orvane-server: " << e.what() << '\n';
        return 1;
    }
    if (admin)
        return runAdmin(db, rest);

    // A peer that closes while we write must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Mailer mailer(*options);
    HttpServer server(*options, db, mailer);
    const int rc = server.run();
    curl_global_cleanup();
    return rc;
}
