// Fuzz target for the monitor's readers of what its probe programs print on
// the host: CPU, memory, file systems, network counters and the process
// list. The first byte picks the reader; for the network the rest is two
// outputs, a second apart, joined by a NUL byte. Besides crashes and
// undefined behaviour it checks that what a reader refuses names its fault,
// that reading is deterministic, and that every figure shown from what it
// read is in range (shares of 0–100 %, ratios of 0–1, bounded histories).
#include "core/session/monitor/cpu_group.h"
#include "core/session/monitor/file_system_data.h"
#include "core/session/monitor/memory_model.h"
#include "core/session/monitor/monitor_formats.h"
#include "core/session/monitor/network_stat_model.h"
#include "core/session/monitor/top_processes.h"
#include "fuzz_require.h"

#include <cmath>
#include <cstdint>

namespace {

using orvane::fuzz::require;

using namespace orvane::core;

template <typename T>
std::optional<T> read(const QByteArray& output)
{
    QString error;
    std::optional<T> first = T::fromJson(output, &error);
    if (!first) {
        require(!error.isEmpty());
        return std::nullopt;
    }
    QString again;
    require(T::fromJson(output, &again) == first);
    return first;
}

void cpu(const QByteArray& output)
{
    const std::optional<CpuGroup> group = read<CpuGroup>(output);
    if (!group)
        return;
    MonitorFormats::percentNumber(group->avg.usage);
    CpuHistory history;
    for (int minute = 0; minute < cpuHistoryLength + 3; ++minute)
        history = appendCpuHistory(history, *group, 1000 * minute);
    for (const CpuSeries& series : history)
        require(series.points.size() <= cpuHistoryLength);
}

void memory(const QByteArray& output)
{
    const std::optional<MemoryModel> model = read<MemoryModel>(output);
    if (!model)
        return;
    const int percent = model->percent();
    require(percent >= 0 && percent <= 100);
    for (const std::optional<qint64>& kb : {model->total, model->free, model->used, model->buffCache,
                                            model->swapTotal, model->swapUsed, model->swapFree})
        require(!MemoryModel::formatSize(kb).isEmpty());
}

void fileSystems(const QByteArray& output)
{
    const std::optional<FileSystemData> data = read<FileSystemData>(output);
    if (!data)
        return;
    for (const FileSystemInfo& info : data->fsSize) {
        const double ratio = info.ratio();
        require(ratio >= 0 && ratio <= 1);
        require(!FileSystemData::formatKBRounded(info.size).isEmpty());
        require(!FileSystemData::formatKBRounded(info.available).isEmpty());
    }
    if (const std::optional<FileSystemInfo> root = data->getRoot())
        require(root->mount == QLatin1String("/"));
}

void network(const QByteArray& outputs)
{
    const qsizetype nul = outputs.indexOf('\0');
    const std::optional<NetworkStatModel> before = read<NetworkStatModel>(outputs.left(nul < 0 ? outputs.size() : nul));
    const std::optional<NetworkStatModel> after =
        nul < 0 ? before : read<NetworkStatModel>(outputs.mid(nul + 1));
    if (!before || !after)
        return;
    NetworkStatModel model = *before;
    for (int second = 0; second < NetworkStat::historyLength + 3; ++second)
        model = (second % 2 ? *before : *after).withRates(model, 1.0);
    for (const NetworkStat& stat : model.networkStat) {
        require(stat.history.size() <= NetworkStat::historyLength);
        for (const NetworkRate& rate : stat.history) {
            require(std::isfinite(rate.rxRate) && rate.rxRate >= 0);
            require(std::isfinite(rate.txRate) && rate.txRate >= 0);
            MonitorFormats::formatSize(qint64(std::min(rate.rxRate, 1e15)));
        }
    }
    model.shown(QStringLiteral("eth0"));
}

void processes(const QByteArray& output)
{
    const std::optional<TopProcesses> list = read<TopProcesses>(output);
    if (!list)
        return;
    for (const TopProcess& process : list->topProcesses) {
        process.decodedCmd();
        MonitorFormats::percentNumber(process.cpu);
        MonitorFormats::percentNumber(process.mem);
        require(!MonitorFormats::stateMeaning(process.state.value_or(QString())).isEmpty());
        if (process.startTime)
            MonitorFormats::runTime(*process.startTime);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 5) {
    case 0: cpu(rest); break;
    case 1: memory(rest); break;
    case 2: fileSystems(rest); break;
    case 3: network(rest); break;
    default: processes(rest); break;
    }
    return 0;
}
