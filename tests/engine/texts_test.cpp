#include "engine/texts.h"

#include "engine/chart_slots.h"
#include "engine/tide_table_month.h"
#include "support/civil_calendar.h"
#include "support/exact_hundredths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zephrune {
namespace {

// Clock Julian day of a date and time, by the tests' own calendar (support/civil_calendar.h),
// independent of the program's own calendar code.
double julianDay(int y, int m, int d, int h = 0, int mi = 0, double s = 0) {
    return testing::midnightOfDayNumber(testing::dayNumberOfCivilDate(y, m, d)) +
           (h * 3600.0 + mi * 60.0 + s) / 86400.0;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Texts, DateTimeTextWorkedExampleInBothLanguages) {
    const double j = julianDay(2007, 3, 5, 14, 5, 30);
    const DateTimeTexts fr = FormatDateTimeText(j, 1.0f, Language::French);
    const DateTimeTexts en = FormatDateTimeText(j, 1.0f, Language::English);
    EXPECT_EQ(fr.dateTimeText, "lundi, 5 mars 2007  14heures 05min 30sec   UTC + 1 H 00");
    EXPECT_EQ(en.dateTimeText, "Monday March, 5 2007  14 : 05 : 30   UTC + 1 : 00");
    EXPECT_EQ(fr.dateText, "lundi, 5 mars 2007");
    EXPECT_EQ(en.timeText, "14 : 05 : 30   UTC + 1 : 00");
    EXPECT_EQ(fr.shortTimeText, "14:05");
    EXPECT_EQ(en.shortTimeText, "14:05");
}

TEST(Texts, DateTimeTextZonesAndEras) {
    struct Case {
        double julianDay;
        float zone;
        const char* frenchTail;
        const char* englishTail;
    };
    const Case cases[] = {
        {julianDay(1969, 7, 20, 10, 0, 0), -3.5f, "   TU - 3 H 30", "   TU - 3 : 30"},
        {julianDay(1969, 7, 20, 10, 0, 0), 0.0f, "10heures 00min 00sec   TU", "10 : 00 : 00   TU"},
        {julianDay(2026, 6, 21, 10, 0, 0), 0.0f, "00sec   UTC", "00   UTC"},
        {julianDay(2026, 6, 21, 10, 0, 0), 5.75f, "   UTC + 5 H 45", "   UTC + 5 : 45"},
        {julianDay(1978, 1, 1, 10, 0, 0), -1.0f, "   UTC - 1 H 00", "   UTC - 1 : 00"},
        {julianDay(1977, 12, 31, 10, 0, 0), 1.0f, "   TU + 1 H 00", "   TU + 1 : 00"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(endsWith(FormatDateTimeText(c.julianDay, c.zone, Language::French).timeText,
                             c.frenchTail))
            << c.frenchTail;
        EXPECT_TRUE(endsWith(FormatDateTimeText(c.julianDay, c.zone, Language::English).timeText,
                             c.englishTail))
            << c.englishTail;
    }
}

TEST(Texts, DateTimeTextSecondsRoundingToSixtyShowTheNextMinuteAndFiveSeconds) {
    const DateTimeTexts fr =
        FormatDateTimeText(julianDay(2007, 3, 5, 12, 34, 59.7), 1.0f, Language::French);
    EXPECT_EQ(fr.dateTimeText, "lundi, 5 mars 2007  12heures 35min 05sec   UTC + 1 H 00");
    EXPECT_EQ(fr.shortTimeText, "12:35");
    const DateTimeTexts en =
        FormatDateTimeText(julianDay(2007, 3, 5, 23, 59, 59.7), 1.0f, Language::English);
    EXPECT_EQ(en.dateTimeText, "Tuesday March, 6 2007  00 : 00 : 05   UTC + 1 : 00");
    EXPECT_EQ(
        FormatDateTimeText(julianDay(2007, 12, 31, 23, 59, 59.7), 0, Language::French).dateText,
        "mardi, 1 janvier 2008");
}

// 21 June 2026 is a Sunday (and 20 June a Saturday): an instant one rounding step before midnight
// is shown as midnight, and then with the weekday of the date it shows.
TEST(Texts, WeekdayAndDateComeFromTheSameInstant) {
    const double midnight = julianDay(2026, 6, 21, 0, 0, 0);
    for (const double before : {1.0e-5, 5.0e-5, 9.0e-5}) {
        const double j = midnight - before / 86400.0;
        EXPECT_EQ(FormatDateTimeText(j, 0, Language::English).dateTimeText,
                  "Sunday June, 21 2026  00 : 00 : 00   UTC")
            << before;
        EXPECT_EQ(FormatDateTimeText(j, 0, Language::French).dateText, "dimanche, 21 juin 2026")
            << before;
    }
    EXPECT_EQ(FormatDateTimeText(midnight - 1.0 / 86400.0, 0, Language::English).dateText,
              "Saturday June, 20 2026");
}

TEST(Texts, EveryWholeMinuteOfADayIsShownOnItsMinute) {
    // Julian days built from whole minutes often sit a rounding step below the minute; they must
    // still show 00 seconds and their own minute, never the next minute with 05 seconds.
    for (int minute = 0; minute < 1440; ++minute) {
        const double j = julianDay(2026, 7, 20, minute / 60, minute % 60, 0);
        const std::string hh = (minute / 60 < 10 ? "0" : "") + std::to_string(minute / 60);
        const std::string mm = (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60);
        ASSERT_EQ(FormatDateTimeText(j, 0, Language::English).timeText,
                  hh + " : " + mm + " : 00   UTC");
        ASSERT_EQ(FormatTimeTenthsText(j, Language::English), hh + " : " + mm + ".0");
        ASSERT_EQ(FormatTimeText(j, Language::English), hh + " : " + mm);
    }
}

TEST(Texts, DateTimeTextMonthNamesWithAccents) {
    EXPECT_EQ(FormatDateTimeText(julianDay(2026, 2, 1, 12), 0, Language::French).dateText,
              "dimanche, 1 février 2026");
    EXPECT_EQ(FormatDateTimeText(julianDay(2026, 8, 15, 12), 0, Language::French).dateText,
              "samedi, 15 août 2026");
    EXPECT_EQ(FormatDateTimeText(julianDay(2026, 12, 25, 12), 0, Language::French).dateText,
              "vendredi, 25 décembre 2026");
    EXPECT_EQ(FormatDateTimeText(julianDay(2026, 12, 25, 12), 0, Language::English).dateText,
              "Friday December, 25 2026");
}

TEST(Texts, DateTimeTextYearsBeforeOurEra) {
    // Julian-calendar 1 January of astronomical year 0 (1 BC) is JD 1721057.5 (year 1 begins at
    // 1721423.5 and year 0 is a leap year); astronomical year -43 (44 BC) begins 16071 days
    // earlier (44 years, 11 of them leap years).
    const double year0 = 1721057.5 + 0.5;
    const double yearMinus43 = 1721423.5 - 16071.0 + 0.5;
    EXPECT_TRUE(endsWith(FormatDateTimeText(year0, 0, Language::French).dateText,
                         ", 1 janvier 1 av. J.C."));
    EXPECT_TRUE(
        endsWith(FormatDateTimeText(year0, 0, Language::English).dateText, " January, 1 1 B.C."));
    EXPECT_TRUE(endsWith(FormatDateTimeText(yearMinus43, 0, Language::French).dateText,
                         ", 1 janvier 44 av. J.C."));
    EXPECT_TRUE(endsWith(FormatDateTimeText(yearMinus43, 0, Language::English).dateText,
                         " January, 1 44 B.C."));
    EXPECT_TRUE(endsWith(FormatDateTimeText(yearMinus43, 1.0f, Language::English).timeText,
                         "   TU + 1 : 00"));
}

// A year is written one way, from its astronomical number: 0 is 1 BC.
TEST(Texts, YearTextWritesYearsBeforeOurEraWithTheirEra) {
    const struct Case {
        int year;
        const char* french;
        const char* english;
    } cases[] = {
        {2026, "2026", "2026"},
        {1, "1", "1"},
        {0, "1 av. J.C.", "1 B.C."},
        {-43, "44 av. J.C.", "44 B.C."},
        {-4699, "4700 av. J.C.", "4700 B.C."},
        {4700, "4700", "4700"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YearText(c.year, Language::French), c.french) << c.year;
        EXPECT_EQ(YearText(c.year, Language::English), c.english) << c.year;
    }
}

TEST(Texts, TimeTextRoundsSecondsAboveThirtyIntoTheMinute) {
    struct Case {
        double julianDay;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {julianDay(2026, 6, 21, 8, 5, 31), "08 heures 06", "08 : 06"},
        {julianDay(2026, 6, 21, 8, 5, 30), "08 heures 05", "08 : 05"},
        {julianDay(2026, 6, 21, 23, 59, 45), "24 heures 00", "24 : 00"},
        {julianDay(2026, 6, 21, 0, 0, 0), "00 heures 00", "00 : 00"},
        {julianDay(2026, 6, 21, 13, 59, 59.8), "14 heures 00", "14 : 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimeText(c.julianDay, Language::French), c.french);
        EXPECT_EQ(FormatTimeText(c.julianDay, Language::English), c.english);
    }
}

// One event, one time: the month page, the daily list, the height table, the reports and the atlas
// captions all show an instant at the same minute. The expected minutes follow from the rule
// stated with the cases (seconds rounded half to even, above 30 into the next minute), never from
// the program's own output.
TEST(Texts, EveryTextOfAnEventShowsTheSameMinute) {
    struct Case {
        int hour;
        int minute;
        double second;
        const char* shown; // hh:mm
    };
    const Case cases[] = {
        {8, 5, 0.0, "08:05"},    {8, 5, 29.9, "08:05"},   {8, 5, 30.0, "08:05"},
        {8, 5, 30.4, "08:05"},   {8, 5, 30.6, "08:06"},   {8, 5, 31.0, "08:06"},
        {8, 5, 59.8, "08:06"},   {13, 59, 45.0, "14:00"}, {0, 0, 10.0, "00:00"},
        {23, 59, 45.0, "24:00"}, // not carried into the date
    };
    for (const Case& c : cases) {
        const double t = julianDay(2026, 12, 13, c.hour, c.minute, c.second);
        const std::string hh = std::string(c.shown).substr(0, 2);
        const std::string mm = std::string(c.shown).substr(3, 2);
        const std::optional<ShownMinute> shown = ShownMinuteOf(t);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->midnight, julianDay(2026, 12, 13)) << c.shown;
        EXPECT_EQ(shown->minuteOfDay, std::stoi(hh) * 60 + std::stoi(mm)) << c.shown;
        EXPECT_EQ(FormatTimeText(t, Language::French), hh + " heures " + mm);
        EXPECT_EQ(FormatTimeText(t, Language::English), hh + " : " + mm);
        EXPECT_EQ(TableTimeText(t, Language::French), hh + " h " + mm);
        EXPECT_EQ(TableTimeText(t, Language::English), hh + " : " + mm);
        // The atlas caption's instant is the shown minute itself.
        EXPECT_NEAR((SlotCaptionTime(t) - julianDay(2026, 12, 13)) * 1440.0,
                    std::stoi(hh) * 60 + std::stoi(mm), 1e-6)
            << c.shown;
    }
    EXPECT_FALSE(ShownMinuteOf(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(TableTimeText(std::numeric_limits<double>::infinity(), Language::French), "?");
}

TEST(Texts, TimeTenthsText) {
    struct Case {
        double julianDay;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {julianDay(2026, 6, 21, 6, 42, 18), "06heures 42,3 min", "06 : 42.3"},
        {julianDay(2026, 6, 21, 6, 0, 2), "06heures 00,0 min", "06 : 00.0"},
        {julianDay(2026, 6, 21, 6, 59, 59), "06heures 59,9 min", "06 : 59.9"},
        {julianDay(2026, 6, 21, 23, 59, 59.99), "23heures 59,9 min", "23 : 59.9"},
        {julianDay(2026, 6, 21, 18, 5, 30), "18heures 05,5 min", "18 : 05.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimeTenthsText(c.julianDay, Language::French), c.french);
        EXPECT_EQ(FormatTimeTenthsText(c.julianDay, Language::English), c.english);
    }
}

TEST(Texts, HeightText) {
    struct Case {
        float height;
        float unit;
        Language language;
        const char* text;
    };
    const Case cases[] = {
        {4.567f, 1.0f, Language::French, "+  4,57  m"},
        {12.34f, 1.0f, Language::French, "+12,34  m"},
        {0.0f, 1.0f, Language::French, "+  0,00  m"},
        {-0.4f, 0.3048f, Language::English, " -  0.40  ft"},
        {10.0f, 1.0f, Language::French, "+10,00  m"},
        {9.99f, 1.0f, Language::French, "+  9,99  m"},
        {0.05f, 1.8288f, Language::English, "+  0.05  fath"},
        {-12.5f, 0.3048f, Language::French, " -12,50  ft"},
        // Every whole digit from 100 units on.
        {123.45f, 1.0f, Language::English, "+123.45  m"},
        {100.0f, 1.0f, Language::French, "+100,00  m"},
        {-100.0f, 0.3048f, Language::English, " -100.00  ft"},
        {-131.23f, 0.3048f, Language::French, " -131,23  ft"},
        {1234.5f, 1.8288f, Language::English, "+1234.50  fath"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatHeightText(c.height, c.unit, c.language), c.text) << c.height;
    }
}

// One rule for every height's digits, the month page's: the exact value of the float held, times
// 100, rounded half to even. The cases are the heights where a product rounded to single
// precision gave the other hundredth (1.245 ft held as 1.2450000048 read 1.24, 6.075 m held as
// 6.0749998 read 6.08, -0.085 m held as -0.0850000009 read 0.08), and heights held exactly on a
// half hundredth, which go to the even one.
TEST(Texts, HeightHundredthsAreTheExactValueHeldRoundedHalfToEven) {
    struct Case {
        float height;
        double hundredths;
    };
    const Case cases[] = {
        {1.245f, 125}, {6.075f, 607},  {-0.085f, 9},     {0.015f, 1},     {0.025f, 3},
        {1.01f, 101},  {2.9568f, 296}, {0.125f, 12},     {0.375f, 38},    {2.5f, 250},
        {0.0f, 0},     {-0.005f, 0},   {99.995f, 10000}, {12.345f, 1235},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownHeightHundredths(c.height), c.hundredths) << c.height;
    }
    // Every float within three steps of each half hundredth from 0 to 100 units, against the
    // reading of its exact decimal expansion.
    for (int k = 0; k < 10000; ++k) {
        const float half = static_cast<float>((k + 0.5) / 100.0);
        float below = half;
        float above = half;
        for (int step = 0; step < 3; ++step) {
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, 200.0f);
        }
        for (float h = below; h <= above; h = std::nextafter(h, 200.0f)) {
            ASSERT_EQ(ShownHeightHundredths(h), testing::exactHundredths(h)) << h;
            ASSERT_EQ(ShownHeightHundredths(-h), testing::exactHundredths(h)) << -h;
        }
    }
}

// The month page and the lists write one height with the same digits.
TEST(Texts, TheMonthPageAndTheListsWriteOneHeightAlike) {
    struct Case {
        float height;
        float unit;
        const char* page;
        const char* list;
    };
    const Case cases[] = {
        {6.075f, 1.0f, " 06.07 m", "+  6.07  m"},
        {1.245f, 0.3048f, " 01.25 ft", "+  1.25  ft"},
        {-0.085f, 1.0f, "-00.09 m", " -  0.09  m"},
        {0.125f, 1.8288f, " 00.12 fath", "+  0.12  fath"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TableHeightText(c.height, c.unit, Language::English), c.page) << c.height;
        EXPECT_EQ(FormatHeightText(c.height, c.unit, Language::English), c.list) << c.height;
    }
}

TEST(Texts, CoefficientText) {
    EXPECT_EQ(FormatCoefficientText(95), " 95");
    EXPECT_EQ(FormatCoefficientText(112), "112");
    EXPECT_EQ(FormatCoefficientText(100), "100");
    EXPECT_EQ(FormatCoefficientText(-1000), "  ---");
}

} // namespace
} // namespace zephrune
