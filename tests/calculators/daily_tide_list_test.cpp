/*
 * Tests how a shown day is turned into the first and last days of a day, week or month, how such a
 * period is stepped, and the lines the daily tide list builds from tide events. Small helpers
 * build events, convert a day and a clock time to a Julian day, and run tables of bound and step
 * cases, each labelled for failure messages. Weekdays are numbered from Monday 0 to Sunday 6. The
 * list tests check French and English text, which line holds which event, the text for a port
 * without constants, and moving between date lines.
 */
#include "calculators/daily_tide_list.h"
#include "support/civil_calendar.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <vector>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;

// Midnights counted by hand from 2000-01-01 0 h = JD 2451544.5 (a Saturday): 2026-01-01 is
// 9,497 days later (26 years, 7 of them leap) and a Thursday; 21 June 2026 is day 171 of 2026,
// a Sunday.
constexpr double kJan1st2026 = 2461041.5;
// Sunday has weekday 6 and Monday 0, so the Monday that opens this week is six days earlier, 15
// June.
constexpr double kMonday15June2026 = kJune21of2026 - 6.0;

// Corrected time and height are set equal to the raw ones, so the list shows the same values
// whichever pair it reads; the coefficient is narrowed to int16.
TideEvent event(bool high, double time, float height, int coefficient = -1000) {
    TideEvent e;
    e.isHigh = high;
    e.time = time;
    e.height = height;
    e.coefficient = static_cast<std::int16_t>(coefficient);
    e.correctedTime = time;
    e.correctedHeight = height;
    return e;
}

// Minutes of the day over 1440, e.g. at(day, 10, 30) = day + 630/1440 = day + 0.4375.
double at(double day, int hour, int minute) {
    return day + (hour * 60 + minute) / 1440.0;
}

// Appending at the current count keeps the events in the order given, which the tests keep
// chronological.
TideEventList listOf(std::initializer_list<TideEvent> events) {
    TideEventList list;
    for (const TideEvent& e : events) {
        list.insert(list.count(), e);
    }
    return list;
}

// A shown day and the first and last days of its period.
struct BoundsCase {
    const char* what;
    double shown;
    DailyPeriod period;
    double first;
    double last;
};

// Days are compared with exact equality; midnights end in .5 and differ by whole days, so they are
// exact in a double.
void expectBounds(std::span<const BoundsCase> cases) {
    for (const BoundsCase& c : cases) {
        const DailyPeriodBounds bounds = ComputeDailyPeriodBounds(c.shown, c.period);
        EXPECT_EQ(bounds.firstDay, c.first) << c.what;
        EXPECT_EQ(bounds.lastDay, c.last) << c.what;
    }
}

// A step from a shown day and the day it shows.
struct StepCase {
    const char* what;
    double from;
    DailyPeriod period;
    // The cases use +1 for the next period and -1 for the previous one.
    int direction;
    double to;
};

void expectSteps(std::span<const StepCase> cases) {
    for (const StepCase& c : cases) {
        EXPECT_EQ(StepDailyPeriod(c.from, c.period, c.direction), c.to) << c.what;
    }
}

TEST(DailyPeriodTest, WeekdaysAndBoundsOfPeriods) {
    // This is the Monday-0 scale: Saturday gives 5 and Sunday gives 6.
    EXPECT_EQ(WeekdayOfJulianDay(2451544.5), 5); // Saturday 1 January 2000
    EXPECT_EQ(WeekdayOfJulianDay(kJune21of2026), 6);
    EXPECT_EQ(WeekdayOfJulianDay(kMonday15June2026), 0);

    // In 2026, 1 February is day +31, 28 February is +31+27 = +58, and 1 December is +334. In
    // 2024, February to December holds 335 days and 2025 holds 365, so 1 February 2024 is 700 days
    // before 1 January 2026, and +28 is 29 February.
    const BoundsCase cases[] = {
        {"day", kJune21of2026, DailyPeriod::Day, kJune21of2026, kJune21of2026},
        {"week on a Sunday: the Monday before", kJune21of2026, DailyPeriod::Week, kMonday15June2026,
         kJune21of2026},
        {"week on a Monday: that day", kMonday15June2026, DailyPeriod::Week, kMonday15June2026,
         kJune21of2026},
        {"month of 31 January", kJan1st2026 + 30, DailyPeriod::Month, kJan1st2026,
         kJan1st2026 + 30},
        {"February of a common year", kJan1st2026 + 40, DailyPeriod::Month, kJan1st2026 + 31,
         kJan1st2026 + 58},
        {"December runs to the 31st", kJan1st2026 + 340, DailyPeriod::Month, kJan1st2026 + 334,
         kJan1st2026 + 364},
        // 2024 is a leap year: 1 February 2024 is 2026-01-01 minus 700 days.
        {"February of a leap year", kJan1st2026 - 700 + 10, DailyPeriod::Month, kJan1st2026 - 700,
         kJan1st2026 - 700 + 28},
    };
    expectBounds(cases);
}

