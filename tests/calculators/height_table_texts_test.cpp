/*
 * Checks the texts of the water-height window: single list lines, whole lists built from a table
 * with their date headings, the search for a date line, the duration, increment, title and start
 * captions, and the pointer readout with its balloon. The tests build tables by hand with one
 * height per minute and compare exact strings in French and English.
 */
#include "calculators/height_table_texts.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;
using zephrune::testing::kMinute;

// A hand-made table: minute k holds `first` + k x `slope`.
HeightTable table(double start, int hours, float first, float slope) {
    HeightTable t;
    t.start = start;
    t.hours = hours;
    // k runs from 0 to hours x 60 inclusive, so a table of h hours holds h x 60 + 1 heights.
    for (int k = 0; k <= hours * 60; ++k) {
        t.heights.push_back(first + slope * static_cast<float>(k));
    }
    return t;
}

TEST(HeightListLines, GoldenLinesInBothLanguages) {
    struct Case {
        float height;
        float unit;
        Language language;
        const char* line;
    };
    const double at = kJune21of2026 + (7 * 60 + 5) * kMinute;
    // The height is written as given, to two decimals and right-aligned; the unit factor only
    // picks the name. 1,00 and 0,00 take the singular, 1,01 the plural. 1234,50 fills the whole
    // field, so no blank is left before it.
    const Case cases[] = {
        {5.23f, 1.0f, Language::French, "07 heures 05  :    5,23 mètres"},
        {-0.42f, 1.0f, Language::French, "07 heures 05  :   -0,42 mètre"},
        {5.23f, 1.0f, Language::English, "07 : 05  :    5,23 meters"}, // comma in English too
        {1.0f, 1.0f, Language::French, "07 heures 05  :    1,00 mètre"},
        {1.01f, 1.0f, Language::French, "07 heures 05  :    1,01 mètres"},
        {-1.0f, 0.3048f, Language::English, "07 : 05  :   -1,00 foot"},
        {12.999f, 0.3048f, Language::English, "07 : 05  :   13,00 feet"}, // rounded
        {2.9568f, 1.0f, Language::French, "07 heures 05  :    2,96 mètres"},
        {17.25f, 0.3048f, Language::French, "07 heures 05  :   17,25 pieds"},
        {123.45f, 0.3048f, Language::French, "07 heures 05  :  123,45 pieds"},
        {-10.5f, 0.3048f, Language::French, "07 heures 05  :  -10,50 pieds"},
        {1234.5f, 0.3048f, Language::English, "07 : 05  :  1234,50 feet"},
        {0.0f, 1.8288f, Language::French, "07 heures 05  :    0,00 brasse"},
        {2.5f, 1.8288f, Language::English, "07 : 05  :    2,50 fathoms"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heightListLine(at, c.height, c.unit, c.language), QString::fromUtf8(c.line))
            << c.line;
    }
}

TEST(HeightListLines, TwentyFourHoursEveryFifteenMinutesGiveNinetySixValues) {
    const HeightTable t = table(kJune21of2026, 24, 2.0f, 0.001f);
    const QStringList lines = FillHeightList(t, 15, 1.0f, Language::French);
    // Minutes 0 to 1425 every 15 give 96 values, after the date line and one blank.
    ASSERT_EQ(lines.size(), 2 + 96);
    EXPECT_EQ(lines[0], QStringLiteral("DIMANCHE, 21 JUIN 2026"));
    EXPECT_EQ(lines[1], QStringLiteral(" "));
    EXPECT_EQ(lines[2], QString::fromUtf8("00 heures 00  :    2,00 mètres"));
    // The last value is minute 1425; the instant at exactly 24 hours is not listed. Its height,
    // 2 + 1.425 in single precision, is 3.4250002: rounded, 3,43.
    EXPECT_EQ(lines.last(), QString::fromUtf8("23 heures 45  :    3,43 mètres"));

    // 240 hours at the least increment of 15 minutes: 960 values over ten days.
    const HeightTable long10 = table(kJune21of2026, 240, 2.0f, 0.0f);
    // 960 values, the two header lines of the first day, and a blank, a date and a blank for each
    // of the nine days after it.
    EXPECT_EQ(FillHeightList(long10, 15, 1.0f, Language::English).size(), 2 + 960 + 3 * 9);
}

