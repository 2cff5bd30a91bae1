#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace orvane::view {

/// The colours of the server monitor's figures, the same in both themes.
struct MonitorColors {
    /// Series of the CPU chart other than the average and the first core,
    /// chosen by a hash of the series' key.
    static constexpr std::array<QRgb, 9> seriesPalette = {0xFF517DF4, 0xFF44E8DA, 0xFF46ADC5, 0xFF04876F, 0xFF1E90FF,
                                                         0xFF7DF9FF, 0xFF8A2BE2, 0xFF9400D3, 0xFFFF00FF};
    /// The CPU bar.
    static constexpr QRgb cpuBar = 0xFF2196F3;
    /// Levels: a load or share above 80 %, above 50 %, else.
    static constexpr QRgb high = 0xFFE53935;
    static constexpr QRgb medium = 0xFFFB8C00;
    static constexpr QRgb low = 0xFF43A047;
    /// Process states: running, sleeping, disk sleep, stopped, zombie, others.
    static constexpr QRgb stateRunning = 0xFF43A047;
    static constexpr QRgb stateSleeping = 0xFF1E88E5;
    static constexpr QRgb stateDiskSleep = 0xFFFB8C00;
    static constexpr QRgb stateStopped = 0xFF8E24AA;
    static constexpr QRgb stateZombie = 0xFFE53935;
    static constexpr QRgb stateOther = 0xFF757575;

    /// The colour of a series of the CPU chart: `key`'s hash modulo 9.
    static QColor series(const QString& key)
    {
        uint hash = 0;
        for (QChar c : key)
            hash = hash * 31 + c.unicode();
        return QColor::fromRgba(seriesPalette[hash % seriesPalette.size()]);
    }

    /// A disk's level colour for the used share `ratio` (0 to 1).
    static QColor diskLevel(double ratio)
    {
        if (ratio >= 0.9)
            return QColor::fromRgba(0xFFFF2E63);
        if (ratio >= 0.8)
            return QColor::fromRgba(0xFFFF4500);
        if (ratio >= 0.6)
            return QColor::fromRgba(0xFFFFA500);
        if (ratio >= 0.4)
            return QColor::fromRgba(0xFFFFFF66);
        if (ratio >= 0.2)
            return QColor::fromRgba(0xFF00FF7F);
        return QColor::fromRgba(0xFF00FA9A);
    }

    /// The colour of a CPU or memory share in percent.
    static QColor share(double percent)
    {
        return QColor::fromRgba(percent > 80 ? high : percent > 50 ? medium : low);
    }

    /// The badge colour of a process state ("S", "sleeping" …, any case).
    static QColor state(const QString& state)
    {
        const QString s = state.toLower();
        if (s == QLatin1String("running") || s == QLatin1String("r"))
            return QColor::fromRgba(stateRunning);
        if (s == QLatin1String("sleeping") || s == QLatin1String("s"))
            return QColor::fromRgba(stateSleeping);
        if (s == QLatin1String("disk sleep") || s == QLatin1String("d"))
            return QColor::fromRgba(stateDiskSleep);
        if (s == QLatin1String("stopped") || s == QLatin1String("t"))
            return QColor::fromRgba(stateStopped);
        if (s == QLatin1String("zombie") || s == QLatin1String("z"))
            return QColor::fromRgba(stateZombie);
        return QColor::fromRgba(stateOther);
    }
};

} // namespace orvane::view
