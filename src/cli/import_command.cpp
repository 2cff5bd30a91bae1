// orvane-cli import ssh-config: the hosts of an OpenSSH client configuration
// into a store, with the import's report on standard output.
#include "cli/cli_command.h"
#include "cli/cli_prompt.h"

#include "core/logic/ssh_config/ssh_config_import.h"
#include "core/model/record_adapters.h"
#include "core/storage/hive_helper.h"
#include "platform/protect/secret_protector.h"

#include <QFileInfo>

#include <cstdio>

namespace {

using namespace orvane;

constexpr const char* importHelp =
    "usage: orvane-cli import ssh-config [FILE] --store DIR\n"
    "  Imports the Host entries of FILE (default ~/.ssh/config) into the store folder DIR.\n"
    "  Pass phrases of encrypted identity files are asked on the terminal, or read one\n"
    "  per line from standard input when it is not a terminal (an empty line skips the key).\n";

// Handed to the import's planning step as its way to ask for a pass phrase. The problem, if there
// is one, is printed before the prompt. An empty line and the end of input both return nothing, so
// a script whose input runs out skips the remaining keys.
std::optional<QString> readPassphrase(const QString& name, const QString& problem)
{
    if (!problem.isEmpty())
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
    const std::optional<QString> line =
        cli::readHiddenLine(QStringLiteral("Pass phrase for %1 (empty to skip): ").arg(name));
    if (!line || line->isEmpty())
        return std::nullopt;
    return line;
}

int importCommand(const QStringList& args)
{
    // value(0) gives an empty string for an empty list, so a call without arguments ends here too.
    // `--help` is honoured at any position.
    if (args.value(0) != QLatin1String("ssh-config") || args.contains(QLatin1String("--help"))) {
        std::fputs(importHelp, args.contains(QLatin1String("--help")) ? stdout : stderr);
        return args.contains(QLatin1String("--help")) ? 0 : 2;
    }
    QString store;
    QString file;
    // Starts at 1 because args[0] is `ssh-config`.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--store")) {
            if (i + 1 >= args.size()) {
                std::fputs("orvane-cli import: --store needs a folder\n", stderr);
                return 2;
            }
            // Steps over the folder, so that the loop does not take it for FILE.
            store = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--")) || !file.isEmpty()) {
            // Only one FILE is accepted: in `a b --store d` the loop stops at `b`.
            std::fprintf(stderr, "orvane-cli import: unexpected argument %s\n%s", arg.toUtf8().constData(), importHelp);
            return 2;
        } else {
            file = arg;
        }
    }
    if (store.isEmpty()) {
        std::fprintf(stderr, "orvane-cli import: --store DIR is required\n%s", importHelp);
        return 2;
    }
    const core::SshConfigPlaces places = core::SshConfigImport::userPlaces();
    if (file.isEmpty())
        file = core::SshConfigImport::defaultPath(places);
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "orvane-cli import: %s is not a file\n", file.toUtf8().constData());
        return 1;
    }

    // The plan is made before the store is opened, so a configuration that yields an error returns
    // without opening the store folder. The path is made absolute first, so the plan does not
    // depend on the current folder.
    const core::SshConfigImportPlan plan = core::SshConfigImport::plan(QFileInfo(file).absoluteFilePath(), places,
                                                                       readPassphrase);
    if (!plan.error.isEmpty()) {
        std::fprintf(stderr, "orvane-cli import: %s\n", plan.error.toUtf8().constData());
        return 1;
    }
    core::HiveHelper::instance().initHive(store, platform::SecretProtector::forCurrentUser());
    // The record types have to be registered before the plan is applied to the store.
    core::registerRecordAdapters();
    const core::SshConfigImportReport report = core::SshConfigImport::apply(plan);
    // Printed whether or not the import succeeded; the exit status tells the two apart.
    std::fputs(report.toText().toUtf8().constData(), stdout);
    return report.ok() ? 0 : 1;
}

} // namespace

ORVANE_CLI_COMMAND(import, "import", "import ssh-config [FILE] --store DIR", importCommand)