TEST(HeightListLines, ANewDayGetsABlankItsDateAndABlank) {
    // The table runs from 23:50 to 00:50. Values are listed at 23:50, 00:05, 00:20 and 00:35, each
    // 15 minutes from the start rather than on the quarter hours; the end at 00:50 is not listed.
    const HeightTable t = table(kJune21of2026 + (23 * 60 + 50) * kMinute, 1, 4.0f, 0.0f);
    const QStringList lines = FillHeightList(t, 15, 1.0f, Language::French);
    const QStringList expected = {
        QStringLiteral("DIMANCHE, 21 JUIN 2026"),
        QStringLiteral(" "),
        QString::fromUtf8("23 heures 50  :    4,00 mètres"),
        QStringLiteral(" "),
        QStringLiteral("LUNDI, 22 JUIN 2026"),
        QStringLiteral(" "),
        QString::fromUtf8("00 heures 05  :    4,00 mètres"),
        QString::fromUtf8("00 heures 20  :    4,00 mètres"),
        QString::fromUtf8("00 heures 35  :    4,00 mètres"),
    };
    EXPECT_EQ(lines, expected);
    // The blanks around the date asked for are ignored and its line's index, 4, is returned; a
    // date not in the list gives -1.
    EXPECT_EQ(heightListLineOfDate(lines, QStringLiteral("  LUNDI, 22 JUIN 2026  ")), 4);
    EXPECT_EQ(heightListLineOfDate(lines, QStringLiteral("MARDI, 23 JUIN 2026")), -1);
}

TEST(HeightCaptions, DurationAndIncrementWithSingularAndPlural) {
    struct Case {
        int value;
        const char* duration;
        const char* durationEn;
        const char* increment;
        const char* incrementEn;
    };
    // Durations are counted in hours and split into days and hours (30 is 1 day and 6 hours, 1440
    // is 60 days); increments are counted in minutes and split into hours and minutes (61 is 1
    // hour and 1 minute). Only a count above one takes the plural, so 0 and 1 are singular.
    const Case cases[] = {
        {1, "0 jour et 1 heure", "0 day and 1 hour", "0 heure et 1 minute", "0 hour and 1 minute"},
        {15, "0 jour et 15 heures", "0 day and 15 hours", "0 heure et 15 minutes",
         "0 hour and 15 minutes"},
        {30, "1 jour et 6 heures", "1 day and 6 hours", "0 heure et 30 minutes",
         "0 hour and 30 minutes"},
        {49, "2 jours et 1 heure", "2 days and 1 hour", "0 heure et 49 minutes",
         "0 hour and 49 minutes"},
        {61, "2 jours et 13 heures", "2 days and 13 hours", "1 heure et 1 minute",
         "1 hour and 1 minute"},
        {150, "6 jours et 6 heures", "6 days and 6 hours", "2 heures et 30 minutes",
         "2 hours and 30 minutes"},
        {240, "10 jours et 0 heure", "10 days and 0 hour", "4 heures et 0 minute",
         "4 hours and 0 minute"},
        {1440, "60 jours et 0 heure", "60 days and 0 hour", "24 heures et 0 minute",
         "24 hours and 0 minute"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heightDurationText(c.value, Language::French), QString::fromUtf8(c.duration));
        EXPECT_EQ(heightDurationText(c.value, Language::English), QString::fromUtf8(c.durationEn));
        EXPECT_EQ(heightIncrementText(c.value, Language::French), QString::fromUtf8(c.increment));
        EXPECT_EQ(heightIncrementText(c.value, Language::English),
                  QString::fromUtf8(c.incrementEn));
    }
}

