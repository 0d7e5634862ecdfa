#include "engine/angles.h"
#include "engine/calendar.h"
#include "support/civil_calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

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
        SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_NEAR(DateToJulianDay(makeDate(c.year, c.month, c.day, c.hour)), c.julianDay, 1e-5);
    }
}

TEST(Calendar, JulianDayToDateGivesTheDateBack) {
    for (const auto& c : kJulianDayCases) {
        SCOPED_TRACE(::testing::Message() << c.julianDay);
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

// The named first day of the Gregorian calendar is the one history gives: Friday 15 October 1582,
// Julian day 2299160.5 at its midnight (Meeus, Astronomical Algorithms, chapter 7), after
// Thursday 4 October of the Julian calendar; both conversions change calendar there.
TEST(Calendar, TheGregorianFirstDayIsFifteenOctober1582) {
    EXPECT_EQ(kGregorianFirstDay.DateDay, 15);
    EXPECT_EQ(kGregorianFirstDay.DateMonth, 10);
    EXPECT_EQ(kGregorianFirstDay.DateYear, 1582);
    EXPECT_EQ(kGregorianStartJulianDay, 2299160.5);
    EXPECT_EQ(DateToJulianDay(kGregorianFirstDay), kGregorianStartJulianDay);
    struct Case {
        double julianDay;
        int day;
        int weekday; // 0 Monday
    };
    const Case cases[] = {
        {kGregorianStartJulianDay - 1.0, 4, 3},
        {kGregorianStartJulianDay - 0.5 / 86400.0, 4, 3},
        {kGregorianStartJulianDay, 15, 4},
        {kGregorianStartJulianDay + 0.5, 15, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.julianDay);
        const CalendarState date = JulianDayToDate(c.julianDay);
        EXPECT_EQ(date.DateDay, c.day);
        EXPECT_EQ(date.DateMonth, 10);
        EXPECT_EQ(date.DateYear, 1582);
        EXPECT_EQ(WeekdayOfJulianDay(c.julianDay), c.weekday);
    }
}

// Days whose weekdays history records, 0 Monday .. 6 Sunday, at the midnight, the noon and the last
// second of each date; before Julian day 0 the count goes on backwards.
TEST(Calendar, WeekdayCountsFromMonday) {
    struct Case {
        const char* what;
        double midnight;
        int weekday;
    };
    const Case cases[] = {
        {"Monday 1 January 4713 BC, Julian day 0", -0.5, 0},
        {"Sunday 31 December 4714 BC", -1.5, 6},
        {"Monday 25 December 4714 BC", -7.5, 0},
        {"Thursday 4 October 1582, the last Julian date", 2299159.5, 3},
        {"Friday 15 October 1582, the first Gregorian date", 2299160.5, 4},
        {"Sunday 20 July 1969", 2440422.5, 6},
        {"Thursday 1 January 1970", 2440587.5, 3},
        {"Saturday 1 January 2000", 2451544.5, 5},
        {"Tuesday 29 February 2000", 2451603.5, 1},
        {"Sunday 21 June 2026", 2461212.5, 6},
    };
    for (const Case& c : cases) {
        for (const double instant :
             {c.midnight, c.midnight + 0.5, c.midnight + 86399.0 / 86400.0}) {
            EXPECT_EQ(WeekdayOfJulianDay(instant), c.weekday) << c.what << " at " << instant;
        }
    }
}

// Every day the calendar takes (4700 BC to AD 4700), at its midnight, its noon and its last second,
// has the weekday of the tests' own calendar (support/civil_calendar.h, which counts from Sunday).
TEST(Calendar, WeekdayOfEveryDayOfTheCalendarIsItsCivilWeekday) {
    int failures = 0;
    long days = 0;
    for (long n = testing::firstAcceptedDayNumber(); n <= testing::lastAcceptedDayNumber(); ++n) {
        const testing::CivilDate date = testing::civilDateOfDayNumber(n);
        const int expected = (date.weekday + 6) % 7;
        const double midnight = testing::midnightOfDayNumber(n);
        for (const double instant : {midnight, midnight + 0.5, midnight + 86399.0 / 86400.0}) {
            const int weekday = WeekdayOfJulianDay(instant);
            if (weekday != expected && ++failures <= 20) {
                ADD_FAILURE() << date.year << "-" << date.month << "-" << date.day << " at "
                              << instant << ": " << weekday << ", not " << expected;
            }
        }
        ++days;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(days, 3433316); // Julian day numbers 4749 to 3438064
}

// ---- The one clamp of the calendar's ends -----------------------------------------------------
namespace calendar_ends {

// The calendar's first midnight (1 January 4700 BC) and the midnight that ends it (1 January 4701),
// from the tests' own calendar.
double firstMidnight() {
    return testing::midnightOfDayNumber(testing::firstAcceptedDayNumber());
}
double endMidnight() {
    return testing::midnightOfDayNumber(testing::lastAcceptedDayNumber() + 1);
}
constexpr double kMinute = 1.0 / 1440.0;

TEST(CalendarEnds, AnInstantIsWithinFromTheFirstMidnightToJustBeforeTheEnd) {
    const struct Case {
        const char* what;
        double instant;
        bool within;
    } cases[] = {
        {"31 December 4701 BC 23:59", firstMidnight() - kMinute, false},
        {"31 December 4701 BC, a millisecond before midnight", firstMidnight() - 1e-8, false},
        {"1 January 4700 BC 00:00", firstMidnight(), true},
        {"1 January 4700 BC 12:00", firstMidnight() + 0.5, true},
        {"15 October 1582 00:00", testing::midnightOfDayNumber(testing::kFirstGregorianDayNumber),
         true},
        {"31 December 4700 00:00", endMidnight() - 1.0, true},
        {"31 December 4700 23:59", endMidnight() - kMinute, true},
        {"31 December 4700 23:59:59", endMidnight() - 1.0 / 86400.0, true},
        {"1 January 4701 00:00", endMidnight(), false},
        {"1 January 4701 12:00", endMidnight() + 0.5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsWithinCalendar(c.instant), c.within) << c.what;
    }
    EXPECT_EQ(kCalendarStartJulianDay, firstMidnight());
    EXPECT_EQ(kCalendarEndJulianDay, endMidnight());
}

// Spans of every length the program asks for (a minute, a day, a water-height table of 1 to 240
// hours, an anchoring period of 1 to 366 days) begun before, at, inside and past either end: the
// span lies within the calendar afterwards, and a start that already let it lie within is kept.
TEST(CalendarEnds, ASpanIsMovedAsLittleAsNeededToLieWithinTheCalendar) {
    std::vector<double> lengths = {kMinute, 1.0, 7.0, 31.0, 366.0 + kMinute};
    for (int hours = 1; hours <= 240; ++hours) {
        lengths.push_back(hours / 24.0 + kMinute);
    }
    for (const double length : lengths) {
        SCOPED_TRACE(::testing::Message() << "length " << length);
        for (const double start :
             {firstMidnight() - 400.0, firstMidnight() - kMinute, firstMidnight(),
              firstMidnight() + 0.25, endMidnight() - 400.0, endMidnight() - length - kMinute,
              endMidnight() - length, endMidnight() - length + kMinute, endMidnight() - kMinute,
              endMidnight(), endMidnight() + 3.0}) {
            const double kept = SpanStartWithinCalendar(start, length);
            EXPECT_GE(kept, firstMidnight()) << start;
            EXPECT_LE(kept + length, endMidnight()) << start;
            const bool fits = start >= firstMidnight() && start + length <= endMidnight();
            if (fits) {
                EXPECT_EQ(kept, start);
            } else if (start < firstMidnight()) {
                EXPECT_EQ(kept, firstMidnight());
            } else {
                EXPECT_NEAR(kept, endMidnight() - length, 1e-9) << start;
            }
        }
    }
}

// Every midnight of the calendar is kept; those before and after give the first and last day.
TEST(CalendarEnds, EveryDayOfTheCalendarIsKeptAndTheDaysBeyondGiveItsEnds) {
    long moved = 0;
    for (long n = testing::firstAcceptedDayNumber(); n <= testing::lastAcceptedDayNumber(); ++n) {
        const double midnight = testing::midnightOfDayNumber(n);
        if (DayWithinCalendar(midnight) != midnight && ++moved <= 20) {
            ADD_FAILURE() << "day number " << n << " moved to " << DayWithinCalendar(midnight);
        }
    }
    EXPECT_EQ(moved, 0);
    const double lastDay = testing::midnightOfDayNumber(testing::lastAcceptedDayNumber());
    for (const double day : {firstMidnight() - 1.0, firstMidnight() - 3650.0, -1.0e6}) {
        EXPECT_EQ(DayWithinCalendar(day), firstMidnight()) << day;
    }
    for (const double day : {endMidnight(), endMidnight() + 1.0, endMidnight() + 3650.0, 1.0e7}) {
        EXPECT_EQ(DayWithinCalendar(day), lastDay) << day;
    }
}

// A clock's minute: before the calendar its first midnight, at or after its end 31 December 4700
// 23:59; every other instant unchanged.
TEST(CalendarEnds, AnInstantIsKeptToTheCalendarsMinutes) {
    const double lastMinute = endMidnight() - kMinute;
    const struct Case {
        const char* what;
        double instant;
        double kept;
    } cases[] = {
        {"31 December 4701 BC 20:00", firstMidnight() - 4.0 / 24.0, firstMidnight()},
        {"1 January 4700 BC 00:00", firstMidnight(), firstMidnight()},
        {"1 January 4700 BC 06:00:30", firstMidnight() + 0.25 + 30.0 / 86400.0,
         firstMidnight() + 0.25 + 30.0 / 86400.0},
        {"31 December 4700 23:58", endMidnight() - 2.0 * kMinute, endMidnight() - 2.0 * kMinute},
        {"31 December 4700 23:59", lastMinute, lastMinute},
        {"31 December 4700 23:59:30", endMidnight() - 30.0 / 86400.0, lastMinute},
        {"1 January 4701 00:00", endMidnight(), lastMinute},
        {"1 January 4701 12:00", endMidnight() + 0.5, lastMinute},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MinuteWithinCalendar(c.instant), c.kept) << c.what;
    }
}

// Every month of the calendar with every count of months a tide-table run takes (1 to 12): the
// months counted from it that the tests' calendar finds on or before December 4700.
TEST(CalendarEnds, MonthsOfARunStopAtDecember4700) {
    int failures = 0;
    for (int year = -4699; year <= 4700; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int count = 1; count <= 12; ++count) {
                int expected = 0;
                long dayNumber = testing::dayNumberOfCivilDate(year, month, 1);
                for (int k = 0; k < count && dayNumber <= testing::lastAcceptedDayNumber(); ++k) {
                    ++expected;
                    // The first day of the next month: 32 days on always lands in it.
                    const testing::CivilDate next = testing::civilDateOfDayNumber(dayNumber + 31);
                    dayNumber = testing::dayNumberOfCivilDate(next.year, next.month, 1);
                }
                const int months = MonthsWithinCalendar(year, month, count);
                if (months != expected && ++failures <= 20) {
                    ADD_FAILURE() << year << "-" << month << " x " << count << ": " << months
                                  << ", not " << expected;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(MonthsWithinCalendar(4700, 12, 12), 1);
    EXPECT_EQ(MonthsWithinCalendar(4700, 1, 12), 12);
    EXPECT_EQ(MonthsWithinCalendar(4700, 6, 12), 7);
}

} // namespace calendar_ends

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

// Delta T ------------------------------------------------------------------------------------

// Julian day of a decimal year as ComputeDeltaT counts it (1900 + 100 T0).
double julianDayOfYear(double year) {
    return 2415020.0 + (year - 1900.0) * 365.25;
}

const TtCorrectionRecord kLeapSeconds[] = {{1972.0, 10.0}, {1999.0014, 32.0}, {2017.0007, 37.0}};

TEST(DeltaT, TableYearsGiveTheWorkedValues) {
    // 1900.0 lies on a row of the table: exactly its value, -3 s.
    const DeltaTResult at1900 = ComputeDeltaT(julianDayOfYear(1900.0), {});
    EXPECT_EQ(at1900.source, DeltaTSource::BuiltInTable);
    EXPECT_NEAR(at1900.DeltaTValue, -3.0f, 1e-5);
    EXPECT_NEAR(at1900.DeltaTMinutes, -3.0 / 60.0, 1e-7);
    EXPECT_DOUBLE_EQ(at1900.JulianCenturies, 0.0);
    // 1955.0, half-way between two rows: Stirling's formula gives 31.16 s (hand computation).
    const DeltaTResult at1955 = ComputeDeltaT(julianDayOfYear(1955.0), {});
    EXPECT_NEAR(at1955.DeltaTValue, 31.161f, 0.001);
    EXPECT_FALSE(at1955.fellBack());
}

TEST(DeltaT, BeforeTheTableThePolynomialApplies) {
    // T0 = -3 (the year 1600): 0.41 - 3.6159 + 4.4928 = 1.2869 minutes.
    const DeltaTResult r = ComputeDeltaT(2415020.0 - 3.0 * 36525.0, kLeapSeconds);
    EXPECT_EQ(r.source, DeltaTSource::Polynomial);
    EXPECT_NEAR(r.DeltaTMinutes, 1.2869, 1e-9);
}

TEST(DeltaT, TheFirstTableYearStaysInsideTheTable) {
    // 1710.0 is the first year the table serves; its five-row window would start before row 1.
    EXPECT_NEAR(InterpolateDeltaTTable(1710.0f), -2.0f, 1e-6);
    const DeltaTResult r = ComputeDeltaT(julianDayOfYear(1710.0) + 1e-6, {});
    EXPECT_EQ(r.source, DeltaTSource::BuiltInTable);
    EXPECT_NEAR(r.DeltaTValue, -2.0f, 0.01);
    // Just after, the interpolation runs on rows 1..5 and stays close to the row value.
    EXPECT_NEAR(InterpolateDeltaTTable(1710.5f), -2.0f, 0.1);
}

TEST(DeltaT, CorrectionsTableGivesTaiMinusUtcPlusTtMinusTai) {
    const DeltaTResult r2010 = ComputeDeltaT(julianDayOfYear(2010.0), kLeapSeconds);
    EXPECT_EQ(r2010.source, DeltaTSource::Corrections);
    EXPECT_NEAR(r2010.DeltaTMinutes, (32.0 + 32.184) / 60.0, 1e-12);
    const DeltaTResult r2026 = ComputeDeltaT(julianDayOfYear(2026.47), kLeapSeconds);
    EXPECT_NEAR(r2026.DeltaTMinutes, (37.0 + 32.184) / 60.0, 1e-12);
    EXPECT_FALSE(r2026.fellBack());
}

TEST(DeltaT, NoUsableCorrectionRecordFallsBackAndSaysSo) {
    struct Case {
        const char* what;
        double year;
        std::span<const TtCorrectionRecord> table;
        double seconds;
    };
    const TtCorrectionRecord late[] = {{1990.0, 25.0}};
    const Case cases[] = {
        {"empty table, 2010", 2010.0, {}, 65.18},
        {"empty table, 1985: between the 1980 and 1990 rows", 1985.0, {}, 54.18},
        {"year before the first record", 1980.0, late, 51.18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DeltaTResult r = ComputeDeltaT(julianDayOfYear(c.year), c.table);
        EXPECT_TRUE(r.fellBack());
        EXPECT_NEAR(r.DeltaTMinutes * 60.0, c.seconds, 0.01);
    }
}

// Computer clock ---------------------------------------------------------------------------

TEST(ReadSystemClock, ZoneIsTheClockDifferenceToTheQuarterHour) {
    struct Case {
        ClockParts utc, local;
        float zone;
    };
    const Case cases[] = {
        {{2026, 6, 21, 10, 0, 0}, {2026, 6, 21, 15, 45, 0}, 5.75f},  // UTC+05:45
        {{2026, 6, 21, 1, 0, 0}, {2026, 6, 20, 21, 30, 0}, -3.5f},   // UTC-03:30, day before
        {{2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 59, 59}, 1.0f}, // across the year
        {{2026, 6, 21, 10, 0, 0}, {2026, 6, 21, 10, 5, 0}, 0.0f},    // 5 min: nearest quarter is 0
        {{2026, 6, 21, 10, 0, 0}, {2026, 6, 21, 12, 10, 0}, 2.25f},  // 2 h 10 min -> 2 h 15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const SystemClockReading r = ReadSystemClock({c.utc, c.local});
        EXPECT_EQ(r.ComputerZone, c.zone);
        EXPECT_EQ(r.localDate.DateDay, c.local.day);
        EXPECT_EQ(r.localDate.DateHour, static_cast<float>(c.local.hour));
    }
    const SystemClockReading noon =
        ReadSystemClock({{2000, 1, 1, 12, 0, 0}, {2000, 1, 1, 13, 0, 0}});
    EXPECT_DOUBLE_EQ(noon.NowJulianDay, 2451545.0);
    EXPECT_DOUBLE_EQ(noon.WorkingJulianDay, 2451545.0 + 1.0 / 24.0);
}

TEST(ReadSystemClock, EphemerisZoneFollowsTheActivePort) {
    const std::vector<bool> listed = {true, false};
    struct Case {
        const char* what;
        int index;
        float zone;
        int indexAfter;
    };
    const Case cases[] = {
        {"no active port: computer zone", 0, 2.0f, 0},
        {"listed port: unchanged", 1, -4.0f, 1},
        {"port filtered out of the list: computer zone", 2, 2.0f, 2},
        {"stale index: reset, zone unchanged", 3, -4.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EphemerisZoneUpdate u = UpdateEphemerisZone(2.0f, -4.0f, c.index, listed);
        EXPECT_EQ(u.EphemerisZone, c.zone);
        EXPECT_EQ(u.ActivePortIndex, c.indexAfter);
    }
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
