#include "core/session/monitor/session_monitor.h"

#include "core/common/util/common_util.h"
#include "core/session/monitor/monitor_formats.h"
#include "core/session/monitor/monitor_scripts.h"
#include "core/session/term_model.h"

#include <QDateTime>
#include <QPointer>
#include <QCoreApplication>

namespace orvane::core {

namespace {

// Limits the console lines of each probe kind; the `probeFailed` signal is not limited.
constexpr qint64 kReportEveryMs = 60000;

// Reads a probe's output with `parse` and stores it in `target`; gives why not.
template <typename T>
std::function<QString(const QByteArray&)> storeInto(platform::Observable<T>& target,
                                                   std::optional<T> (*parse)(const QByteArray&, QString*))
{
    // `target` is held by reference and must outlive the request; the callers pass members of the
    // monitor. When parsing fails, it keeps its last value.
    return [&target, parse](const QByteArray& output) {
        QString error;
        if (const std::optional<T> value = parse(output, &error))
            target.set(*value);
        return error;
    };
}

// Indexed by the value of `Kind`, so the order must match that enum and the case numbers in
// `reportPrefix`.
const char* const kProbeNames[] = {"uptime", "disk", "memory", "cpu", "network", "processes"};

QString reportPrefix(int kind)
{
    switch (kind) {
    case 0: return QStringLiteral("获取系统运行时间异常 ");
    case 1: return QStringLiteral("获取磁盘占用异常 ");
    case 2: return QStringLiteral("Error parsing MemoryModel: ");
    case 3: return QStringLiteral("获取 CPU 信息失败: ");
    case 4: return QStringLiteral("Error parsing NetworkStatModel: ");
    default: return QStringLiteral("获取占用cpu最高的5个进程 ");
    }
}

} // namespace

SessionMonitor::SessionMonitor(TermModel* session) : QObject(session), m_session(session)
{
    connect(session, &TermModel::infoTimerStarted, this, &SessionMonitor::start);
    connect(session, &TermModel::infoTicked, this, &SessionMonitor::onTick);
    connect(&session->status, &platform::ObservableBase::changed, this, [this] {
        if (m_session->status.value() == SessionStatus::Disconnected)
            m_runner.attach(nullptr);
    });
    // The uptime goes on from the moment it was read.
    connect(&runTimeSeconds, &platform::ObservableBase::changed, this, [this] { m_runTimeRead.start(); });
}

void SessionMonitor::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    m_hiddenTicks = 0;
    // Shown again: figures up to a quarter-rate round old are read again at once.
    if (shown && m_session->status.value() == SessionStatus::Connected) {
        getNetWorkInfo();
        getCpuInfo();
        getMemoryInfo();
        getDisk();
        getTopCpuUserProcess();
    }
}

void SessionMonitor::start()
{
    m_runner.attach(m_session->client());
    // Cleared after `attach` and before the probes: a flag left set would make `runProbe` skip
    // that kind.
    m_inFlight.fill(false);
    getNetWorkInfo();
    getCpuInfo();
    getMemoryInfo();
    getDisk();
    getTopCpuUserProcess();
    getSystemRunTime();
}

void SessionMonitor::onTick()
{
    // The hidden counter advances only while hidden. Skipped ticks return before `m_probeTick`
    // moves, so hiding slows all probes by the same factor and keeps their pattern.
    if (!m_shown && (m_hiddenTicks++ % hiddenRateDivisor) != 0)
        return;
    // At `m_probeTick` 0 all of these run, at 1 none, at 2 network, at 3 CPU, memory and disk, at
    // 4 network and processes. The pattern repeats every 12 ticks.
    if (m_probeTick % 2 == 0)
        getNetWorkInfo();
    if (m_probeTick % 3 == 0) {
        getCpuInfo();
        getMemoryInfo();
        getDisk();
    }
    if (m_probeTick % 4 == 0)
        getTopCpuUserProcess();
    ++m_probeTick;
}

void SessionMonitor::runProbe(Kind kind, const QByteArray& script, std::function<QString(const QByteArray&)> apply)
{
    bool& inFlight = m_inFlight[size_t(kind)];
    if (inFlight)
        return;
    // Set before `run`, which may call back at once when there is no connection; set afterwards,
    // the flag would stay true and block this kind. Skipping while it is set keeps a slow host
    // from collecting a backlog.
    inFlight = true;
    m_runner.run(script, [this, kind, apply = std::move(apply)](const ProbeRunner::Result& result) {
        m_inFlight[size_t(kind)] = false;
        if (!result.ok()) {
            report(kind, result.error);
            return;
        }
        // The exit status is not consulted here; the parser alone decides whether the output is
        // usable.
        const QString error = apply(result.output);
        if (!error.isEmpty())
            report(kind, error);
    });
}

void SessionMonitor::report(Kind kind, const QString& error)
{
    emit probeFailed(QString::fromLatin1(kProbeNames[size_t(kind)]), error);
    QElapsedTimer& last = m_lastReport[size_t(kind)];
    // The timer is invalid until the first failure, which is therefore printed at once. Failures
    // at 0, 30 and 61 seconds print the first and the last, as a suppressed one does not restart
    // the timer.
    if (last.isValid() && last.elapsed() < kReportEveryMs)
        return;
    last.start();
    printConsole(reportPrefix(int(kind)) + error);
}