TEST(HeightCaptions, TitleAndStart) {
    // The trimmed name, three blanks, then the zone's sign and its hours and minutes: -3.5 becomes
    // "- 03Heures 30Min".
    EXPECT_EQ(heightPortTitle(QStringLiteral("  BREST  "), 1.0f, Language::French),
              QStringLiteral("BREST   U.T.C. + 01Heures 00Min"));
    EXPECT_EQ(heightPortTitle(QStringLiteral("BREST"), 1.0f, Language::English),
              QStringLiteral("BREST   U.T.C. + 01 : 00"));
    EXPECT_EQ(heightPortTitle(QStringLiteral("ST. JOHN'S"), -3.5f, Language::French),
              QStringLiteral("ST. JOHN'S   U.T.C. - 03Heures 30Min"));
    const double start = kJune21of2026 + (7 * 60 + 5) * kMinute;
    EXPECT_EQ(heightStartText(start, Language::French),
              QStringLiteral("dimanche, 21 juin 2026 07 heures 05"));
    EXPECT_EQ(heightStartText(start, Language::English),
              QStringLiteral("Sunday June, 21 2026 07 : 05"));
}

// The readout writes the hundredths of the height in the display unit as a list holds it (metres
// / unit in single precision, its exact value rounded half to even), not of a quotient taken in
// double precision: 0.1143 m is exactly 0.375 ft once held in single precision, which reads 0.38
// (half to even), where 11.43 / 0.3048 in double reads 0.37; 0.077724 m is held as
// 0.254999995 ft, 0.25, where the double quotient gives 0.26. Values worked out by hand.
TEST(HeightReadout, ReadsTheHundredthsOfTheHeightHeldInTheDisplayUnit) {
    struct Case {
        float metres;
        float unit;
        const char* text;
    };
    // A negative value is written " - " with a blank before the sign, where a positive one starts
    // with "+".
    const Case cases[] = {
        {0.1143f, 0.3048f, "+ 0.38 ft"},
        {0.077724f, 0.3048f, "+ 0.25 ft"},
        {-0.1143f, 0.3048f, " - 0.38 ft"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heightReadoutValue(Outcome<float>(c.metres), c.unit, Language::English),
                  QString::fromUtf8(c.text))
            << c.metres;
    }
}

TEST(HeightReadout, PointInBothLanguagesAndUnavailableRatherThanStale) {
    struct Case {
        float metres;
        float unit;
        Language language;
        const char* text;
    };
    // The readout takes metres and divides them by the unit, unlike the list line: 30.48 m at
    // 0.3048 reads 100.00 ft. It writes the point in both languages.
    const Case cases[] = {
        {5.23f, 1.0f, Language::French, "+ 5.23 m"},
        {5.23f, 1.0f, Language::English, "+ 5.23 m"},
        {5.2349f, 1.0f, Language::French, "+ 5.23 m"},
        {5.2351f, 1.0f, Language::French, "+ 5.24 m"}, // rounded, unlike the list
        {-0.4f * 0.3048f, 0.3048f, Language::English, " - 0.40 ft"},
        {0.0f, 1.8288f, Language::English, "+ 0.00 fath"},
        {30.48f, 0.3048f, Language::French, "+ 100.00 ft"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heightReadoutValue(Outcome<float>(c.metres), c.unit, c.language),
                  QString::fromUtf8(c.text))
            << c.text;
    }
    // A failed height reads as a word instead of a number, so the balloon never shows a value it
    // does not have.
    const auto unknown =
        Outcome<float>::failure(ErrorCode::BadValue, "no extremes around the instant");
    EXPECT_EQ(heightReadoutValue(unknown, 1.0f, Language::French), QStringLiteral("indisponible"));
    EXPECT_EQ(heightReadoutValue(unknown, 1.0f, Language::English), QStringLiteral("unavailable"));

    const double at = kJune21of2026 + (14 * 60 + 5) * kMinute;
    // The balloon's date is in capitals with two blanks on each side.
    EXPECT_EQ(heightBalloonDate(at, Language::French),
              QStringLiteral("  DIMANCHE, 21 JUIN 2026  "));
    // The date and the time as HH:MM on one line, then the labelled readout on a second line.
    EXPECT_EQ(heightBalloonReadout(at, Outcome<float>(5.23f), 1.0f, Language::English),
              QStringLiteral("  SUNDAY JUNE, 21 2026  14:05  \n  Water height  : + 5.23 m"));
    EXPECT_EQ(heightBalloonReadout(at, unknown, 1.0f, Language::French),
              QStringLiteral("  DIMANCHE, 21 JUIN 2026  14:05  \n  Hauteur d'eau  : indisponible"));
}

} // namespace
} // namespace zephrune
