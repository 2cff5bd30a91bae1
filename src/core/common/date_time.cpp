/*
 * Converts between a microsecond count since the epoch and calendar text. The count is the only
 * stored instant; the UTC flag just selects the zone in which it is shown. Qt's date classes work
 * in milliseconds, so both directions split off the last three digits, let Qt handle the rest and
 * put the digits back. Formatting and parsing also translate between Qt's year numbering and that
 * of ISO 8601.
 */
#include "core/common/date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cstdlib>

namespace orvane::core {

namespace {

// Rounds down where C++ division rounds toward zero: -1 / 1000 is 0, but floorDiv(-1, 1000) is -1.
// Times before 1970 need this to keep their microsecond remainder positive.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Qt counts years without a year 0 (-1 is 1 BC); ISO 8601 text counts with one.
int isoYear(int qtYear) { return qtYear < 0 ? qtYear + 1 : qtYear; }
// Inverse of isoYear(): ISO year 0 becomes -1 and ISO year -1 becomes -2.
int qtYear(int isoYear) { return isoYear <= 0 ? isoYear - 1 : isoYear; }

// Expects an ISO year: -44 gives "-0044" and 12345 gives "+012345".
QString yearText(int year)
{
    const int absYear = std::abs(year);
    if (absYear <= 9999)
        return QStringLiteral("%1%2").arg(year < 0 ? QStringLiteral("-") : QString())
            .arg(absYear, 4, 10, QLatin1Char('0'));
    return QStringLiteral("%1%2").arg(year < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(absYear, 6, 10, QLatin1Char('0'));
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 micros, bool utc)
{
    return DateTime(micros, utc);
}

DateTime DateTime::fromMillisecondsSinceEpoch(qint64 millis, bool utc)
{
    return DateTime(millis * 1000, utc);
}

DateTime DateTime::now()
{
    return DateTime(QDateTime::currentMSecsSinceEpoch() * 1000, false);
}

qint64 DateTime::millisecondsSinceEpoch() const
{
    return floorDiv(m_micros, 1000);
}

QDateTime DateTime::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(),
                                          m_utc ? QTimeZone::utc() : QTimeZone::systemTimeZone());
}

QString DateTime::toIso8601String() const
{
    const qint64 millis = millisecondsSinceEpoch();
    // Lies in 0..999 even before the epoch: a count of -1 gives -1 ms and 999 µs.
    const int micros = int(m_micros - millis * 1000);
    const QDateTime dt = m_utc ? QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC)
                               : QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    const QDate date = dt.date();
    const QTime time = dt.time();
    QString text = yearText(isoYear(date.year())) + QLatin1Char('-') + twoDigits(date.month())
        + QLatin1Char('-') + twoDigits(date.day()) + QLatin1Char('T') + twoDigits(time.hour())
        + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':') + twoDigits(time.second())
        + QStringLiteral(".%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
    // The padding keeps the place value: 123 ms and 45 µs read ".123045".
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    if (m_utc)
        text += QLatin1Char('Z');
    return text;
}

std::optional<DateTime> DateTime::parseIso(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 7 the time with its fraction, 8 the whole zone and 9 to 11
    // the offset's sign, hours and minutes. The zone sits inside the optional time part, so a date
    // alone cannot carry one.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
        R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const int year = m.captured(1).toInt();
    const QDate date(qtYear(year), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks digits only; this turns down dates such as 30 February.
    if (!date.isValid())
        return std::nullopt;
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // Hour 24 and second 60 are turned down too.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;

    // The fraction of a second, rounded to whole microseconds.
    qint64 fraction = 0;
    const QString digits = m.captured(7);
    if (!digits.isEmpty()) {
        // Padding makes ".5" 500000 µs. The seventh digit decides the rounding, so ".1234567"
        // gives 123457. ".9999995" gives 1000000, which carries into the next second when added to
        // the total below.
        const QString six = digits.left(6).leftJustified(6, QLatin1Char('0'));
        fraction = six.toLongLong();
        if (digits.size() > 6 && digits.at(6) >= QLatin1Char('5'))
            ++fraction;
    }

    const QTime time(hour, minute, second);
    const bool utc = !m.captured(8).isEmpty();
    qint64 millis = 0;
    if (utc) {
        millis = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
        if (!m.captured(9).isEmpty()) {
            const int offsetHours = m.captured(10).toInt();
            const int offsetMinutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
            if (offsetMinutes > 59)
                return std::nullopt;
            const qint64 offset = (qint64(offsetHours) * 60 + offsetMinutes) * 60 * 1000;
            // An offset says how far local time is ahead of UTC, so plus is subtracted:
            // 10:00+02:00 is 08:00 UTC.
            millis += m.captured(9) == QLatin1String("-") ? offset : -offset;
        }
    } else {
        millis = QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch();
    }
    return DateTime(millis * 1000 + fraction, utc);
}

} // namespace orvane::core
