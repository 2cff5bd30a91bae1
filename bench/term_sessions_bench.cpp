// Terminal sessions in the application beside OpenSSH in one run, on
// loopback. Orvane runs as it does for a user: its store in the current
// folder, its services, the main window on the display (run it under Xvfb),
// and each session opened from the hosts list into a terminal tab.
//
//  - the time from opening a host to a usable prompt, against `ssh -tt`;
//  - the process's resident memory with 1, 10 and 20 idle tabs, against the
//    total of as many `ssh -tt` processes;
//  - `cat` of a large file and `seq 1 N` in a tab until the line after it
//    shows, against `ssh [-tt] host command > /dev/null` and against xterm
//    running the command here (the same screen, the tab's size in cells).
//
//   term_sessions_bench --port P --user U --key FILE [--host H] [--rounds N]
//                       [--cat REMOTE_FILE] [--seq N]
//
// The key must be an unencrypted OpenSSH private key the server accepts.
#include "support/app_bench.h"

#include "core/session/session_manager.h"
#include "platform/registry/registry.h"
#include "view/common/app/guarded_application.h"
#include "view/desktop/home/main_window.h"
#include "view/desktop/hosts/hosts_logic.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace orvane;
using bench::cpuSeconds;
using bench::hasPrompt;
using bench::rssKiB;
using bench::screenShows;
using bench::spin;

namespace {

struct Options {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 22;
    QString user;
    QString key;
    QString catFile;
    int seqCount = 0;
    int rounds = 5;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    view::GuardedApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& k = args.at(i);
        const QString& v = args.at(i + 1);
        if (k == QLatin1String("--host")) o.host = v;
        else if (k == QLatin1String("--port")) o.port = quint16(v.toUInt());
        else if (k == QLatin1String("--user")) o.user = v;
        else if (k == QLatin1String("--key")) o.key = v;
        else if (k == QLatin1String("--rounds")) o.rounds = v.toInt();
        else if (k == QLatin1String("--cat")) o.catFile = v;
        else if (k == QLatin1String("--seq")) o.seqCount = v.toInt();
    }
    if (o.user.isEmpty() || !QFile::exists(o.key)) {
        std::fprintf(stderr, "usage: term_sessions_bench --port P --user U --key FILE [--host H] [--rounds N] "
                             "[--cat REMOTE_FILE] [--seq N]\n");
        return 2;
    }
    // The application as it starts for a user, on the store in this folder.
    std::unique_ptr<view::MainWindow> window = bench::startApplication(false);

    core::HostModel host;
    host.id = QStringLiteral("bench");
    host.name = QStringLiteral("bench");
    host.ipAddress = o.host;
    host.port = o.port;
    host.username = o.user;
    if (!bench::storeKeyHost(host, QStringLiteral("bench-key"), o.key))
        return 1;