void SessionMonitor::getSystemRunTime()
{
    runProbe(Kind::Uptime, MonitorScripts::uptime(), [this](const QByteArray& output) {
        bool ok = false;
        const qint64 seconds = output.trimmed().toLongLong(&ok);
        if (!ok || seconds < 0)
            return QStringLiteral("not a number of seconds");
        runTimeSeconds.set(seconds);
        return QString();
    });
}

QString SessionMonitor::runTimeText() const
{
    const qint64 seconds = runTimeSeconds.value();
    if (seconds < 0)
        return QStringLiteral("-");
    return MonitorFormats::runTime(seconds + (m_runTimeRead.isValid() ? m_runTimeRead.elapsed() / 1000 : 0));
}

void SessionMonitor::getDisk()
{
    runProbe(Kind::Disk, MonitorScripts::disk(), storeInto(fileSystemData, &FileSystemData::fromJson));
}

void SessionMonitor::getMemoryInfo()
{
    runProbe(Kind::Memory, MonitorScripts::memory(), storeInto(memoryInfo, &MemoryModel::fromJson));
}

void SessionMonitor::getCpuInfo()
{
    runProbe(Kind::Cpu, MonitorScripts::cpu(), [this](const QByteArray& output) {
        QString error;
        const auto group = CpuGroup::fromJson(output, &error);
        if (!group)
            return error;
        cpuGroup.set(*group);
        // Reached only after a successful reading, so a failed probe adds no point to the history.
        // The time stamp comes from the local clock.
        cpuHistory.set(appendCpuHistory(cpuHistory.value(), *group, QDateTime::currentSecsSinceEpoch()));
        return QString();
    });
}

void SessionMonitor::getNetWorkInfo()
{
    runProbe(Kind::Network, MonitorScripts::network(), [this](const QByteArray& output) {
        QString error;
        const auto model = NetworkStatModel::fromJson(output, &error);
        if (!model)
            return error;
        // Rates over the time that really passed between the two readings:
        // the host's clock when it gave one, else ours.
        const NetworkStatModel& previous = networkInfo.value();
        // The local clock includes delays on the way: uptimes of 100 and 106 give 6 seconds even
        // if the second answer arrived late. If the uptime went down, as after a reboot, the
        // interval is negative and `withRates` adds no rate. After a failed probe the older
        // reading stays, and the next interval spans the gap.
        double seconds = m_networkClock.isValid() ? m_networkClock.elapsed() / 1000.0 : 0;
        if (model->hostTime && previous.hostTime)
            seconds = *model->hostTime - *previous.hostTime;
        m_networkClock.start();
        networkInfo.set(previous.networkStat.isEmpty() ? *model : model->withRates(previous, seconds));
        return QString();
    });
}

void SessionMonitor::getTopCpuUserProcess()
{
    runProbe(Kind::Processes, MonitorScripts::processes(), storeInto(topProcesses, &TopProcesses::fromJson));
}

void SessionMonitor::listAllProcesses(ProcessesDone done)
{
    // A bound far above any host's process count: ps lists them all.
    constexpr int kEveryProcess = 1 << 20;
    QPointer<SessionMonitor> guard(this);
    m_runner.run(MonitorScripts::processes(kEveryProcess), [guard, done = std::move(done)](const ProbeRunner::Result& result) {
        if (!guard)
            return;
        if (!result.ok()) {
            done(std::nullopt, result.error);
            return;
        }
        QString error;
        const std::optional<TopProcesses> processes = TopProcesses::fromJson(result.output, &error);
        done(processes, error);
    });
}

void SessionMonitor::killProcess(const TopProcess& process, KillDone done)
{
    // Without a start time the host could not tell this process from a later one with the same
    // PID, so nothing is sent.
    if (!process.startTime) {
        done(false, QCoreApplication::translate("SessionMonitor", "进程 %1 的启动时间未知，无法确认它仍是同一个进程").arg(process.pid));
        return;
    }
    const qint64 pid = process.pid;
    m_runner.run(MonitorScripts::kill(pid, *process.startTime, process.name),
                 [pid, done = std::move(done)](const ProbeRunner::Result& result) {
                     // A request that failed in the runner carries status -1, which is not the
                     // host's, so `ok()` is tested before the exit statuses. Each branch calls
                     // `done` once.
                     const QString output = QString::fromUtf8(result.output).trimmed();
                     printConsole(QStringLiteral("kill -9 %1: %2").arg(pid).arg(result.ok() ? output : result.error));
                     if (!result.ok())
                         done(false, result.error);
                     else if (result.exitStatus == MonitorScripts::killGone)
                         done(false, QCoreApplication::translate("SessionMonitor", "进程 %1 已不存在").arg(pid));
                     else if (result.exitStatus == MonitorScripts::killReused)
                         done(false, QCoreApplication::translate("SessionMonitor", "PID %1 现在属于另一个进程，未终止").arg(pid));
                     else if (result.exitStatus != 0)
                         done(false, output.isEmpty() ? QCoreApplication::translate("SessionMonitor", "kill 退出状态 %1").arg(result.exitStatus) : output);
                     else
                         done(true, output);
                 });
}

} // namespace orvane::core
