/*
 * Turns raw monitor figures into display text through independent functions without changing
 * state. Sizes and percentages are plain numbers with a fixed decimal point, while run times and
 * process states go through Qt's translation at each call, so they follow the translators
 * installed at that moment.
 */
#include "core/session/monitor/monitor_formats.h"

#include <QHash>
#include <QCoreApplication>

namespace orvane::core {

QString MonitorFormats::formatSize(qint64 bytes)
{
    // The units step by 1024, and MB is what remains after the other tests: 1536 gives "1.50 KB"
    // and 1572864 gives "1.50 MB".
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
    // Whole days come off first, then whole hours of the rest; minutes are dropped. 93600 seconds
    // are 1 day and 7200 seconds, so 1 day and 2 hours.
    const qint64 days = seconds / 86400;
    const qint64 hours = (seconds % 86400) / 3600;
    if (days == 0 && hours == 0)
        return QCoreApplication::translate("MonitorFormats", "不满一个小时");
    if (days == 0)
        return QCoreApplication::translate("MonitorFormats", "%1 小时").arg(hours);
    if (hours == 0)
        return QCoreApplication::translate("MonitorFormats", "%1 天").arg(days);
    return QCoreApplication::translate("MonitorFormats", "%1 天 %2 小时").arg(days).arg(hours);
}

QString MonitorFormats::percentNumber(double value)
{
    // 17 significant digits are enough for any finite double to read back unchanged, so this is
    // the fallback.
    QString text = QString::number(value, 'g', 17);
    // The shortest form that reads back as the same number.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        // For 12, one digit gives "1e+01", which reads back as 10 and is refused; two digits give
        // "12".
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    // The shortest form can be an exponent: 10 stops at "1e+01", since that reads back equal.
    // Fixed notation makes it "10.0".
    if (text.contains(QLatin1Char('e')))
        text = QString::number(value, 'f', 1);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString MonitorFormats::stateMeaning(const QString& state)
{
    // Built once, on the first call. The keys are lower case to match the lowered lookup, and the
    // values are source texts that are only marked for translation, so a new entry needs the same
    // "MonitorFormats" context as the translate call below.
    static const QHash<QString, const char*> meanings = {
        {QStringLiteral("running"), QT_TRANSLATE_NOOP("MonitorFormats", "运行中")},
        {QStringLiteral("r"), QT_TRANSLATE_NOOP("MonitorFormats", "运行中")},
        {QStringLiteral("sleeping"), QT_TRANSLATE_NOOP("MonitorFormats", "睡眠中")},
        {QStringLiteral("s"), QT_TRANSLATE_NOOP("MonitorFormats", "睡眠中")},
        {QStringLiteral("disk sleep"), QT_TRANSLATE_NOOP("MonitorFormats", "磁盘睡眠")},
        {QStringLiteral("d"), QT_TRANSLATE_NOOP("MonitorFormats", "磁盘睡眠")},
        {QStringLiteral("stopped"), QT_TRANSLATE_NOOP("MonitorFormats", "已停止")},
        {QStringLiteral("t"), QT_TRANSLATE_NOOP("MonitorFormats", "已停止")},
        {QStringLiteral("zombie"), QT_TRANSLATE_NOOP("MonitorFormats", "僵尸进程")},
        {QStringLiteral("z"), QT_TRANSLATE_NOOP("MonitorFormats", "僵尸进程")},
        {QStringLiteral("tracing stop"), QT_TRANSLATE_NOOP("MonitorFormats", "被跟踪/停止")},
        {QStringLiteral("x"), QT_TRANSLATE_NOOP("MonitorFormats", "被跟踪/停止")},
        {QStringLiteral("dead"), QT_TRANSLATE_NOOP("MonitorFormats", "已终止")},
        {QStringLiteral("x (dead)"), QT_TRANSLATE_NOOP("MonitorFormats", "已终止")},
        {QStringLiteral("wakekill"), QT_TRANSLATE_NOOP("MonitorFormats", "唤醒后终止")},
        {QStringLiteral("k"), QT_TRANSLATE_NOOP("MonitorFormats", "唤醒后终止")},
        {QStringLiteral("waking"), QT_TRANSLATE_NOOP("MonitorFormats", "正在唤醒")},
        {QStringLiteral("w"), QT_TRANSLATE_NOOP("MonitorFormats", "正在唤醒")},
        {QStringLiteral("parked"), QT_TRANSLATE_NOOP("MonitorFormats", "已挂起")},
        {QStringLiteral("p"), QT_TRANSLATE_NOOP("MonitorFormats", "已挂起")},
    };
    return QCoreApplication::translate("MonitorFormats", meanings.value(state.toLower(), QT_TRANSLATE_NOOP("MonitorFormats", "未知状态")));
}

} // namespace orvane::core