    core::SessionManager& sessions = core::SessionManager::instance();
    // The server's key is trusted as a user would on first contact.
    QObject::connect(&sessions, &core::SessionManager::sessionOpened, [](core::TermModel* s) {
        QObject::connect(s, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
    });
    auto open = [&sessions]() -> core::TermModel* {
        view::HostsLogic::instance().newConnectTerm(QStringLiteral("bench"));
        // The views the new tab replaces (the previous tab's side panel) are
        // deleted later; called from here, outside any event, a nested
        // processEvents never would, and they would count as the tab's memory.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sessions.current(core::Pane::Main);
    };
    auto closeAll = [&sessions] {
        for (const QString& key : sessions.state.terms.items())
            sessions.close(key);
        // Closed sessions are deleted later, which a nested processEvents never does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        spin([] { return false; }, 300); // let the closed sessions go
    };
    auto waitForPrompt = [](core::TermModel* s, int n) {
        if (spin([s] { return hasPrompt(s); }, 30000))
            return true;
        std::fprintf(stderr, "session %d: status %d, shows: %s\n", n, int(s->status.value()),
                     qPrintable(s->terminal().bufferText().trimmed()));
        return false;
    };

    // Time to a usable prompt, one session at a time.
    std::vector<double> promptMs;
    for (int r = 0; r < o.rounds; ++r) {
        QElapsedTimer t;
        t.start();
        core::TermModel* s = open();
        if (!waitForPrompt(s, r))
            return 1;
        promptMs.push_back(double(t.nsecsElapsed()) / 1e6);
        std::printf("orvane: prompt after %.1f ms\n", promptMs.back());
        closeAll();
    }
    std::printf("Orvane, one process (RSS after %d opened and closed tabs: %.1f MiB)\n", o.rounds,
                rssKiB() / 1024.0);

    // Memory with N idle tabs: each opened from the hosts list, waited for
    // and kept open; the memory is read at 1, 10 and 20.
    std::vector<std::pair<int, long>> orvane;
    for (int n = 1; n <= 20; ++n) {
        if (!waitForPrompt(open(), n))
            return 1;
        if (n == 1 || n == 10 || n == 20) {
            spin([] { return false; }, 1000);
            orvane.emplace_back(n, rssKiB());
            std::printf("orvane: %d tabs open, RSS %.1f MiB\n", n, orvane.back().second / 1024.0);
        }
    }
    closeAll();

    auto sshArgs = [&](QStringList extra) {
        QStringList a{QStringLiteral("-q"), QStringLiteral("-i"), o.key, QStringLiteral("-p"), QString::number(o.port),
                      QStringLiteral("-o"), QStringLiteral("BatchMode=yes"), QStringLiteral("-o"),
                      QStringLiteral("StrictHostKeyChecking=no"), QStringLiteral("-o"),
                      QStringLiteral("UserKnownHostsFile=/dev/null")};
        a += extra;
        return a;
    };
    // OpenSSH: ssh -tt processes, same key and server.
    auto startSsh = [&](QProcess& p) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("ssh"), sshArgs({QStringLiteral("-tt"), o.user + QLatin1Char('@') + o.host}));
    };
    std::vector<double> sshPromptMs;
    for (int r = 0; r < o.rounds; ++r) {
        QProcess p;
        QByteArray out;
        QObject::connect(&p, &QProcess::readyRead, [&] { out += p.readAll(); });
        QElapsedTimer t;
        t.start();
        startSsh(p);
        if (!spin([&] { return out.contains('$'); }, 20000)) {
            std::fprintf(stderr, "ssh gave no prompt: %s\n", out.constData());
            return 1;
        }
        sshPromptMs.push_back(double(t.nsecsElapsed()) / 1e6);
        p.kill();
        p.waitForFinished();
    }
    std::vector<std::pair<int, long>> ssh;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int n = 1; n <= 20; ++n) {
        procs.push_back(std::make_unique<QProcess>());
        QProcess* p = procs.back().get();
        auto out = std::make_shared<QByteArray>();
        QObject::connect(p, &QProcess::readyRead, [p, out] { *out += p->readAll(); });
        startSsh(*p);
        if (!spin([&] { return out->contains('$'); }, 30000)) {
            std::fprintf(stderr, "ssh %d gave no prompt\n", n);
            return 1;
        }
        if (n == 1 || n == 10 || n == 20) {
            spin([] { return false; }, 1000);
            long total = 0;
            for (const auto& q : procs)
                total += rssKiB(QString::number(q->processId()));
            ssh.emplace_back(n, total);
            std::printf("ssh -tt: %d processes, total RSS %.1f MiB\n", n, total / 1024.0);
        }
    }
    for (const auto& p : procs) {
        p->kill();
        p->waitForFinished();
    }

    // Output-heavy commands in a tab, until the line the shell prints after
    // them shows, beside OpenSSH copying the same output to /dev/null
    // (without and with a pseudo-terminal on the server: a tab's shell always
    // has one) and beside xterm running the command here, on the same screen.
    // The four take turns in every round, so a change of the machine's load
    // falls on all of them.
    struct Workload {
        QString name;
        QString command; // for the login shell
        std::vector<double> tab, ssh, sshTty, xterm, xtermStart;
    };
    std::vector<Workload> workloads;
    if (!o.catFile.isEmpty())
        workloads.push_back({QStringLiteral("cat ") + o.catFile, QStringLiteral("cat '%1'").arg(o.catFile), {}, {}, {}, {}, {}});
    if (o.seqCount > 0) {
        const QString seq = QStringLiteral("seq 1 %1").arg(o.seqCount);
        workloads.push_back({seq, seq, {}, {}, {}, {}, {}});
    }
    auto timed = [](const QString& program, const QStringList& arguments, bool toNull) -> double {
        QProcess p;
        if (toNull)
            p.setStandardOutputFile(QStringLiteral("/dev/null"));
        QElapsedTimer t;
        t.start();
        p.start(program, arguments);
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
            return -1;
        }
        return double(t.nsecsElapsed()) / 1e6;
    };
    if (!workloads.empty()) {
        core::TermModel* s = open();
        if (!waitForPrompt(s, 0))
            return 1;
        const QString geometry = QStringLiteral("%1x%2").arg(s->terminal().cols()).arg(s->terminal().rows());
        std::printf("tab and xterm: %s cells\n", qPrintable(geometry));
        int markNumber = 1000;
        for (int r = 0; r < o.rounds; ++r) {
            for (Workload& w : workloads) {
                // The shell prints the mark only after the command; the typed line shows the sum unworked.
                const int mark = markNumber++;
                const QString shown = QStringLiteral("END-%1").arg(mark);
                const double cpuBefore = cpuSeconds();
                QElapsedTimer t;
                t.start();
                s->terminal().sendText(QStringLiteral("%1; echo END-$((%2+1))\r").arg(w.command).arg(mark - 1));
                // Looked for every 20 ms, so the looking costs the tab next to nothing.
                QElapsedTimer lastLook;
                lastLook.start();
                auto finished = [&] {
                    if (lastLook.elapsed() < 20)
                        return false;
                    lastLook.restart();
                    return screenShows(s, shown);
                };
                if (!spin(finished, 600000)) {
                    std::fprintf(stderr, "%s did not finish: %s\n", qPrintable(w.name),
                                 qPrintable(s->terminal().bufferText().right(400)));
                    return 1;
                }
                w.tab.push_back(double(t.nsecsElapsed()) / 1e6);
                std::printf("orvane: %s in a tab %.1f ms (CPU %.2f s over both cores, RSS %.1f MiB)\n",
                            qPrintable(w.name), w.tab.back(), cpuSeconds() - cpuBefore, rssKiB() / 1024.0);
                const QString target = o.user + QLatin1Char('@') + o.host;
                w.ssh.push_back(timed(QStringLiteral("ssh"), sshArgs({target, w.command}), true));
                w.sshTty.push_back(timed(QStringLiteral("ssh"), sshArgs({QStringLiteral("-tt"), target, w.command}), true));
                // xterm exits when the command does; its start-up is timed on its own.
                const QStringList xterm{QStringLiteral("-geometry"), geometry, QStringLiteral("-e"), QStringLiteral("sh"),
                                        QStringLiteral("-c")};
                w.xterm.push_back(timed(QStringLiteral("xterm"), xterm + QStringList{w.command}, false));
                w.xtermStart.push_back(timed(QStringLiteral("xterm"), xterm + QStringList{QStringLiteral("true")}, false));
                std::printf("ssh > /dev/null %.1f ms, ssh -tt > /dev/null %.1f ms, xterm here %.1f ms (start-up %.1f ms)\n",
                            w.ssh.back(), w.sshTty.back(), w.xterm.back(), w.xtermStart.back());
                for (double v : {w.ssh.back(), w.sshTty.back(), w.xterm.back(), w.xtermStart.back()}) {
                    if (v < 0)
                        return 1;
                }
            }
        }
        closeAll();
    }

    window.reset();
    platform::Registry::instance().shutdown();

    std::printf("\n%-10s %16s %22s %8s\n", "tabs", "orvane RSS MiB", "ssh -tt total RSS MiB", "ratio");
    for (size_t i = 0; i < orvane.size(); ++i) {
        std::printf("%-10d %16.1f %22.1f %8.2f\n", orvane[i].first, orvane[i].second / 1024.0, ssh[i].second / 1024.0,
                    double(orvane[i].second) / double(std::max(1L, ssh[i].second)));
    }
    std::printf("(orvane's growth per tab from 1 to 20 tabs: %.2f MiB)\n",
                (orvane[2].second - orvane[0].second) / 1024.0 / 19.0);
    const double a = median(promptMs);
    const double b = median(sshPromptMs);
    std::printf("\ntime to a usable prompt, median of %d: orvane %.1f ms, ssh -tt %.1f ms, ratio %.2f\n", o.rounds, a,
                b, a / b);
    for (const Workload& w : workloads) {
        const double tab = median(w.tab);
        const double ssh = median(w.ssh);
        const double sshTty = median(w.sshTty);
        const double xterm = median(w.xterm);
        std::printf("%s, medians of %d: orvane tab %.1f ms; ssh > /dev/null %.1f ms (ratio %.2f); "
                    "ssh -tt > /dev/null %.1f ms (ratio %.2f); xterm here %.1f ms (ratio %.2f; its start-up %.1f ms)\n",
                    qPrintable(w.name), o.rounds, tab, ssh, tab / ssh, sshTty, tab / sshTty, xterm, tab / xterm,
                    median(w.xtermStart));
    }
    return 0;
}