TEST(DailyPeriodTest, StepsKeepTheDayOfTheMonthOrFallBackToTheMonthsEnd) {
    // 28 March is 31+28+27 = 86 days after 1 January.
    const double jan31 = kJan1st2026 + 30;
    const double feb28 = kJan1st2026 + 58;
    const double mar28 = kJan1st2026 + 86;
    // A month step keeps the day of the month when the target month has it (28 February goes to 28
    // March) and otherwise falls to that month's last day (31 January goes to 28 February). 15
    // December + 1 month is 15 January 2027, which is +365+14. 15 January − 1 month is 15 December
    // 2025, which is 17 days before 1 January.
    const StepCase cases[] = {
        {"next day", kJune21of2026, DailyPeriod::Day, +1, kJune21of2026 + 1},
        {"previous week", kJune21of2026, DailyPeriod::Week, -1, kJune21of2026 - 7},
        {"31 January, next month", jan31, DailyPeriod::Month, +1, feb28},
        {"28 February, next month", feb28, DailyPeriod::Month, +1, mar28},
        {"31 March, previous month", kJan1st2026 + 89, DailyPeriod::Month, -1, feb28},
        {"31 January 2024, next month: 29 February", kJan1st2026 - 700 - 1, DailyPeriod::Month, +1,
         kJan1st2026 - 700 + 28},
        {"15 December, next month: January of the next year", kJan1st2026 + 348, DailyPeriod::Month,
         +1, kJan1st2026 + 365 + 14},
        {"15 January, previous month: December of the year before", kJan1st2026 + 14,
         DailyPeriod::Month, -1, kJan1st2026 - 17},
    };
    expectSteps(cases);
}

// Every period and step keeps within the calendar's days, 1 January 4700 BC (a Thursday) to
// 31 December 4700 (a Monday): a period is cut at the calendar's ends, and a step that would
// leave them goes to its first or last day when that lies in another period, else nowhere.
TEST(DailyPeriodTest, PeriodsAndStepsKeepWithinTheCalendarsDays) {
    // Midnights of the test calendar's own (support/civil_calendar.h).
    const auto midnight = [](int year, int month, int day) {
        // These midnights come from the test calendar, not from the code under test, so the
        // expected values are independent of it.
        return testing::midnightOfDayNumber(testing::dayNumberOfCivilDate(year, month, day));
    };
    const double lastDay = midnight(4700, 12, 31);
    // Year −4699 in this numbering is 4700 BC.
    const double firstDay = midnight(-4699, 1, 1);
    // The test calendar counts Monday as 1 and Thursday as 4, which is not the Monday-0 scale of
    // WeekdayOfJulianDay.
    ASSERT_EQ(testing::civilDateOfDayNumber(testing::dayNumberOfCivilDate(4700, 12, 31)).weekday,
              1);
    ASSERT_EQ(testing::civilDateOfDayNumber(testing::dayNumberOfCivilDate(-4699, 1, 1)).weekday, 4);

    // Weeks at the ends are cut. The last day is a Monday, so its week holds that day alone. The
    // first day is a Thursday, so its week runs from that day to the Sunday, firstDay+3, and the
    // next whole week starts on Monday, firstDay+4.
    const BoundsCase bounds[] = {
        {"the last day", lastDay, DailyPeriod::Day, lastDay, lastDay},
        {"the week of the last day: that Monday alone", lastDay, DailyPeriod::Week, lastDay,
         lastDay},
        {"the week before it, whole", lastDay - 1, DailyPeriod::Week, lastDay - 7, lastDay - 1},
        {"the month of the last day", lastDay, DailyPeriod::Month, midnight(4700, 12, 1), lastDay},
        {"the first day", firstDay, DailyPeriod::Day, firstDay, firstDay},
        {"the week of the first day: from that Thursday to the Sunday", firstDay + 2,
         DailyPeriod::Week, firstDay, firstDay + 3},
        {"the week after it, whole", firstDay + 4, DailyPeriod::Week, firstDay + 4, firstDay + 10},
        {"the month of the first day", firstDay, DailyPeriod::Month, firstDay,
         midnight(-4699, 1, 31)},
    };
    expectBounds(bounds);

    // When a step would leave the calendar, the day stays as it was. A week step from 25 or 30
    // December lands on the last day, because that day alone forms the next week. The month after
    // 30 November is 30 December, lastDay−1. The month before 15 February 4700 BC is 15 January,
    // firstDay+14.
    const StepCase steps[] = {
        {"the day after the last day: none", lastDay, DailyPeriod::Day, +1, lastDay},
        {"the day before the last day", lastDay, DailyPeriod::Day, -1, lastDay - 1},
        {"the week after the last day's: none", lastDay, DailyPeriod::Week, +1, lastDay},
        {"the week after Tuesday 25 December 4700: the last day", lastDay - 6, DailyPeriod::Week,
         +1, lastDay},
        {"the week after Sunday 30 December 4700: the last day", lastDay - 1, DailyPeriod::Week, +1,
         lastDay},
        {"the week before the last day's", lastDay, DailyPeriod::Week, -1, lastDay - 7},
        {"the month after December 4700: none", lastDay, DailyPeriod::Month, +1, lastDay},
        {"the month after 15 December 4700: none", lastDay - 16, DailyPeriod::Month, +1,
         lastDay - 16},
        {"the month after 30 November 4700", lastDay - 31, DailyPeriod::Month, +1, lastDay - 1},
        {"the day before the first day: none", firstDay, DailyPeriod::Day, -1, firstDay},
        {"the day after the first day", firstDay, DailyPeriod::Day, +1, firstDay + 1},
        {"the week before the first day's: none", firstDay + 3, DailyPeriod::Week, -1,
         firstDay + 3},
        {"the week before Monday 5 January 4700 BC: the first day", firstDay + 4, DailyPeriod::Week,
         -1, firstDay},
        {"the week after the first day", firstDay, DailyPeriod::Week, +1, firstDay + 7},
        {"the month before 15 January 4700 BC: none", firstDay + 14, DailyPeriod::Month, -1,
         firstDay + 14},
        {"the month before 15 February 4700 BC", midnight(-4699, 2, 15), DailyPeriod::Month, -1,
         firstDay + 14},
    };
    expectSteps(steps);
}

