#include "platform/clock.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Julian days of universal times, from J. Meeus, Astronomical Algorithms, 2nd ed. (1998), ch. 7,
// the examples of table 7.a; the Unix epoch from the same count (1970 January 1.0).
TEST(ClockTest, JulianDayNowFollowsPublishedJulianDays) {
    struct Case {
        QDateTime utc;
        double julianDay;
    };
    const Case cases[] = {
        {QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), 2440587.5},
        {QDateTime(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC), 2451545.0},
        {QDateTime(QDate(1987, 1, 27), QTime(0, 0), Qt::UTC), 2446822.5},
        {QDateTime(QDate(1987, 6, 19), QTime(12, 0), Qt::UTC), 2446966.0},
        {QDateTime(QDate(1988, 6, 19), QTime(12, 0), Qt::UTC), 2447332.0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC), 2415020.5},
    };
    for (const Case& c : cases) {
        const FakeClock clock(c.utc);
        EXPECT_NEAR(julianDayNow(clock), c.julianDay, 1e-9)
            << c.utc.toString(Qt::ISODate).toStdString();
    }
}

// The first month of a tide-table run is the month of now in the display zone, whatever the
// computer's own zone: midnight of its first day as a Julian day (days counted from J2000.0,
// 2000 January 1.5 = 2451545.0, by the civil calendar).
TEST(ClockTest, FirstDayOfMonthNowIsTheMonthOfTheDisplayZone) {
    struct Case {
        QDateTime utc;
        int computerOffsetSeconds;
        float displayZone;
        double firstDay;
    };
    const Case cases[] = {
        // 30 June 23:30 UT: still June at Greenwich, already July one hour east.
        {QDateTime(QDate(2026, 6, 30), QTime(23, 30), Qt::UTC), 0, 0.0f, 2461192.5},
        {QDateTime(QDate(2026, 6, 30), QTime(23, 30), Qt::UTC), 0, 1.0f, 2461222.5},
        // A computer two hours east (already July) showing a port five hours west (June).
        {QDateTime(QDate(2026, 6, 30), QTime(23, 30), Qt::UTC), 7200, -5.0f, 2461192.5},
        // New Year: 31 December 22:00 UT is January 2027 three hours east.
        {QDateTime(QDate(2026, 12, 31), QTime(22, 0), Qt::UTC), 3600, 3.0f, 2461406.5},
        {QDateTime(QDate(2026, 12, 31), QTime(22, 0), Qt::UTC), 3600, -1.0f, 2461375.5},
    };
    for (const Case& c : cases) {
        const FakeClock clock(c.utc, c.computerOffsetSeconds);
        EXPECT_DOUBLE_EQ(firstDayOfMonthNow(clock, c.displayZone), c.firstDay)
            << c.utc.toString(Qt::ISODate).toStdString() << " zone " << c.displayZone;
    }
}

} // namespace
} // namespace zephrune
