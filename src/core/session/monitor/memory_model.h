#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane::core {

/// The host's memory in kilobytes, as /proc/meminfo gives it; a value the
/// probe did not give is absent.
struct MemoryModel {
    std::optional<qint64> total;
    std::optional<qint64> free;
    std::optional<qint64> used;
    std::optional<qint64> buffCache;
    std::optional<qint64> swapTotal;
    std::optional<qint64> swapUsed;
    std::optional<qint64> swapFree;
    bool operator==(const MemoryModel&) const = default;

    /// Reads the object under "memory" (its key "buffcache" in lower case).
    /// None (and `error`) when there is no such object or a value is not a
    /// whole number.
    static std::optional<MemoryModel> fromJson(const QByteArray& output, QString* error);

    /// Used memory in whole percent of the total, at most 100; 0 without both
    /// figures or with a total of 0.
    int percent() const;

    /// A size in kilobytes for display: "0 KB" when absent, KB below 1024,
    /// GB with two decimals from 1,048,576 on, else MB with two decimals.
    static QString formatSize(std::optional<qint64> kb);
};

} // namespace orvane::core
