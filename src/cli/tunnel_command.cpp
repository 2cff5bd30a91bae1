// orvane-cli tunnel: local and remote port forwards on one connection, running
// until interrupted — the tunnels of a session, for scripts and benchmarks.
#include "cli/cli_command.h"
#include "cli/cli_connect_arguments.h"
#include "cli/cli_ssh_session.h"
#include "platform/ssh/ssh_tunnel.h"

#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace orvane::cli {

namespace {

using platform::SshTunnel;
using platform::SshTunnelRoute;

// Number of the signal received, 0 until then. It is atomic because the handler can interrupt the
// code that reads it.
std::atomic<int> g_signal{0};

// Only stores the number, since very little may be done inside a signal handler; the wait in
// runTunnel notices it and does the closing.
void onSignal(int number)
{
    g_signal = number;
}

// Checks all arguments, connects, opens the forwards and then waits. Returns 2 for bad arguments,
// 1 when a forward fails, kConnectionFailed when the connection cannot be made or ends, and 0
// after a signal.
int runTunnel(const QStringList& args)
{
    if (CliConnectArguments::wantsHelp(args)) {
        std::printf("usage: orvane-cli tunnel [connection options] (-L|-R) [BIND:]PORT:HOST:PORT...\n"
                    "  -L  listen here on BIND:PORT (default 127.0.0.1), connect to HOST:PORT from the host\n"
                    "  -R  the host listens on BIND:PORT (default 127.0.0.1), connect to HOST:PORT from here\n"
                    "Prints \"listening <route> port N\" once each forward listens, and runs until\n"
                    "interrupted (SIGINT, SIGTERM) or the connection ends.\n\n%s",
                    CliConnectArguments::help());
        return 0;
    }
    const CliConnectArguments parsed = CliConnectArguments::parse(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "orvane-cli tunnel: %s\n", parsed.error.toUtf8().constData());
        return 2;
    }
    // Every route is parsed before connecting, so a typo in the last one is reported without
    // opening a connection.
    QList<SshTunnelRoute> routes;
    for (qsizetype i = 0; i < parsed.positional.size(); ++i) {
        const QString& flag = parsed.positional.at(i);
        // Arguments are read in pairs of flag and route; a flag in last place has no route and is
        // refused here.
        if ((flag != QLatin1String("-L") && flag != QLatin1String("-R")) || i + 1 == parsed.positional.size()) {
            std::fprintf(stderr, "orvane-cli tunnel: expected -L or -R followed by [BIND:]PORT:HOST:PORT, got '%s'\n",
                         flag.toUtf8().constData());
            return 2;
        }
        QString error;
        const auto kind = flag == QLatin1String("-L") ? SshTunnelRoute::Kind::Local : SshTunnelRoute::Kind::Remote;
        // `++i` consumes the route, and the loop's own step then moves to the next flag.
        const auto route = SshTunnelRoute::parse(kind, parsed.positional.at(++i), &error);
        if (!route) {
            std::fprintf(stderr, "orvane-cli tunnel: %s\n", error.toUtf8().constData());
            return 2;
        }
        routes.append(*route);
    }
    if (routes.isEmpty()) {
        std::fprintf(stderr, "orvane-cli tunnel: no forward given (-L or -R)\n");
        return 2;
    }

    CliSshSession session(parsed.options);
    if (!session.connect())
        return CliSshSession::kConnectionFailed;

    // -1 means still running; a value of 0 or more ends the wait below and becomes the exit
    // status.
    int status = -1;
    int listening = 0;
    for (const SshTunnelRoute& route : routes) {
        SshTunnel* tunnel = session.client().openTunnel(route);
        const QByteArray name = route.describe().toUtf8();
        // `name` is copied because it ends with this loop pass, while the signal arrives later.
        // The variables captured by reference live until the function returns, which covers the
        // wait.
        QObject::connect(tunnel, &SshTunnel::listening, tunnel, [&, name](quint16 port) {
            std::printf("listening %s port %u\n", name.constData(), unsigned(port));
            // Flushed at once, so a script reading through a pipe sees the port while the command
            // is still running.
            std::fflush(stdout);
            ++listening;
        });
        // One failed forward ends the whole command, even if the others are listening.
        QObject::connect(tunnel, &SshTunnel::failed, tunnel, [&, name](const QString& error) {
            std::fprintf(stderr, "orvane-cli tunnel: %s: %s\n", name.constData(), error.toUtf8().constData());
            status = 1;
        });
        // Concerns a single forwarded connection: it is reported, but `status` stays as it is and
        // the forwards keep running.
        QObject::connect(tunnel, &SshTunnel::connectionFailed, tunnel, [name](const QString& error) {
            std::fprintf(stderr, "orvane-cli tunnel: %s: %s\n", name.constData(), error.toUtf8().constData());
        });
    }
    QObject::connect(&session.client(), &platform::SshClient::closed, &session.client(), [&](const QString& reason) {
        std::fprintf(stderr, "orvane-cli tunnel: the connection ended: %s\n", reason.toUtf8().constData());
        status = CliSshSession::kConnectionFailed;
    });

    // Installed only now, so up to this point the signals keep the handling they had.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QTimer signalCheck;
    // Connected to no slot: the ticks exist to wake a waiting event loop, because setting
    // `g_signal` posts no event. A signal is therefore noticed within about 100 ms.
    signalCheck.start(100);
    runUntil([&] { return status >= 0 || g_signal != 0; });
    // Still -1 means that a signal ended the wait, which is the normal way to stop.
    if (status < 0)
        status = 0;
    session.client().close();
    return status;
}

} // namespace

ORVANE_CLI_COMMAND(tunnel, "tunnel",
                   "tunnel [connection options] (-L|-R) [BIND:]PORT:HOST:PORT...   forward ports until interrupted",
                   runTunnel)

} // namespace orvane::cli
