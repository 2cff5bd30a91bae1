#pragma once

#include <QString>

namespace orvane::core {

/// The texts the monitor shows its figures with.
class MonitorFormats {
public:
    /// Bytes (network rates): "N B" below 1024, then KB, MB and GB with two
    /// decimals.
    static QString formatSize(qint64 bytes);
    /// The uptime text for `seconds`: "不满一个小时", "H 小时", "D 天" or
    /// "D 天 H 小时".
    static QString runTime(qint64 seconds);
    /// A CPU figure in its shortest decimal form with at least one decimal
    /// (3.5 → "3.5", 12 → "12.0").
    static QString percentNumber(double value);
    /// What a process state ("S", "sleeping" …, any case) means, "未知状态"
    /// for anything else.
    static QString stateMeaning(const QString& state);
};

} // namespace orvane::core
