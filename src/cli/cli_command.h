#pragma once

#include <QStringList>

namespace orvane::cli {

/// One subcommand of orvane-cli. Each lives in a file of its own and
/// registers itself with `ORVANE_CLI_COMMAND`.
struct CliCommand {
    const char* name;
    const char* usage;  ///< one line, shown by `orvane-cli --help`
    int (*run)(const QStringList& args); ///< args after the command name; returns the exit status
};

/// Adds a command to the table (called by static registrars before main).
bool registerCommand(const CliCommand& command);

/// The registered commands, sorted by name.
QList<CliCommand> commands();

} // namespace orvane::cli

#define ORVANE_CLI_COMMAND(id, name, usage, fn) \
    namespace { const bool id##_registered = ::orvane::cli::registerCommand({name, usage, fn}); }
