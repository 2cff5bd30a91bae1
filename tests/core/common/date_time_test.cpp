/*
 * Checks DateTime's conversions between microsecond counts, ISO 8601 text and milliseconds. Fixed
 * instants are written and read back, several spellings of one instant must parse alike, and
 * malformed text must give an empty result.
 */
#include "core/common/date_time.h"

#include <gtest/gtest.h>

using orvane::core::DateTime;

TEST(DateTime, IsoTextFollowsTheTimesOwnZone)
{
    struct Case {
        qint64 micros;
        bool utc;
        const char* text;
    };
    // The fraction has three digits when the microseconds are whole milliseconds and six
    // otherwise. Years outside 0 to 9999 carry a sign, and 10000 is padded to six digits.
    const Case cases[] = {
        {1714571110123000LL, true, "2024-05-01T13:45:10.123Z"},
        {1714571110123456LL, true, "2024-05-01T13:45:10.123456Z"},
        {1714571110000000LL, true, "2024-05-01T13:45:10.000Z"},
        {-1, true, "1969-12-31T23:59:59.999999Z"},
        {253402300800000000LL, true, "+010000-01-01T00:00:00.000Z"},
        {-62198755200000000LL, true, "-0001-01-01T00:00:00.000Z"},
    };
    for (const Case& c : cases) {
        const DateTime time = DateTime::fromMicrosecondsSinceEpoch(c.micros, c.utc);
        EXPECT_EQ(time.toIso8601String().toStdString(), c.text);
        EXPECT_EQ(DateTime::parseIso(QString::fromLatin1(c.text)), time) << c.text;
    }
    // Local times carry no zone designator and read back as local.
    const DateTime local = DateTime::fromMicrosecondsSinceEpoch(1714571110123456LL, false);
    const QString text = local.toIso8601String();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".123456"))) << text.toStdString();
    EXPECT_EQ(DateTime::parseIso(text), local);
}

TEST(DateTime, ParsingAcceptsTheUsualIsoFormsAndRefusesImpossibleDates)
{
    // The offset is subtracted to reach UTC: 15:45:10.5+02:00 and 12:45:10.5-0100 are both
    // 13:45:10.5Z.
    const DateTime reference = DateTime::fromMillisecondsSinceEpoch(1714571110500, true);
    for (const char* text : {"2024-05-01T13:45:10.5Z", "20240501T134510,5Z", "2024-05-01 13:45:10.500z",
                             "2024-05-01T15:45:10.5+02:00", "2024-05-01T12:45:10.5-0100"}) {
        EXPECT_EQ(DateTime::parseIso(QString::fromLatin1(text)), reference) << text;
    }
    // Half a microsecond past midnight rounds up, hence the final 1.
    EXPECT_EQ(DateTime::parseIso(QStringLiteral("2024-05-01T00:00:00.0000005Z"))->microsecondsSinceEpoch(),
              1714521600000001LL) << "fractions are rounded to microseconds";
    // A date without a time is accepted, and without a zone it is read as local.
    EXPECT_FALSE(DateTime::parseIso(QStringLiteral("2024-05-01"))->isUtc());
    for (const char* text : {"", "yesterday", "2024-13-01", "2024-02-30T10:00:00", "2024-05-01T24:00:00",
                             "2024-05-01T10:60", "2024-05-01T10:00:00+01:75", "2024-5-1"}) {
        EXPECT_FALSE(DateTime::parseIso(QString::fromLatin1(text))) << text;
    }
}

TEST(DateTime, MillisecondsRoundTowardNegativeInfinity)
{
    // Plain integer division would turn -1 microsecond into 0 milliseconds; rounding down gives
    // -1, while -1000 is exactly -1 and must not drop to -2.
    EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(1999).millisecondsSinceEpoch(), 1);
    EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(-1).millisecondsSinceEpoch(), -1);
    EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(-1000).millisecondsSinceEpoch(), -1);
}
