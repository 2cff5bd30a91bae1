#pragma once

#include "core/session/monitor/cpu_group.h"
#include "core/session/monitor/file_system_data.h"
#include "core/session/monitor/memory_model.h"
#include "core/session/monitor/network_stat_model.h"
#include "core/session/monitor/probe_runner.h"
#include "core/session/monitor/top_processes.h"
#include "platform/registry/observable.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace orvane::core {

class TermModel;

/// What one session measures of its host: CPU per core with history,
/// memory, disks, network rates, the top processes and the uptime, as
/// observable figures the monitor view and the status bar show. Attached to
/// a `TermModel` (its parent), it starts when the session's post-connect
/// work starts and follows the session's one-second tick: network every 2
/// ticks; CPU, memory and disks every 3; processes every 4. A session whose
/// tab is not shown probes at a quarter of that rate.
///
/// At most one probe of a kind is in flight; a probe that fails or whose
/// output cannot be read leaves its figures as they were (logged at most
/// once a minute per kind).
class SessionMonitor : public QObject {
    Q_OBJECT
public:
    /// A hidden session probes on one tick out of this many.
    static constexpr int hiddenRateDivisor = 4;

    explicit SessionMonitor(TermModel* session);

    /// The host's uptime in seconds when it was read; -1 before.
    platform::Observable<qint64> runTimeSeconds{-1};
    /// The uptime now, in the interface's language at the time of the call
    /// ("-" before it was read): formatted when shown, so a change of
    /// language or an hour passed shows at the next refresh.
    QString runTimeText() const;
    platform::Observable<std::optional<CpuGroup>> cpuGroup{std::nullopt};
    platform::Observable<CpuHistory> cpuHistory{CpuHistory()};
    platform::Observable<MemoryModel> memoryInfo{MemoryModel()};
    platform::Observable<FileSystemData> fileSystemData{FileSystemData()};
    platform::Observable<NetworkStatModel> networkInfo{NetworkStatModel()};
    platform::Observable<TopProcesses> topProcesses{TopProcesses()};
    /// The interface the status bar shows; "" means the first.
    platform::Observable<QString> selectedInterface{QString()};

    TermModel* session() const { return m_session; }
    ProbeRunner& runner() { return m_runner; }

    /// Whether the session's tab is on screen (full rate) or not (a quarter).
    void setShown(bool shown);
    bool shown() const { return m_shown; }

    void getSystemRunTime();
    void getDisk();
    void getMemoryInfo();
    void getCpuInfo();
    void getNetWorkInfo();
    void getTopCpuUserProcess();

    /// Kills `process` (signal 9) unless its PID now belongs to another
    /// process than the one shown. `done` gets whether it was killed and the
    /// host's output, or why not.
    using KillDone = std::function<void(bool killed, const QString& message)>;
    void killProcess(const TopProcess& process, KillDone done);
    /// Every process of the host with the figures of the top list (one
    /// reading, not repeated): `done` gets them, or the reason they could
    /// not be read.
    using ProcessesDone = std::function<void(const std::optional<TopProcesses>& processes, const QString& error)>;
    void listAllProcesses(ProcessesDone done);

    /// Probe rounds run so far (the schedule's tick).
    int probeTick() const { return m_probeTick; }

signals:
    /// Emitted when a probe's output could not be read or its program not
    /// run (`probe` names it: "uptime", "disk", "memory", "cpu", "network",
    /// "processes").
    void probeFailed(const QString& probe, const QString& error);

private:
    enum class Kind { Uptime, Disk, Memory, Cpu, Network, Processes, Count };

    void start();
    void onTick();
    /// Runs `script` unless a probe of `kind` is in flight; `apply` reads
    /// the output and returns "" or why it could not.
    void runProbe(Kind kind, const QByteArray& script, std::function<QString(const QByteArray&)> apply);
    void report(Kind kind, const QString& error);

    TermModel* m_session;
    ProbeRunner m_runner;
    bool m_shown = true;
    int m_probeTick = 0;
    int m_hiddenTicks = 0;
    std::array<bool, size_t(Kind::Count)> m_inFlight{};
    std::array<QElapsedTimer, size_t(Kind::Count)> m_lastReport{};
    QElapsedTimer m_networkClock;
    /// Started when the uptime was read.
    QElapsedTimer m_runTimeRead;
};

} // namespace orvane::core
