#pragma once

#include <QColor>
#include <QString>

namespace orvane::view {

/// How a ping time is drawn: text and colour (an invalid colour means the
/// normal text colour).
struct PingLook {
    QString text;
    QColor color;
};

/// The hosts list's ping cell: "-" below 1 ms (no reply is -1), else "n ms";
/// green for 1–60, orange for 61–100, red above 100.
PingLook hostsPingLook(int milliseconds);

/// The jump chooser's latency line: "延迟: 超时" in red for -1, else
/// "延迟: n ms"; green up to 60, orange for 61–150, red above 150.
PingLook jumpLatencyLook(int milliseconds);

} // namespace orvane::view
