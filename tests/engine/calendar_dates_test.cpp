// Every date the engine writes or hands out for a text is the calendar date of the instant shown:
// every day the calendar accepts, at times across the day, in both languages, against the tests'
// own civil calendar (support/civil_calendar.h).
#include "engine/calendar.h"
#include "engine/chart_slots.h"
#include "engine/texts.h"
#include "engine/tide_table_month.h"
#include "support/civil_calendar.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace zephrune {
namespace {

using testing::CivilDate;
using testing::civilDateOfDayNumber;
using testing::civilDateText;
using testing::dayNumberOfCivilDate;

// A time of day and the day (0 its own, 1 the next) whose date each output shows for it.
struct TimeOfDay {
    double seconds;
    // The date and time text: seconds that round to 60 show the next minute, at 23:59 the next
    // day's 00:00:05.
    int textDay;
    // The day an event is listed under (ShownDayOf): 23:59:59.7 is "24 : 00" of its own day.
    int listedDay;
    // An atlas caption: the instant of the shown minute, 24:00 being the next day's 00:00.
    int captionDay;
};
constexpr std::array<TimeOfDay, 8> kTimes = {{
    {0.0, 0, 0, 0},
    {30.0, 0, 0, 0},
    {6 * 3600.0, 0, 0, 0},
    {12 * 3600.0, 0, 0, 0},
    {21 * 3600.0 + 30 * 60.0, 0, 0, 0},
    {86370.0, 0, 0, 0},  // 23:59:30
    {86399.7, 1, 0, 1},  // 23:59:59.7
    {86399.95, 1, 0, 1}, // 23:59:59.95: the calendar's single-precision day may reach midnight
}};
constexpr std::array<Language, 2> kLanguages = {Language::French, Language::English};
constexpr float kZone = 1.0f; // printed after the time only

// The reference itself, against published dates: Meeus, Astronomical Algorithms, chapter 7 (JD
// 2451545.0 is 2000 January 1.5; 1957 October 4.81 is JD 2436116.31; JD 0 is -4712 January 1.5,
// a Monday; Thursday 4 October 1582 was followed by Friday 15 October; 333 January 27.5, 837
// April 10.3, -122 January 1.0, 1600 January 1.0 and 1900 January 1.0 from the worked examples
// and table 7.a), 1 January 1970 a Thursday, 29 February 2028 a Tuesday. A weekday of -1 is not
// checked.
void checkReference() {
    struct Known {
        long dayNumber;
        CivilDate date;
    };
    const Known known[] = {
        {2451545, {2000, 1, 1, 6}},   {0, {-4712, 1, 1, 1}},       {2299160, {1582, 10, 4, 4}},
        {2299161, {1582, 10, 15, 5}}, {2440588, {1970, 1, 1, 4}},  {2436116, {1957, 10, 4, 5}},
        {1842713, {333, 1, 27, -1}},  {1676498, {-122, 1, 1, -1}}, {2305448, {1600, 1, 1, 6}},
        {2415021, {1900, 1, 1, 1}},   {2461831, {2028, 2, 29, 2}}, {2026872, {837, 4, 10, -1}},
        {1721424, {1, 1, 1, -1}},     {1721423, {0, 12, 31, -1}},
    };
    for (const Known& k : known) {
        CivilDate date = civilDateOfDayNumber(k.dayNumber);
        if (k.date.weekday < 0) {
            date.weekday = -1;
        }
        ASSERT_EQ(date, k.date) << k.dayNumber;
        ASSERT_EQ(dayNumberOfCivilDate(k.date.year, k.date.month, k.date.day), k.dayNumber);
    }
}

// The day number and the seconds of the day that date parts stand for, by the reference; the
// parts must name a date of the calendar.
::testing::AssertionResult partsShowInstant(const CalendarState& parts, long dayNumber,
                                            double seconds) {
    const long shownDay = dayNumberOfCivilDate(parts.DateYear, parts.DateMonth, parts.DateDay);
    const CivilDate named = civilDateOfDayNumber(shownDay);
    if (named.year != parts.DateYear || named.month != parts.DateMonth ||
        named.day != parts.DateDay) {
        return ::testing::AssertionFailure() << parts.DateYear << "-" << parts.DateMonth << "-"
                                             << parts.DateDay << " is no date of the calendar";
    }
    const double shown = static_cast<double>(shownDay - dayNumber) * 86400.0 +
                         parts.DateHour * 3600.0 + parts.DateMinute * 60.0 + parts.DateSecond;
    if (std::fabs(shown - seconds) > 1.0) {
        return ::testing::AssertionFailure()
               << parts.DateYear << "-" << parts.DateMonth << "-" << parts.DateDay << " "
               << parts.DateHour << ":" << parts.DateMinute << ":" << parts.DateSecond
               << " is not the instant " << seconds << " s into day " << dayNumber;
    }
    return ::testing::AssertionSuccess();
}

// Days are shared among the shards, one day in kShards each, so that each shard sees every era.
constexpr int kShards = 8;

class EveryDateOfTheCalendar : public ::testing::TestWithParam<int> {};

TEST_P(EveryDateOfTheCalendar, IsTheCivilDateOfTheInstantShown) {
    ASSERT_NO_FATAL_FAILURE(checkReference());
    const int shard = GetParam();
    const long first = testing::firstAcceptedDayNumber();
    const long last = testing::lastAcceptedDayNumber();
    const long firstFull = dayNumberOfCivilDate(1583, 1, 1);
    DaySamplingInputs noTides; // a port without harmonic data: the month without a search
    noTides.tide.hasHarmonicData = false;
    long days = 0;
    long checks = 0;
    int failures = 0;
    const auto fail = [&failures](const std::string& what) {
        if (++failures <= 20) {
            ADD_FAILURE() << what;
        }
    };
    for (long n = first; n <= last; ++n) {
        if (n % kShards != shard) {
            continue;
        }
        const CivilDate date = civilDateOfDayNumber(n);
        if (!testing::sweptDate(n, date)) {
            continue;
        }
        ++days;
        const CivilDate next = civilDateOfDayNumber(n + 1);
        const double midnight = testing::midnightOfDayNumber(n);
        // The reference texts of the day and of the next, in each language, made when needed.
        std::array<std::array<std::string, 2>, 2> texts;
        const auto expectedText = [&](int dayOffset, std::size_t l) -> const std::string& {
            std::string& text = texts[static_cast<std::size_t>(dayOffset)][l];
            if (text.empty()) {
                text = civilDateText(dayOffset == 0 ? date : next, kLanguages[l]);
            }
            return text;
        };
        // From 1583 on every time in both languages; before 1583, one time and language a day in
        // turn.
        const bool full = n >= firstFull;
        const int cycle = static_cast<int>(n / kShards % 16);
        for (int t = 0; t < static_cast<int>(kTimes.size()); ++t) {
            if (!full && t != cycle % 8) {
                continue;
            }
            const TimeOfDay& time = kTimes[static_cast<std::size_t>(t)];
            const double instant = midnight + time.seconds / 86400.0;
            const auto at = [&] {
                return std::to_string(n) + " + " + std::to_string(time.seconds) + " s";
            };

            const CalendarState parts = JulianDayToDate(instant);
            if (const auto shown = partsShowInstant(parts, n, time.seconds); !shown) {
                fail("JulianDayToDate(" + at() + "): " + shown.message());
            }
            if (ShownDayOf(instant) != midnight + time.listedDay) {
                fail("ShownDayOf(" + at() + ")");
            }
            checks += 2;
            for (std::size_t l = 0; l < kLanguages.size(); ++l) {
                if (!full && static_cast<int>(l) != cycle / 8) {
                    continue;
                }
                const Language language = kLanguages[l];
                const DateTimeTexts shown = FormatDateTimeText(instant, kZone, language);
                const std::string& expected = expectedText(time.textDay, l);
                if (shown.dateText != expected ||
                    shown.dateTimeText.compare(0, expected.size() + 2, expected + "  ") != 0) {
                    fail("FormatDateTimeText(" + at() + "): " + shown.dateTimeText + ", not " +
                         expected);
                }
                checks += 2;
            }
        }
        // One time and language a day in turn for the texts built on those above.
        const TimeOfDay& time = kTimes[static_cast<std::size_t>(cycle % 8)];
        const std::size_t l = static_cast<std::size_t>(cycle / 8);
        const Language language = kLanguages[l];
        const double instant = midnight + time.seconds / 86400.0;
        ChartSlot slot;
        slot.time = instant;
        slot.coefficient = 95.0f;
        const std::string caption = SlotCaption(slot, kZone, language);
        const std::string& captionDate = expectedText(time.captionDay, l);
        if (caption.compare(0, captionDate.size() + 1, captionDate + " ") != 0) {
            fail("SlotCaption(" + std::to_string(n) + "): " + caption + ", not " + captionDate);
        }
        // The month page: its weekday column and, on the first and last day of each month, the
        // month an instant of the day belongs to.
        for (std::size_t w = 0; w < kLanguages.size(); ++w) {
            const std::string weekday =
                testing::civilWeekdayName(date.weekday, kLanguages[w]).substr(0, 3);
            if (TableWeekdayText(midnight, kLanguages[w]) != weekday) {
                fail("TableWeekdayText(" + std::to_string(n) + ")");
            }
        }
        checks += 3;
        if (date.day != 1 && next.day != 1) {
            continue;
        }
        // (Away from the last second of the day, which may read as the next midnight.)
        const double inMonth =
            midnight + kTimes[static_cast<std::size_t>(cycle % 6)].seconds / 86400.0;
        const Outcome<TideTableMonth> month = SetUpTideTableMonth(noTides, inMonth);
        if (!month || month->year != date.year || month->month != date.month ||
            month->firstDay !=
                testing::midnightOfDayNumber(dayNumberOfCivilDate(date.year, date.month, 1)) ||
            month->lastDay - month->firstDay + 1.0 != month->dayCount ||
            civilDateOfDayNumber(static_cast<long>(month->lastDay + 1.5)).day != 1 ||
            civilDateOfDayNumber(static_cast<long>(month->lastDay + 0.5)).month != date.month) {
            fail("SetUpTideTableMonth(" + std::to_string(n) + ")");
        }
        ++checks;
    }
    for (int m = 1; m <= 12; ++m) {
        for (const Language language : kLanguages) {
            EXPECT_EQ(MonthNameText(m, language), testing::civilMonthName(m, language));
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(days, 0);
    std::printf("shard %d: %ld days, %ld checks\n", shard, days, checks);
}

INSTANTIATE_TEST_SUITE_P(Shards, EveryDateOfTheCalendar, ::testing::Range(0, kShards));

} // namespace
} // namespace zephrune
