// Cold start of a program to its first painted frame, and its memory once
// idle: starts the command given after "--" ROUNDS times in the current
// folder with ORVANE_STARTUP_TRACE set, reads the marks it prints on
// standard error ("orvane-startup NAME NANOSECONDS", monotonic clock) until
// "hosts-list-painted", waits IDLE seconds, reads its resident memory and
// stops it. Prints the median time from starting the process to each mark,
// and the median resident memory. Driven by startup_bench.sh.
//
//   startup_bench [--rounds N] [--idle SECONDS] [--label TEXT] -- COMMAND [ARGS...]
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long rssKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Run {
    QMap<QString, double> marksMs; // name → ms after the start
    long rss = 0;
    bool painted = false;
};

Run runOnce(char** command, double idleSeconds)
{
    Run run;
    int err[2];
    if (::pipe(err) != 0)
        return run;
    ::setenv("ORVANE_STARTUP_TRACE", "1", 1);
    const long long start = monotonicNs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], 2);
        // What the program says on standard output is not ours to show.
        if (FILE* nothing = std::fopen("/dev/null", "w"))
            ::dup2(::fileno(nothing), 1);
        ::close(err[0]);
        ::close(err[1]);
        ::execvp(command[0], command);
        std::perror("exec");
        ::_exit(127);
    }
    ::close(err[1]);
    std::string pending;
    const long long deadline = start + 60'000'000'000LL;
    while (!run.painted && monotonicNs() < deadline) {
        pollfd p{err[0], POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(err[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        pending.append(buffer, size_t(got));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            char name[64];
            long long at = 0;
            if (std::sscanf(line.c_str(), "orvane-startup %63s %lld", name, &at) == 2) {
                run.marksMs.insert(QString::fromLatin1(name), double(at - start) / 1e6);
                if (std::strcmp(name, "hosts-list-painted") == 0)
                    run.painted = true;
            }
        }
    }
    // Keep reading what it prints while idle, so that it never blocks on a full pipe.
    const long long idleUntil = monotonicNs() + (long long)(idleSeconds * 1e9);
    while (monotonicNs() < idleUntil) {
        pollfd p{err[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[4096];
            if (::read(err[0], buffer, sizeof buffer) <= 0)
                break;
        }
    }
    run.rss = rssKiB(pid);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(err[0]);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    double idle = 3;
    QString label = QStringLiteral("program");
    int i = 1;
    for (; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--" ) {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            break;
        if (a == "--rounds")
            rounds = std::atoi(argv[++i]);
        else if (a == "--idle")
            idle = std::atof(argv[++i]);
        else if (a == "--label")
            label = QString::fromLocal8Bit(argv[++i]);
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: startup_bench [--rounds N] [--idle SECONDS] [--label TEXT] -- COMMAND [ARGS...]\n");
        return 2;
    }
    std::vector<Run> runs;
    for (int r = 0; r < rounds; ++r) {
        runs.push_back(runOnce(argv + i, idle));
        if (!runs.back().painted) {
            std::fprintf(stderr, "%s: no first frame within a minute\n", qPrintable(label));
            return 1;
        }
    }
    QMap<QString, std::vector<double>> byMark;
    std::vector<double> rss;
    for (const Run& run : runs) {
        for (auto it = run.marksMs.begin(); it != run.marksMs.end(); ++it)
            byMark[it.key()].push_back(it.value());
        rss.push_back(double(run.rss) / 1024.0);
    }
    std::vector<std::pair<double, QString>> ordered;
    for (auto it = byMark.begin(); it != byMark.end(); ++it)
        ordered.emplace_back(median(it.value()), it.key());
    std::sort(ordered.begin(), ordered.end());
    QString phases;
    for (const auto& [ms, name] : ordered)
        phases += QStringLiteral(" %1=%2").arg(name).arg(ms, 0, 'f', 0);
    std::printf("%-24s first frame %6.0f ms   idle RSS %5.1f MiB   (median of %d; marks in ms:%s)\n",
                qPrintable(label), median(byMark.value(QStringLiteral("hosts-list-painted"))), median(rss), rounds,
                qPrintable(phases));
    return 0;
}
