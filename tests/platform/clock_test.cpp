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

} // namespace
} // namespace zephrune
