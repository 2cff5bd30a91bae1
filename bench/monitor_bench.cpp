// Drives monitored terminal sessions against one sshd for a while and
// prints what the client spent; monitor_bench.sh runs it against a fresh
// throwaway sshd per measurement and reads what the host spent.
//
//   monitor_bench --port P --user U --password-file F --sessions N --seconds S --way channel|exec|none
//
// "channel": the monitor's one long-lived channel per session (Orvane's way);
// "exec": one exec request per probe (the way to compare against);
// "none": sessions without probes (a host on a legacy encoding), the baseline.
#include "core/session/monitor/session_monitor.h"
#include "core/session/term_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

using namespace orvane;

namespace {

QString option(const QStringList& args, const QString& name, const QString& fallback = QString())
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 statusKb(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    file.open(QIODevice::ReadOnly);
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.simplified().split(' ').value(1).toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QFile passwordFile(option(args, QStringLiteral("--password-file")));
    passwordFile.open(QIODevice::ReadOnly);
    const QString password = QString::fromUtf8(passwordFile.readAll()).trimmed();
    const int sessions = option(args, QStringLiteral("--sessions"), QStringLiteral("1")).toInt();
    const int seconds = option(args, QStringLiteral("--seconds"), QStringLiteral("60")).toInt();
    const QString way = option(args, QStringLiteral("--way"), QStringLiteral("channel"));

    QTemporaryDir dir;
    core::HostModel host;
    host.id = QStringLiteral("bench");
    host.ipAddress = QStringLiteral("127.0.0.1");
    host.port = option(args, QStringLiteral("--port")).toInt();
    host.username = option(args, QStringLiteral("--user"));
    host.password = password;
    // A host on a legacy encoding runs no probes: the baseline.
    host.encoding = way == QLatin1String("none") ? QStringLiteral("gbk (compatible with GB-2312)") : QStringLiteral("utf-8");
    core::TermModel::Environment env;
    env.knownHostsPath = dir.filePath(QStringLiteral("known_hosts"));

    const qint64 rssBefore = statusKb("VmRSS:");
    std::vector<std::unique_ptr<core::TermModel>> models;
    for (int i = 0; i < sessions; ++i) {
        auto model = std::make_unique<core::TermModel>(host, QStringLiteral("k%1").arg(i), env);
        QObject::connect(model.get(), &core::TermModel::hostKeyQuestion, [](platform::SshHostKeyQuestion* q) { q->accept(); });
        QObject::connect(model.get(), &core::TermModel::promptRequested, [password](platform::SshPromptRequest* r) {
            QStringList answers;
            for (int k = 0; k < r->info().prompts.size(); ++k)
                answers << password;
            r->answer(answers);
        });
        model->monitor()->runner().setChannelAllowed(way != QLatin1String("exec"));
        model->reConnect();
        models.push_back(std::move(model));
    }
    // Measure from the moment every session is connected.
    QElapsedTimer connecting;
    connecting.start();
    while (connecting.elapsed() < 60000) {
        bool all = true;
        for (const auto& m : models)
            all = all && m->status.value() == core::SessionStatus::Connected;
        if (all)
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    const double cpuStart = cpuSeconds();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = cpuSeconds() - cpuStart;
    int rounds = 0;
    int connected = 0;
    for (const auto& m : models) {
        rounds += m->monitor()->probeTick();
        connected += m->status.value() == core::SessionStatus::Connected ? 1 : 0;
    }
    std::printf("way=%s sessions=%d connected=%d seconds=%d client_cpu_s=%.3f rss_kb=%lld rss_growth_kb=%lld probe_rounds=%d\n",
                qPrintable(way), sessions, connected, seconds, cpu, statusKb("VmRSS:"), statusKb("VmRSS:") - rssBefore, rounds);
    models.clear();
    return connected == sessions ? 0 : 1;
}
