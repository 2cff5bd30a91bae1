// orvane-cli exec: run one command on a host, as the session's probes do.
#include "cli/cli_command.h"
#include "cli/cli_connect_arguments.h"
#include "cli/cli_ssh_session.h"
#include "core/common/util/host_text.h"

#include <cstdio>

namespace orvane::cli {

namespace {

// The exit status is 2 for a usage mistake, 255 when the connection or the execution fails, and
// otherwise the command's own. A command that itself exits with 255 looks the same to a script as
// a failed connection.
int runExec(const QStringList& args)
{
    if (CliConnectArguments::wantsHelp(args)) {
        std::printf("usage: orvane-cli exec [connection options] -- COMMAND...\n"
                    "Runs COMMAND on the host, prints its standard output and exits with its status.\n\n%s",
                    CliConnectArguments::help());
        return 0;
    }
    const CliConnectArguments parsed = CliConnectArguments::parse(args);
    if (!parsed.ok() || parsed.positional.isEmpty()) {
        std::fprintf(stderr, "orvane-cli exec: %s\n",
                     parsed.ok() ? "no command given" : parsed.error.toUtf8().constData());
        return 2;
    }
    CliSshSession session(parsed.options);
    if (!session.connect())
        return CliSshSession::kConnectionFailed;
    platform::SshExecResult result;
    bool done = false;
    // The words are joined with single spaces and not quoted again: `-- ls 'a b'` is sent as `ls a
    // b`, which a remote shell reads as two names.
    session.client().exec(parsed.positional.join(QLatin1Char(' ')).toUtf8(), nullptr,
                          [&](const platform::SshExecResult& r) {
                              result = r;
                              done = true;
                          });
    runUntil([&] { return done; });
    if (!result.ok()) {
        std::fprintf(stderr, "orvane-cli exec: %s\n", core::printableHostText(result.error).toUtf8().constData());
        return CliSshSession::kConnectionFailed;
    }
    // Written by length, so output that contains zero bytes arrives whole.
    std::fwrite(result.output.constData(), 1, size_t(result.output.size()), stdout);
    std::fflush(stdout);
    // A negative status cannot be passed on as an exit code, so it becomes 255.
    return result.exitStatus >= 0 ? result.exitStatus : CliSshSession::kConnectionFailed;
}

} // namespace

ORVANE_CLI_COMMAND(exec, "exec", "exec [connection options] -- COMMAND...   run a command on a host", runExec)

} // namespace orvane::cli
