#include "core/session/monitor/memory_model.h"

#include "core/session/monitor/probe_json.h"

#include <algorithm>

namespace orvane::core {

std::optional<MemoryModel> MemoryModel::fromJson(const QByteArray& output, QString* error)
{
    const auto document = probe_json::parse(output, error);
    if (!document)
        return std::nullopt;
    const auto it = document->find("memory");
    if (it == document->end() || !it->is_object()) {
        *error = QStringLiteral("Missing 'memory' key in JSON");
        return std::nullopt;
    }
    bool ok = true;
    MemoryModel model;
    // The reads share one flag that is tested once after the last of them, so a single bad figure
    // rejects the whole model.
    model.total = probe_json::integer(*it, "total", &ok);
    model.free = probe_json::integer(*it, "free", &ok);
    model.used = probe_json::integer(*it, "used", &ok);
    model.buffCache = probe_json::integer(*it, "buffcache", &ok);
    model.swapTotal = probe_json::integer(*it, "swapTotal", &ok);
    model.swapUsed = probe_json::integer(*it, "swapUsed", &ok);
    model.swapFree = probe_json::integer(*it, "swapFree", &ok);
    if (!ok) {
        *error = QStringLiteral("a memory figure is not a whole number");
        return std::nullopt;
    }
    return model;
}

int MemoryModel::percent() const
{
    if (!total || *total == 0 || !used)
        return 0;
    // A host's figures can disagree (used beyond the total): the share is
    // bounded before it becomes a whole number.
    return int(std::clamp(double(*used) / double(*total) * 100, 0.0, 100.0));
}

QString MemoryModel::formatSize(std::optional<qint64> kb)
{
    if (!kb)
        return QStringLiteral("0 KB");
    // 1572864 gives "1.50 GB"; 1536 passes both tests and gives "1.50 MB".
    if (*kb > 1048575)
        return QStringLiteral("%1 GB").arg(double(*kb) / 1048576, 0, 'f', 2);
    if (*kb < 1024)
        return QStringLiteral("%1 KB").arg(*kb);
    return QStringLiteral("%1 MB").arg(double(*kb) / 1024, 0, 'f', 2);
}

} // namespace orvane::core
