#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

/// One CPU line of the CPU probe: the whole machine ("avg") or one core
/// ("cpu0", "cpu1", …), in percent with one decimal.
struct CpuCore {
    QString key;
    double user = 0;
    double system = 0;
    double idle = 0;
    double usage = 0;
    bool operator==(const CpuCore&) const = default;
};

/// One reading of the CPU probe.
struct CpuGroup {
    CpuCore avg;
    /// The cores in the probe's order.
    QList<CpuCore> cores;
    bool operator==(const CpuGroup&) const = default;

    /// Reads the probe's output: "timestamp" a whole number, "avg" an
    /// object, every other "cpu…" object a core. None (and `error`) when the
    /// output is not such a document or a figure is not a number.
    static std::optional<CpuGroup> fromJson(const QByteArray& output, QString* error);
};

/// One point of a CPU series: the client's clock in seconds, usage in percent.
struct CpuUsagePoint {
    qint64 timestamp = 0;
    double usage = 0;
    bool operator==(const CpuUsagePoint&) const = default;
};

/// The usage history of one CPU line.
struct CpuSeries {
    QString key;
    QList<CpuUsagePoint> points;
    bool operator==(const CpuSeries&) const = default;
};

/// Every CPU line's series, "avg" first, then the others by plain text
/// comparison of their keys (cpu0, cpu1, cpu10, cpu2, …).
using CpuHistory = QList<CpuSeries>;

/// Points kept per series (about three minutes of readings).
inline constexpr int cpuHistoryLength = 60;

/// `history` with `group`'s usages appended at `now` (each series keeps its
/// last `cpuHistoryLength` points; a core that stopped appearing keeps its
/// old series), ordered as `CpuHistory` says.
CpuHistory appendCpuHistory(const CpuHistory& history, const CpuGroup& group, qint64 now);

} // namespace orvane::core
