/*
 * Tests for the short texts of a printed tide table: heights, time zones, tide kinds, times,
 * coefficients, day numbers, weekdays, month names and page headings, in French and English. Each
 * text comes from one free function. The test checks its exact characters, padding and separators
 * included.
 */
#include "engine/calendar.h"
#include "engine/tide_table_month.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrune {
namespace {

struct HeightCase {
    double height;
    // In every case here the height is printed as given; the factor only picks the suffix: 1 gives
    // "m", 0.3048 "ft", 1.8288 "fath".
    float unit;
    Language language;
    const char* text;
};

TEST(TideTableTexts, Heights) {
    // A leading space holds the sign's place for positive heights. The whole part has at least two
    // digits and there are two decimals. French uses a comma: -0.3 gives "-00,30 m", and 0.004
    // rounds to " 00,00 m" with no minus sign.
    const HeightCase cases[] = {
        {4.56, 1.0f, Language::French, " 04,56 m"},
        {-0.3, 1.0f, Language::French, "-00,30 m"},
        {4.56, 1.0f, Language::English, " 04.56 m"},
        {0.004, 1.0f, Language::French, " 00,00 m"},
        {12.34, 0.3048f, Language::English, " 12.34 ft"},
        {2.5, 1.8288f, Language::French, " 02,50 fath"},
        // All the whole digits of a large height stay (not cut to "12,34").
        {123.45, 0.3048f, Language::English, " 123.45 ft"},
    };
    for (const HeightCase& c : cases) {
        EXPECT_EQ(TableHeightText(c.height, c.unit, c.language), c.text) << c.height;
    }
    // A height that is not a number gives just "?", with no unit.
    EXPECT_EQ(TableHeightText(std::nan(""), 1.0f, Language::French), "?");
}

struct ZoneCase {
    float zone;
    const char* french;
    const char* english;
};

TEST(TideTableTexts, Zones) {
    // The fraction of an hour becomes minutes (5.75 gives 45). A negative zone shows a minus sign
    // and the absolute hours: -3.5 gives "- 03" and 30.
    const ZoneCase cases[] = {
        {-3.5f, "U.T.C.- 03Heures 30", "U.T.C.- 03 : 30"},
        {0.0f, "U.T.C.+ 00Heures 00", "U.T.C.+ 00 : 00"},
        {5.75f, "U.T.C.+ 05Heures 45", "U.T.C.+ 05 : 45"},
        {-12.0f, "U.T.C.- 12Heures 00", "U.T.C.- 12 : 00"},
        {1.0f, "U.T.C.+ 01Heures 00", "U.T.C.+ 01 : 00"},
    };
    for (const ZoneCase& c : cases) {
        EXPECT_EQ(TableZoneText(c.zone, Language::French), c.french);
        EXPECT_EQ(TableZoneText(c.zone, Language::English), c.english);
        // The file form of a zone matches the French table text in both languages.
        EXPECT_EQ(TableFileZoneText(c.zone), c.french);
    }
}

TEST(TideTableTexts, KindTimeCoefficientAndDay) {
    EXPECT_EQ(TableKindText(true, Language::French), "P.M.");
    EXPECT_EQ(TableKindText(false, Language::French), "B.M.");
    EXPECT_EQ(TableKindText(true, Language::English), "H.W.");
    EXPECT_EQ(TableKindText(false, Language::English), "L.W.");

    CalendarState date;
    date.DateYear = 2026;
    date.DateMonth = 2;
    date.DateDay = 3;
    date.DateHour = 7.0f;
    date.DateMinute = 5;
    date.DateSecond = 50; // seconds above 30 go into the minute, as every window shows them
    // 07:05:50 rounds to minute 06 in both the French "h" form and the English colon form.
    const double time = DateToJulianDay(date);
    EXPECT_EQ(TableTimeText(time, Language::French), "07 h 06");
    EXPECT_EQ(TableTimeText(time, Language::English), "07 : 06");

    EXPECT_EQ(TableCoefficientText(true, 95), "95");
    EXPECT_EQ(TableCoefficientText(true, 102), "102");
    EXPECT_EQ(TableCoefficientText(false, 95), "");
    // No coefficient text appears for a low water (false) or for the kNoCoefficient marker. A
    // three-digit coefficient keeps all its digits.
    EXPECT_EQ(TableCoefficientText(true, kNoCoefficient), "");

    // A single-digit day is padded on both sides to three characters; two digits get no padding.
    EXPECT_EQ(TableDayNumberText(9), " 9 ");
    EXPECT_EQ(TableDayNumberText(10), "10");
    // 3 February 2026 was a Tuesday.
    EXPECT_EQ(TableWeekdayText(time - 7.0 / 24.0, Language::French), "mar");
    // Taking 7/24 of a day off the 07:05:50 time gives that day's 00:05:50, still 3 February.
    EXPECT_EQ(TableWeekdayText(time - 7.0 / 24.0, Language::English), "Tue");
}

TEST(TideTableTexts, Headings) {
    // The station name is trimmed and upper-cased, accents included. The year is padded to four
    // digits (987 gives "0987"), and the zone follows the language.
    EXPECT_EQ(TableHeadingText("  Brest ", 2, 2026, 1.0f, Language::French, false),
              "BREST; FÉVRIER 2026 U.T.C.+ 01Heures 00");
    EXPECT_EQ(TableHeadingText("Bénodet", 8, 987, -3.5f, Language::English, true),
              "BÉNODET; AUGUST 0987 U.T.C.- 03 : 30");
    EXPECT_EQ(TableMonthName(12, Language::French), "décembre");
    // A month number past 12 gives an empty name.
    EXPECT_EQ(TableMonthName(13, Language::French), "");
    EXPECT_EQ(UpperCaseText("œuvre à l'île"), "ŒUVRE À L'ÎLE");
}

} // namespace
} // namespace zephrune
