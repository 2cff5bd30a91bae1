#include "core/session/monitor/monitor_formats.h"

#include <QHash>

namespace orvane::core {

QString MonitorFormats::formatSize(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1048576)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 2);
    if (bytes >= 1073741824)
        return QStringLiteral("%1 GB").arg(double(bytes) / 1073741824, 0, 'f', 2);
    return QStringLiteral("%1 MB").arg(double(bytes) / 1048576, 0, 'f', 2);
}

QString MonitorFormats::runTime(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    const qint64 hours = (seconds % 86400) / 3600;
    if (days == 0 && hours == 0)
        return QStringLiteral("不满一个小时");
    if (days == 0)
        return QStringLiteral("%1 小时").arg(hours);
    if (hours == 0)
        return QStringLiteral("%1 天").arg(days);
    return QStringLiteral("%1 天 %2 小时").arg(days).arg(hours);
}

QString MonitorFormats::percentNumber(double value)
{
    QString text = QString::number(value, 'g', 17);
    // The shortest form that reads back as the same number.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    if (text.contains(QLatin1Char('e')))
        text = QString::number(value, 'f', 1);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString MonitorFormats::stateMeaning(const QString& state)
{
    static const QHash<QString, QString> meanings = {
        {QStringLiteral("running"), QStringLiteral("运行中")},
        {QStringLiteral("r"), QStringLiteral("运行中")},
        {QStringLiteral("sleeping"), QStringLiteral("睡眠中")},
        {QStringLiteral("s"), QStringLiteral("睡眠中")},
        {QStringLiteral("disk sleep"), QStringLiteral("磁盘睡眠")},
        {QStringLiteral("d"), QStringLiteral("磁盘睡眠")},
        {QStringLiteral("stopped"), QStringLiteral("已停止")},
        {QStringLiteral("t"), QStringLiteral("已停止")},
        {QStringLiteral("zombie"), QStringLiteral("僵尸进程")},
        {QStringLiteral("z"), QStringLiteral("僵尸进程")},
        {QStringLiteral("tracing stop"), QStringLiteral("被跟踪/停止")},
        {QStringLiteral("x"), QStringLiteral("被跟踪/停止")},
        {QStringLiteral("dead"), QStringLiteral("已终止")},
        {QStringLiteral("x (dead)"), QStringLiteral("已终止")},
        {QStringLiteral("wakekill"), QStringLiteral("唤醒后终止")},
        {QStringLiteral("k"), QStringLiteral("唤醒后终止")},
        {QStringLiteral("waking"), QStringLiteral("正在唤醒")},
        {QStringLiteral("w"), QStringLiteral("正在唤醒")},
        {QStringLiteral("parked"), QStringLiteral("已挂起")},
        {QStringLiteral("p"), QStringLiteral("已挂起")},
    };
    return meanings.value(state.toLower(), QStringLiteral("未知状态"));
}

} // namespace orvane::core
