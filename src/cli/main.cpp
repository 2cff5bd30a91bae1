// orvane-cli: the headless front of Orvane for scripts, exports and benchmarks.
#include "cli/cli_command.h"
#include "core/i18n/messages.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace orvane::cli {

namespace {
QList<CliCommand>& table()
{
    static QList<CliCommand> commands;
    return commands;
}
} // namespace

bool registerCommand(const CliCommand& command)
{
    table().append(command);
    return true;
}

QList<CliCommand> commands()
{
    QList<CliCommand> sorted = table();
    std::sort(sorted.begin(), sorted.end(),
              [](const CliCommand& a, const CliCommand& b) { return qstrcmp(a.name, b.name) < 0; });
    return sorted;
}

} // namespace orvane::cli

namespace {

int usage(FILE* out)
{
    std::fputs("usage: orvane-cli COMMAND [options]\n\ncommands:\n", out);
    for (const auto& command : orvane::cli::commands())
        std::fprintf(out, "  %s\n", command.usage);
    return out == stdout ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The CLI speaks English whatever the locale: its output is read by
    // scripts, and the product's texts it passes on (import reports) come
    // through the translator.
    orvane::core::Messages::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage(stderr);
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))
        return usage(stdout);
    if (args.first() == QLatin1String("--version")) {
        std::printf("orvane-cli %s\n", ORVANE_VERSION);
        return 0;
    }
    for (const auto& command : orvane::cli::commands()) {
        if (args.first() == QLatin1String(command.name))
            return command.run(args.mid(1));
    }
    std::fprintf(stderr, "orvane-cli: unknown command '%s' (see orvane-cli --help)\n", argv[1]);
    return 1;
}