TEST(DailyTideListTest, ListsThePeriodDayByDayInBothLanguages) {
    const double saturday = kJune21of2026 - 1;
    const double monday = kJune21of2026 + 1;
    // Only Saturday and Sunday have events inside the week, so the list shows just those two days.
    const TideEventList events = listOf({
        event(true, at(kMonday15June2026 - 1, 23, 40), 5.5f, 88), // before the week: skipped
        event(true, at(saturday, 23, 40), 5.5f, 88),
        event(false, at(kJune21of2026, 4, 12), -0.4f, 90),
        event(true, at(kJune21of2026, 10, 30), 6.1f, 95),
        event(false, at(kJune21of2026, 16, 40), 1.02f),
        event(true, at(kJune21of2026, 22, 55) + 20.0 / 86400, 12.34f, 101),
        event(false, at(monday, 5, 1), 0.4f, 100), // after the week: the list stops
        event(true, at(monday, 11, 0), 6.0f, 99),
    });
    const DailyPeriodBounds week = ComputeDailyPeriodBounds(kJune21of2026, DailyPeriod::Week);

    // Each day is shown as its date line, a " " line, and its events. A further " " separates
    // days, and two empty strings end the list. Heights take a sign and are padded to a fixed
    // width, e.g. "+  5,50" and "+12,34". shownDayLine is 4, the index of Sunday's date line.
    const DailyTideListLines french =
        FillDailyTideList(events, week, kJune21of2026, 1.0f, Language::French);
    const QStringList expectedFrench = {
        QStringLiteral("-SAMEDI, 20 JUIN 2026"),
        QStringLiteral(" "),
        QStringLiteral("P.M. 23 heures 40 : +  5,50  m : Coef  88"),
        QStringLiteral(" "),
        QStringLiteral("-DIMANCHE, 21 JUIN 2026"),
        QStringLiteral(" "),
        QStringLiteral("B.M. 04 heures 12 :  -  0,40  m"),
        QStringLiteral("P.M. 10 heures 30 : +  6,10  m : Coef  95"),
        QStringLiteral("B.M. 16 heures 40 : +  1,02  m"),
        QStringLiteral("P.M. 22 heures 55 : +12,34  m : Coef 101"),
        QString(),
        QString(),
    };
    EXPECT_EQ(french.lines, expectedFrench);
    EXPECT_EQ(french.shownDayLine, 4);

    // With 0.3048 the unit reads ft while the figures stay as given (0.40, 6.10). English uses a
    // decimal point, a different date order, and a leading space on low-water lines.
    const DailyTideListLines english =
        FillDailyTideList(events, week, kJune21of2026, 0.3048f, Language::English);
    ASSERT_GE(english.lines.size(), 8);
    EXPECT_EQ(english.lines[4], QStringLiteral("-SUNDAY JUNE, 21 2026"));
    EXPECT_EQ(english.lines[6], QStringLiteral(" L.W. 04 : 12 :  -  0.40  ft"));
    EXPECT_EQ(english.lines[7], QStringLiteral("H.W. 10 : 30 : +  6.10  ft : Coef  95"));
}

