/*
 * Turns one network probe's JSON into interface counters and derives transfer rates by comparing
 * two such readings. A reading fresh from `fromJson` has counters but empty histories; `withRates`
 * copies it and carries each interface's history over from the previous reading. The caller
 * therefore keeps the result and passes it as `previous` next time, in time order.
 */
#include "core/session/monitor/network_stat_model.h"

#include "core/session/monitor/probe_json.h"

#include <algorithm>

namespace orvane::core {

std::optional<NetworkStatModel> NetworkStatModel::fromJson(const QByteArray& output, QString* error)
{
    const auto document = probe_json::parse(output, error);
    if (!document)
        return std::nullopt;
    NetworkStatModel model;
    bool ok = true;
    // One `ok` flag runs through all the reads, so a single malformed field refuses the whole
    // reading, while an absent one just leaves its optional empty.
    model.hostTime = probe_json::real(*document, "uptime", &ok);
    const auto it = document->find("networkStat");
    if (it != document->end() && !it->is_array())
        ok = false;
    if (ok && it != document->end()) {
        for (const auto& element : *it) {
            if (!element.is_object()) {
                ok = false;
                break;
            }
            NetworkStat stat;
            stat.interface = probe_json::text(element, "interface", &ok);
            stat.rxBytes = probe_json::integer(element, "rxBytes", &ok);
            stat.txBytes = probe_json::integer(element, "txBytes", &ok);
            model.networkStat.append(stat);
        }
    }
    if (!ok) {
        *error = QStringLiteral("a network interface entry cannot be read");
        return std::nullopt;
    }
    return model;
}

NetworkStatModel NetworkStatModel::withRates(const NetworkStatModel& previous, double seconds) const
{
    NetworkStatModel result = *this;
    for (NetworkStat& stat : result.networkStat) {
        const auto before = std::find_if(previous.networkStat.cbegin(), previous.networkStat.cend(),
                                         [&](const NetworkStat& p) { return p.interface == stat.interface; });
        if (before == previous.networkStat.cend())
            continue;
        stat.history = before->history;
        // With 1000 bytes before, 7000 now and 3 seconds between, the rate is 2000 bytes per
        // second. If a counter is missing on either side, the old history stays and no point is
        // added.
        if (seconds > 0 && stat.rxBytes && stat.txBytes && before->rxBytes && before->txBytes) {
            const double rx = std::max(0.0, double(*stat.rxBytes - *before->rxBytes) / seconds);
            const double tx = std::max(0.0, double(*stat.txBytes - *before->txBytes) / seconds);
            stat.history.append({rx, tx});
        }
        while (stat.history.size() > NetworkStat::historyLength)
            stat.history.removeFirst();
    }
    return result;
}

std::optional<NetworkStat> NetworkStatModel::shown(const QString& name) const
{
    if (networkStat.isEmpty())
        return std::nullopt;
    if (!name.isEmpty()) {
        for (const NetworkStat& stat : networkStat) {
            if (stat.interface == name)
                return stat;
        }
    }
    // A name that matches no interface ends up here too, so a remembered choice may be stale.
    return networkStat.first();
}

} // namespace orvane::core
