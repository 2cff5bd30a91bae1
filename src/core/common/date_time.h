#pragma once

#include <QDateTime>
#include <QString>

#include <compare>
#include <optional>

namespace orvane::core {

/// A point in time with microsecond precision and a flag saying whether it
/// is meant as UTC or as the machine's local time. Records carry their times
/// in this form: JSON keeps the microseconds, the store keeps milliseconds.
class DateTime {
public:
    /// The Unix epoch, local.
    DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(qint64 micros, bool utc = false);
    static DateTime fromMillisecondsSinceEpoch(qint64 millis, bool utc = false);
    /// Now, as local time.
    static DateTime now();

    qint64 microsecondsSinceEpoch() const { return m_micros; }
    /// Milliseconds since the epoch, rounded toward negative infinity.
    qint64 millisecondsSinceEpoch() const;
    bool isUtc() const { return m_utc; }

    DateTime toUtc() const { return fromMicrosecondsSinceEpoch(m_micros, true); }
    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(m_micros, false); }
    /// The same instant as a QDateTime (milliseconds; in UTC or in local time).
    QDateTime toQDateTime() const;

    /// ISO 8601 extended form in the time's own zone: "2024-05-01T13:45:10.123"
    /// for local times, with "Z" for UTC; microseconds follow the milliseconds
    /// only when they are not zero. Years outside 0..9999 get a sign and six digits.
    QString toIso8601String() const;

    /// Reads ISO 8601 text: date "YYYY-MM-DD" (or without dashes, year with
    /// an optional sign and up to six digits), optionally followed by "T" or a
    /// space and a time "HH[:mm[:ss[.fraction]]]" (colons optional), then
    /// optionally "Z" or an offset "+HH[:MM]" (both make the result UTC).
    /// Without a zone the text is local time. Nothing when the text is not
    /// such a date or names a day or time that does not exist.
    static std::optional<DateTime> parseIso(const QString& text);

    /// Equal when both the instant and the UTC flag are equal.
    bool operator==(const DateTime&) const = default;
    /// Orders by instant first.
    std::strong_ordering operator<=>(const DateTime&) const = default;

private:
    DateTime(qint64 micros, bool utc) : m_micros(micros), m_utc(utc) {}

    qint64 m_micros = 0;
    bool m_utc = false;
};

} // namespace orvane::core
