/*
 * Maps ping times to a text and a traffic-light colour, with separate limits for the hosts list
 * and the jump chooser.
 */
#include "view/desktop/hosts/ping_bands.h"
#include <QCoreApplication>

namespace orvane::view {

namespace {

const QColor green(0x22, 0xC5, 0x5E);
const QColor orange(0xF5, 0x9E, 0x0B);
const QColor red(0xEF, 0x44, 0x44);

// Red is tested first. With limits 61 and 100, 60 is green, 61 and 100 are orange, and 101 is red.
QColor band(int ms, int orangeFrom, int redAbove)
{
    if (ms > redAbove)
        return red;
    return ms >= orangeFrom ? orange : green;
}

} // namespace

PingLook hostsPingLook(int milliseconds)
{
    if (milliseconds < 1)
        return {QStringLiteral("-"), QColor()};
    return {QStringLiteral("%1 ms").arg(milliseconds), band(milliseconds, 61, 100)};
}

PingLook jumpLatencyLook(int milliseconds)
{
    if (milliseconds == -1)
        return {QCoreApplication::translate("PingBands", "延迟: 超时"), red};
    return {QCoreApplication::translate("PingBands", "延迟: %1 ms").arg(milliseconds), band(milliseconds, 61, 150)};
}

} // namespace orvane::view
