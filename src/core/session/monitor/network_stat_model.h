#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

/// Bytes per second received and sent over one interval.
struct NetworkRate {
    double rxRate = 0;
    double txRate = 0;
    bool operator==(const NetworkRate&) const = default;
};

/// One network interface: its counters since boot and its recent rates.
struct NetworkStat {
    std::optional<QString> interface;
    std::optional<qint64> rxBytes;
    std::optional<qint64> txBytes;
    /// At most `historyLength` rates, oldest first.
    QList<NetworkRate> history;
    bool operator==(const NetworkStat&) const = default;

    static constexpr int historyLength = 10;
};

/// One reading of the network probe.
struct NetworkStatModel {
    QList<NetworkStat> networkStat;
    /// The host's uptime in seconds when it was read, if the probe gave it.
    std::optional<double> hostTime;
    bool operator==(const NetworkStatModel&) const = default;

    /// Reads the array under "networkStat" (missing: empty). None (and
    /// `error`) when an element is not an interface or a counter not a
    /// whole number.
    static std::optional<NetworkStatModel> fromJson(const QByteArray& output, QString* error);

    /// This reading with each interface's history continued from
    /// `previous`: the rate over `seconds` appended for every interface that
    /// was in `previous` with counters (a counter that went down gives 0);
    /// a new interface starts without rates. Nothing is added for an
    /// interval that is not positive.
    NetworkStatModel withRates(const NetworkStatModel& previous, double seconds) const;

    /// The interface named `name` when present, else the first; none when empty.
    std::optional<NetworkStat> shown(const QString& name) const;
};

} // namespace orvane::core
