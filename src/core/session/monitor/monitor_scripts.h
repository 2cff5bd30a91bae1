#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::core {

/// The shell programs the monitor runs on a host, each as one line of POSIX
/// shell with awk (so they run under bash and under a plain `sh` such as
/// dash alike), reading `/proc`, `/sys/class/net`, `df` and `ps` and
/// printing one JSON document. Text that comes from the host (process
/// names, command lines, users, executables, interface, device and mount
/// names) is Base64-encoded on the host before it goes into the JSON, so no
/// name can break or forge the document; numbers are checked to be numbers.
class MonitorScripts {
public:
    static QByteArray uname();
    static QByteArray pwd();
    static QByteArray uptime();
    static QByteArray disk();
    static QByteArray memory();
    static QByteArray cpu();
    static QByteArray network();
    /// The `topN` processes with the highest CPU share.
    static QByteArray processes(int topN = 8);
    /// Kills `pid` with signal 9 unless that PID now belongs to another
    /// process than the one shown: one started at another time (`startTime`,
    /// in clock ticks after boot as /proc/PID/stat gives it) or with another
    /// name. Exit status `killGone` when no such process exists,
    /// `killReused` when the PID belongs to another process, else the
    /// status of kill with its message on standard output.
    static QByteArray kill(qint64 pid, qint64 startTime, const QString& name);
    static constexpr int killGone = 3;
    static constexpr int killReused = 4;

    /// Seconds a program may run on the host before it is stopped.
    static constexpr int hostTimeLimitSeconds = 10;
    /// A command for the login shell that runs `script` under bash when the
    /// host has it, else under sh, within the host time limit; the login
    /// shell only has to understand `sh -c '…' word word` (bash, dash, zsh,
    /// fish and csh all do).
    static QByteArray runOnce(const QByteArray& script);
    /// A command for the login shell that starts the request loop: it prints
    /// "NONCE ready", then for each pair of lines "ID" and a one-line program
    /// it reads, runs the program as `runOnce` would and prints its output
    /// followed by a line feed and the line "NONCE ID STATUS". `nonce` must
    /// be a word of letters and digits.
    static QByteArray loop(const QByteArray& nonce);
};

} // namespace orvane::core
