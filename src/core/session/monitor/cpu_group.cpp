/*
 * Turns one output of the CPU probe into a typed reading and folds readings into a usage history
 * per CPU line. A reading is all or nothing: one bad line rejects the whole output, so the history
 * gets no partial sample. The history functions keep no state; the caller passes the old history
 * in and stores the one returned.
 */
#include "core/session/monitor/cpu_group.h"

#include "core/session/monitor/probe_json.h"

#include <algorithm>

namespace orvane::core {

namespace {

// All four figures are required. The shared flag catches a bad value in any of them, and the test
// of each optional catches a missing one.
std::optional<CpuCore> coreFromJson(const QString& key, const probe_json::Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    bool ok = true;
    CpuCore core;
    core.key = key;
    const auto user = probe_json::real(json, "user", &ok);
    const auto system = probe_json::real(json, "system", &ok);
    const auto idle = probe_json::real(json, "idle", &ok);
    const auto usage = probe_json::real(json, "usage", &ok);
    if (!ok || !user || !system || !idle || !usage)
        return std::nullopt;
    core.user = *user;
    core.system = *system;
    core.idle = *idle;
    core.usage = *usage;
    return core;
}

} // namespace

std::optional<CpuGroup> CpuGroup::fromJson(const QByteArray& output, QString* error)
{
    const auto document = probe_json::parse(output, error);
    if (!document)
        return std::nullopt;
    bool ok = true;
    // The timestamp is only checked, not kept: the points of the history carry the `now` given to
    // appendCpuHistory.
    if (!probe_json::integer(*document, "timestamp", &ok) || !ok) {
        *error = QStringLiteral("\"timestamp\" is not a whole number");
        return std::nullopt;
    }
    const auto avgIt = document->find("avg");
    if (avgIt == document->end()) {
        *error = QStringLiteral("no \"avg\"");
        return std::nullopt;
    }
    const auto avg = coreFromJson(QStringLiteral("avg"), *avgIt);
    if (!avg) {
        *error = QStringLiteral("\"avg\" is not a CPU line");
        return std::nullopt;
    }
    CpuGroup group;
    group.avg = *avg;
    for (const auto& [name, value] : document->items()) {
        // rfind with position 0 tests for the prefix alone, so "timestamp" and "avg" are passed
        // over here. A "cpu" key whose value is no object is skipped, while an object with a
        // missing figure fails the reading.
        if (name.rfind("cpu", 0) != 0 || !value.is_object())
            continue;
        const auto core = coreFromJson(QString::fromStdString(name), value);
        if (!core) {
            *error = QStringLiteral("\"%1\" is not a CPU line").arg(QString::fromStdString(name));
            return std::nullopt;
        }
        group.cores.append(*core);
    }
    return group;
}

CpuHistory appendCpuHistory(const CpuHistory& history, const CpuGroup& group, qint64 now)
{
    CpuHistory result = history;
    auto add = [&](const QString& key, double usage) {
        auto it = std::find_if(result.begin(), result.end(), [&](const CpuSeries& s) { return s.key == key; });
        if (it == result.end()) {
            result.append({key, {}});
            // Appending may move the list's storage, so the iterator is taken anew before it is
            // used.
            it = result.end() - 1;
        }
        it->points.append({now, usage});
        // With 60 points stored, the new one makes 61 and the oldest is dropped.
        while (it->points.size() > cpuHistoryLength)
            it->points.removeFirst();
    };
    for (const CpuCore& core : group.cores)
        add(core.key, core.usage);
    add(QStringLiteral("avg"), group.avg.usage);
    std::stable_sort(result.begin(), result.end(), [](const CpuSeries& a, const CpuSeries& b) {
        const bool aAvg = a.key == QLatin1String("avg");
        const bool bAvg = b.key == QLatin1String("avg");
        // Exactly one side is "avg" here, and it sorts first; otherwise the keys decide.
        if (aAvg != bAvg)
            return aAvg;
        return a.key < b.key;
    });
    return result;
}

} // namespace orvane::core