TEST(DailyTideListTest, EachEventLineKnowsItsEvent) {
    const TideEventList events = listOf({
        event(true, at(kMonday15June2026 - 1, 23, 40), 5.5f, 88), // before the week: skipped
        event(false, at(kJune21of2026, 4, 12), -0.4f, 90),
        event(true, at(kJune21of2026, 10, 30), 6.1f, 95),
    });
    const DailyPeriodBounds week = ComputeDailyPeriodBounds(kJune21of2026, DailyPeriod::Week);
    const DailyTideListLines list =
        FillDailyTideList(events, week, kJune21of2026, 1.0f, Language::French);
    // The date line, the blank line, the two events, the two empty lines that end the list.
    EXPECT_EQ(list.eventOfLine, (std::vector<int>{-1, -1, 1, 2, -1, -1}));
    EXPECT_EQ(dailyTideListLine(events[2], 1.0f, Language::French),
              QStringLiteral("P.M. 10 heures 30 : +  6,10  m : Coef  95"));
    EXPECT_EQ(dailyTideListLine(events[1], 0.3048f, Language::English),
              QStringLiteral(" L.W. 04 : 12 :  -  0.40  ft"));

    // A list built without tides has no event lines, so every entry is −1.
    const DailyTideListLines noTide =
        FillDailyTideListNoTide(week, kJune21of2026, 1.0f, Language::French);
    EXPECT_EQ(noTide.eventOfLine,
              std::vector<int>(static_cast<std::size_t>(noTide.lines.size()), -1));
}

TEST(DailyTideListTest, ThePortWithoutConstantsListsEachDayWithTheLowRangeText) {
    // The bounds are built directly, giving two days. With the shown day set to Monday,
    // shownDayLine is 3.
    const DailyPeriodBounds bounds = {kJune21of2026, kJune21of2026 + 1};
    const DailyTideListLines metres =
        FillDailyTideListNoTide(bounds, kJune21of2026 + 1, 1.0f, Language::French);
    const QStringList expected = {
        QStringLiteral("-DIMANCHE, 21 JUIN 2026"),
        QStringLiteral("Marnage inférieur à 50 cm."),
        QString(),
        QStringLiteral("-LUNDI, 22 JUIN 2026"),
        QStringLiteral("Marnage inférieur à 50 cm."),
        QString(),
        QString(),
        QString(),
        QString(),
    };
    EXPECT_EQ(metres.lines, expected);
    EXPECT_EQ(metres.shownDayLine, 3);

    // The low-range limit of 50 cm is divided by the unit factor: 0.5/0.3048 ≈ 1.64 ft, and
    // 0.5/1.8288 ≈ 0.273 brasses.
    EXPECT_EQ(lowRangeText(0.3048f, Language::English),
              QStringLiteral("Tidal range lower than 1.64 ft"));
    EXPECT_EQ(lowRangeText(1.8288f, Language::French),
              QStringLiteral("Marnage inférieur à 0,273 brasses."));
}

TEST(DailyTideListTest, ALineStandsForTheDayItsDateLineShows) {
    const DailyPeriodBounds week = ComputeDailyPeriodBounds(kJune21of2026, DailyPeriod::Week);
    const DailyTideListLines list =
        FillDailyTideListNoTide(week, kJune21of2026, 1.0f, Language::English);
    // Every line of a day, the date line and the text under it, gives that day; the last day of
    // the period included.
    for (int i = 0; i < 7; ++i) {
        for (int offset : {0, 1}) {
            const auto day = dayOfListLine(list.lines, 3 * i + offset, week, Language::English);
            ASSERT_TRUE(day.has_value()) << i;
            EXPECT_EQ(*day, kMonday15June2026 + i);
        }
    }
    EXPECT_EQ(nextDateLine(list.lines, 0), std::optional<int>(3));
    EXPECT_EQ(nextDateLine(list.lines, 18), std::nullopt); // the last date line
    EXPECT_EQ(previousDateLine(list.lines, 3), std::optional<int>(0));
    EXPECT_EQ(previousDateLine(list.lines, 0), std::nullopt);
}

} // namespace
} // namespace zephrune
