#include "engine/angles.h"
#include "engine/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zephrune {
namespace {

CalendarState makeDate(int year, int month, int day, float hour = 0.0f, std::int32_t minute = 0,
                       std::int32_t second = 0) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = day;
    date.DateHour = hour;
    date.DateMinute = minute;
    date.DateSecond = second;
    return date;
}

struct JulianDayCase {
    int year, month, day;
    float hour;
    double julianDay;
};

// Reference values: Meeus, Astronomical Algorithms, chapter 7 (examples and table 7.a).
const JulianDayCase kJulianDayCases[] = {
    {2000, 1, 1, 12.0f, 2451545.0},   {1999, 1, 1, 0.0f, 2451179.5},
    {1987, 1, 27, 0.0f, 2446822.5},   {1987, 6, 19, 12.0f, 2446966.0},
    {1988, 1, 27, 0.0f, 2447187.5},   {1988, 6, 19, 12.0f, 2447332.0},
    {1900, 1, 1, 0.0f, 2415020.5},    {1600, 1, 1, 0.0f, 2305447.5},
    {1600, 12, 31, 0.0f, 2305812.5},  {837, 4, 10, 7.2f, 2026871.8},
    {-123, 12, 31, 0.0f, 1676496.5},  {-122, 1, 1, 0.0f, 1676497.5},
    {-1000, 7, 12, 12.0f, 1356001.0}, {-1000, 2, 29, 0.0f, 1355866.5},
    {-1001, 8, 17, 21.6f, 1355671.4}, {-4712, 1, 1, 12.0f, 0.0},
    {1582, 10, 15, 0.0f, 2299160.5},  {1582, 10, 4, 0.0f, 2299159.5},
    {333, 1, 27, 12.0f, 1842713.0},
};

TEST(Calendar, DateToJulianDayMatchesPublishedValues) {
    for (const auto& c : kJulianDayCases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_NEAR(DateToJulianDay(makeDate(c.year, c.month, c.day, c.hour)), c.julianDay, 1e-5);
    }
}

TEST(Calendar, JulianDayToDateGivesTheDateBack) {
    for (const auto& c : kJulianDayCases) {
        SCOPED_TRACE(testing::Message() << c.julianDay);
        const CalendarState date = JulianDayToDate(c.julianDay);
        EXPECT_EQ(date.DateYear, c.year);
        EXPECT_EQ(date.DateMonth, c.month);
        EXPECT_EQ(date.DateDay, c.day);
        const double seconds = date.DateHour * 3600.0 + date.DateMinute * 60.0 + date.DateSecond;
        EXPECT_NEAR(seconds, c.hour * 3600.0, 1.0);
    }
}

TEST(Calendar, GregorianReformDaysAreConsecutive) {
    // 1582-10-04 (Julian) is followed by 1582-10-15 (Gregorian); the ten days between are read
    // as Julian-calendar dates and so continue the Julian count.
    EXPECT_DOUBLE_EQ(
        DateToJulianDay(makeDate(1582, 10, 15)) - DateToJulianDay(makeDate(1582, 10, 4)), 1.0);
    EXPECT_DOUBLE_EQ(DateToJulianDay(makeDate(1582, 10, 10)), 2299165.5);
    const CalendarState after = JulianDayToDate(2299160.5);
    EXPECT_EQ(after.DateDay, 15);
    EXPECT_EQ(after.DateMonth, 10);
}

TEST(Calendar, YearZeroIsALeapYear) {
    EXPECT_DOUBLE_EQ(DateToJulianDay(makeDate(0, 3, 1)) - DateToJulianDay(makeDate(0, 2, 28)), 2.0);
    const CalendarState leapDay = JulianDayToDate(DateToJulianDay(makeDate(0, 2, 29)));
    EXPECT_EQ(leapDay.DateYear, 0);
    EXPECT_EQ(leapDay.DateMonth, 2);
    EXPECT_EQ(leapDay.DateDay, 29);
}

TEST(Calendar, OutOfRangePartsAddTheirAmount) {
    // The searches pass minus the zone as the hour and the seconds of the day as the second.
    EXPECT_NEAR(DateToJulianDay(makeDate(2000, 1, 1, -2.0f, 0, 86400)), 2451544.5 + 1.0 - 2.0 / 24,
                1e-9);
    EXPECT_NEAR(DateToJulianDay(makeDate(2000, 1, 2, -0.25f)), 2451545.5 - 0.25 / 24, 1e-9);
}

TEST(Calendar, SecondsCanReachSixtyWithoutCarry) {
    // 2000-01-01 12:00:59.7: the seconds round to 60 and the minute stays 0.
    const CalendarState date = JulianDayToDate(2451545.0 + 59.7 / 86400.0);
    EXPECT_EQ(date.DateHour, 12.0f);
    EXPECT_EQ(date.DateMinute, 0);
    EXPECT_EQ(date.DateSecond, 60);
}

TEST(Calendar, JulianCenturiesCountFrom1900WithDeltaT) {
    EXPECT_DOUBLE_EQ(ComputeJulianCenturies(2415020.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(ComputeJulianCenturies(2451545.0, 0.0), 1.0);
    // One day of Delta T (1440 minutes) moves T by one day.
    EXPECT_NEAR(ComputeJulianCenturies(2451545.0, 1440.0), 36526.0 / 36525.0, 1e-15);
}

TEST(Angles, ReduceDegreesKeepsTheSignAndRoundsHalfToEven) {
    struct Case {
        double in, out;
    };
    const Case cases[] = {
        {0.0, 0.0},     {359.4, 359.4}, {359.6, -0.4}, {360.0, 0.0},  {725.0, 5.0},
        {-725.0, -5.0}, {-10.0, -10.0}, {-359.6, 0.4}, {1080.5, 0.5}, // 1080.5 rounds to 1080
        {1079.5, -0.5}, // 1079.5 rounds to 1080 (even): 1080 div 360 = 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(ReduceDegrees(c.in), c.out, 1e-9);
    }
    EXPECT_NEAR(ReduceDegreesPositive(359.6), 359.6, 1e-9);
    EXPECT_NEAR(ReduceDegreesPositive(-725.0), 355.0, 1e-9);
}

} // namespace
} // namespace zephrune
