#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvane::core {

/// One process of the process probe.
struct TopProcess {
    qint64 pid = 0;
    QString name;
    double cpu = 0;
    double mem = 0;
    /// Resident memory in kilobytes.
    std::optional<qint64> memUsage;
    /// The command line (NUL bytes as spaces) in Base64.
    std::optional<QString> cmdB64;
    std::optional<QString> exe;
    /// The one-letter state code, such as S or R.
    std::optional<QString> state;
    std::optional<qint64> threads;
    std::optional<qint64> ppid;
    std::optional<QString> user;
    std::optional<qint64> readBytes;
    std::optional<qint64> writeBytes;
    std::optional<qint64> fdCount;
    /// When the process started, in clock ticks after boot: with the pid it
    /// names this process and no later one that reuses the pid.
    std::optional<qint64> startTime;
    bool operator==(const TopProcess&) const = default;

    /// The command line decoded from `cmdB64` as UTF-8, or "[解析失败]"
    /// when it is not valid Base64 or UTF-8.
    QString decodedCmd() const;
};

/// One reading of the process probe, highest CPU share first.
struct TopProcesses {
    QList<TopProcess> topProcesses;
    bool operator==(const TopProcesses&) const = default;

    /// Reads the array under "top_processes": "pid", "name", "cpu" and
    /// "mem" are required, the rest optional. Any mismatch refuses the whole
    /// reading: none, with `error`.
    static std::optional<TopProcesses> fromJson(const QByteArray& output, QString* error);
};

} // namespace orvane::core
