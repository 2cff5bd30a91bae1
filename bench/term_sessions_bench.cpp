// Terminal sessions beside OpenSSH in one run, on loopback: the process's
// resident memory with 1, 10 and 20 open sessions (each a real shell on a
// pseudo-terminal, opened through TermLogic::createTerm), and the time from
// createTerm to a usable prompt; then the same for `ssh -tt` processes
// (their total resident memory, their time to the first prompt).
//
//   term_sessions_bench --port P --user U --key FILE [--host H] [--rounds N]
//
// The key must be an unencrypted OpenSSH private key the server accepts.
#include "core/model/certificate_model.h"
#include "view/desktop/term/term_logic.h"

#include <QCoreApplication>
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

namespace {

struct Options {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 22;
    QString user;
    QString key;
    int rounds = 5;
};

bool spin(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick; // wakes the loop even when nothing else happens
    tick.start(2);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 2);
    }
    return true;
}

/// Resident set size of a process in KiB (VmRSS), 0 when unknown.
long rssKiB(const QString& pid = QStringLiteral("self"))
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

/// A prompt is usable once the shell printed "$ " after connecting.
bool hasPrompt(core::TermModel* s)
{
    return s->status.value() == 0 && s->terminal().bufferText().contains(QStringLiteral("$"));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    }
    QFile keyFile(o.key);
    if (o.user.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: term_sessions_bench --port P --user U --key FILE [--host H] [--rounds N]\n");
        return 2;
    }
    QTemporaryDir dir;
    core::CertificateModel cert;
    cert.id = QStringLiteral("bench-key");
    cert.privateKey = QString::fromUtf8(keyFile.readAll());
    core::HostModel host;
    host.id = QStringLiteral("bench");
    host.name = QStringLiteral("bench");
    host.ipAddress = o.host;
    host.port = o.port;
    host.username = o.user;
    host.certificateId = cert.id;
    host.connectionType = 1; // stored private key

    view::TermLogic& logic = view::TermLogic::instance();
    logic.environment.session.findCertificate = [cert](const QString&) { return std::optional(cert); };
    logic.environment.session.findHost = [host](const QString&) { return std::optional(host); };
    logic.environment.session.knownHostsPath = dir.filePath(QStringLiteral("known_hosts"));
    QObject::connect(&logic, &view::TermLogic::sessionCreated, [](core::TermModel* s) {
        QObject::connect(s, &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
    });
    auto closeAll = [&logic] {
        for (const QString& key : logic.state.terms.items())
            logic.closeTerm(key);
        spin([] { return false; }, 300); // let the closed sessions go
    };

    // Time to a usable prompt, one session at a time.
    std::vector<double> promptMs;
    for (int r = 0; r < o.rounds; ++r) {
        QElapsedTimer t;
        t.start();
        core::TermModel* s = logic.createTerm(host, 0);
        if (!spin([s] { return hasPrompt(s); }, 20000)) {
            std::fprintf(stderr, "no prompt: %s\n", qPrintable(s->terminal().bufferText()));
            return 1;
        }
        promptMs.push_back(double(t.nsecsElapsed()) / 1e6);
        std::printf("orvane: prompt after %.1f ms\n", promptMs.back());
        closeAll();
    }
    const long baseKiB = rssKiB();

    // Memory with N open sessions.
    std::printf("Orvane, one process (baseline RSS after %d opened and closed sessions: %.1f MiB)\n", o.rounds,
                baseKiB / 1024.0);
    // Sessions are opened one after another (each waits for its prompt) and
    // kept open; the memory is read at 1, 10 and 20.
    std::vector<std::pair<int, long>> orvane;
    int silent = 0;
    for (int n = 1; n <= 20; ++n) {
        core::TermModel* s = logic.createTerm(host, 0);
        if (!spin([s] { return hasPrompt(s); }, 8000) && s->status.value() == 0) {
            // Connected but its first output never showed: count it and ask again.
            ++silent;
            s->terminal().sendText(QStringLiteral("\r"));
        }
        if (!spin([s] { return hasPrompt(s); }, 30000)) {
            std::fprintf(stderr, "session %d: status %d, shows: %s\n", n, s->status.value(),
                         qPrintable(s->terminal().bufferText().trimmed()));
            return 1;
        }
        if (n == 1 || n == 10 || n == 20) {
            spin([] { return false; }, 1000);
            orvane.emplace_back(n, rssKiB());
            std::printf("orvane: %d sessions open, RSS %.1f MiB\n", n, orvane.back().second / 1024.0);
        }
    }
    closeAll();

    // OpenSSH: ssh -tt processes, same key and server.
    auto startSsh = [&](QProcess& p) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("ssh"), {QStringLiteral("-tt"), QStringLiteral("-q"), QStringLiteral("-i"), o.key,
                                        QStringLiteral("-p"), QString::number(o.port), QStringLiteral("-o"),
                                        QStringLiteral("BatchMode=yes"), QStringLiteral("-o"),
                                        QStringLiteral("StrictHostKeyChecking=no"), QStringLiteral("-o"),
                                        QStringLiteral("UserKnownHostsFile=") + dir.filePath(QStringLiteral("kh_ssh")),
                                        o.user + QLatin1Char('@') + o.host});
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

    std::printf("\n%-10s %16s %22s %8s\n", "sessions", "orvane RSS MiB", "ssh -tt total RSS MiB", "ratio");
    for (size_t i = 0; i < orvane.size(); ++i) {
        std::printf("%-10d %16.1f %22.1f %8.2f\n", orvane[i].first, orvane[i].second / 1024.0, ssh[i].second / 1024.0,
                    double(orvane[i].second) / double(std::max(1L, ssh[i].second)));
    }
    std::printf("(orvane's per-session growth from 1 to 20 sessions: %.2f MiB)\n",
                (orvane[2].second - orvane[0].second) / 1024.0 / 19.0);
    std::printf("(sessions connected without showing their first prompt until Enter: %d of 20)\n", silent);
    const double a = median(promptMs);
    const double b = median(sshPromptMs);
    std::printf("\ntime to a usable prompt, median of %d: orvane createTerm %.1f ms, ssh -tt %.1f ms, ratio %.2f\n",
                o.rounds, a, b, a / b);
    return 0;
}
