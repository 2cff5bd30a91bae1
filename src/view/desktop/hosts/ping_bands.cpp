#include "view/desktop/hosts/ping_bands.h"

#include "view/common/theme/app_colors.h"

#include <QCoreApplication>

namespace orvane::view {

namespace {

const QColor green = AppColors::color(AppColors::pingFast);
const QColor orange = AppColors::color(AppColors::pingSlow);
const QColor red = AppColors::color(AppColors::pingBad);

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
