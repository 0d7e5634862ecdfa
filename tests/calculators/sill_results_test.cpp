/*
 * Checks the text side of the sill calculator: the result list and balloon of each day, the height
 * list entries in metres, feet and fathoms, the clamping and writing of the sill height, the
 * settings taken from a port entry, and the exported sill report piece by piece. dayOf builds a
 * day from a midnight, a side of the sill and crossings. Each crossing is a time with a flag that,
 * as the expected texts show, marks the water coming over the sill (true) or leaving it (false).
 */
#include "calculators/sill_report.h"
#include "calculators/sill_results.h"

#include "engine/height_list.h"
#include "engine/port_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zephrune {
namespace {

// 2026-01-28 00:00, a Wednesday (2026-01-01, JD 2461041.5, was a Thursday).
constexpr double kJan28of2026 = 2461068.5;
// Times are Julian days, so one hour is 1/24 of a day.
constexpr double kHour = 1.0 / 24.0;

SillDayResult dayOf(double midnight, SillSide side, std::vector<SillCrossing> crossings = {}) {
    SillDayResult day;
    day.midnight = midnight;
    day.side = side;
    day.crossings = std::move(crossings);
    return day;
}

// The three days cover two crossings, no crossing (the day shows its side only) and a crossing
// exactly at midnight, listed as 00 on that day.
TEST(SillResults, TheListShowsEachDayWithItsCrossingsOrItsState) {
    const std::vector<SillDayResult> days = {
        dayOf(kJan28of2026, SillSide::Below,
              {{kJan28of2026 + 6 * kHour, true}, {kJan28of2026 + 18.5 * kHour, false}}),
        dayOf(kJan28of2026 + 1, SillSide::Below),
        dayOf(kJan28of2026 + 2, SillSide::Below, {{kJan28of2026 + 2, true}}), // at midnight
    };
    // The Gate style writes a crossing as the gate opening or closing, the Sill style as the sill
    // covered or drying. A blank line separates the days, and the last day has none after it.
    EXPECT_EQ(
        SillResultLines(days, SillResultStyle::Gate, 1.0f, Language::French),
        (QStringList{"MERCREDI, 28 JANVIER 2026", "Porte ouverte à : 06 heures 00",
                     "Porte fermée à  : 18 heures 30", "", "JEUDI, 29 JANVIER 2026", "Porte fermée",
                     "", "VENDREDI, 30 JANVIER 2026", "Porte ouverte à : 00 heures 00"}));
    EXPECT_EQ(
        SillResultLines(days, SillResultStyle::Sill, 1.0f, Language::English),
        (QStringList{"WEDNESDAY JANUARY, 28 2026", "Sill covered at : 06 : 00",
                     "Sill dries at   : 18 : 30", "", "THURSDAY JANUARY, 29 2026", "Sill dries", "",
                     "FRIDAY JANUARY, 30 2026", "Sill covered at : 00 : 00"}));
    const QStringList lines = SillResultLines(days, SillResultStyle::Sill, 1.0f, Language::French);
    // The line index of a day's heading: the 29th is at 4, after the 28th's three lines and the
    // blank one; a day not in the list gives -1.
    EXPECT_EQ(sillListLineOfDay(lines, kJan28of2026 + 1, 1.0f, Language::French), 4);
    EXPECT_EQ(sillListLineOfDay(lines, kJan28of2026 + 5, 1.0f, Language::French), -1);
}

TEST(SillResults, TheBalloonShowsTheDayUnderTheCursor) {
    EXPECT_EQ(
        sillBalloonText(dayOf(kJan28of2026, SillSide::Below, {{kJan28of2026 + 6 * kHour, true}}),
                        SillResultStyle::Sill, 1.0f, Language::French),
        "  MERCREDI, 28 JANVIER 2026  \n\n  Seuil couvert à   : 06 heures 00    \n");
    // A day without crossings shows only its side, Below being "Gate closed" in the Gate style.
    EXPECT_EQ(sillBalloonText(dayOf(kJan28of2026, SillSide::Below), SillResultStyle::Gate, 1.0f,
                              Language::English),
              "  WEDNESDAY JANUARY, 28 2026  \n\n  Gate closed  \n");
}

// The sill list in each unit: every 0.05 unit from the top down to 0, and at least up to the top
// of the port's graph scale.
TEST(SillResults, TheHeightListCoversThePortsRangeInEveryUnit) {
    struct Case {
        float factor;
        float scaleTop;
        int count;
        const char* first;
        const char* last;
    };
    // Steps of 0.05: 20 m gives 20 / 0.05 + 1 = 401 entries. The list reaches at least 20 m,
    // rounded up to a whole unit (66 ft, 11 fath), and goes further when the scale top is higher
    // (25 m gives 501 entries).
    const Case cases[] = {
        {1.0f, 15.0f, 401, "20.00  m", "  0.00  m"},
        {0.3048f, 47.0f, 1321, "66.00  ft", "  0.00  ft"},
        {1.8288f, 8.0f, 221, "11.00  fath", "  0.00  fath"},
        {1.0f, 25.0f, 501, "25.00  m", "  0.00  m"},       // a scale above 20 m
        {0.3048f, 82.0f, 1641, "82.00  ft", "  0.00  ft"}, // the same port in feet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const QStringList entries = SillHeightListEntries(c.factor, c.scaleTop);
        ASSERT_EQ(entries.size(), c.count);
        EXPECT_EQ(entries.first(), c.first);
        EXPECT_EQ(entries.last(), c.last);
    }
    const QStringList metres = SillHeightListEntries(1.0f, 15.0f);
    // The list runs from the top down, so an index and the count give back the height: "  2.35  m"
    // reads as 2.35 m.
    const int index = static_cast<int>(metres.indexOf("  2.35  m"));
    ASSERT_GE(index, 0);
    EXPECT_FLOAT_EQ(sillHeightOfListEntry(401, index, 1.0f), 2.35f);
    // The list places a height on its grid of entries, nearest, within the list.
    EXPECT_EQ(PlaceHeightInList(sillHeightListGrid(401), 2.35f, 1.0f).item, index);
    // A height above the list's top, 99 m, is placed on entry 0, the top one.
    EXPECT_EQ(PlaceHeightInList(sillHeightListGrid(401), 99.0f, 1.0f).item, 0);
    // Twenty entries above the last (0 ft) is 20 × 0.05 = 1 ft, that is 0.3048 m.
    EXPECT_FLOAT_EQ(sillHeightOfListEntry(1321, 1321 - 1 - 20, 0.3048f), 0.3048f);
}

// Every entry's height reads as that entry, so only a height between two entries gets a text of
// its own, in the entries' layout.
TEST(SillResults, AHeightReadsAsItsEntryOrAsItsOwnValue) {
    // Reading each entry's height back gives that entry's text exactly, in all three units with a
    // scale top of 30.
    for (const float factor : {1.0f, 0.3048f, 1.8288f}) {
        const QStringList entries = SillHeightListEntries(factor, 30.0f);
        const int count = static_cast<int>(entries.size());
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(sillHeightEntryText(sillHeightOfListEntry(count, i, factor), factor),
                      entries[i]);
        }
    }
    // Off-grid heights keep the entries' layout with up to three decimals: 2.06 m and 2.505 m, two
    // digits before the point in 12.005 m, and 369 / 200 = 1.845 m as 6.053 ft.
    EXPECT_EQ(sillHeightEntryText(412.0f / 200.0f, 1.0f), QStringLiteral("  2.06  m"));
    EXPECT_EQ(sillHeightEntryText(501.0f / 200.0f, 1.0f), QStringLiteral("  2.505  m"));
    EXPECT_EQ(sillHeightEntryText(2401.0f / 200.0f, 1.0f), QStringLiteral("12.005  m"));
    EXPECT_EQ(sillHeightEntryText(369.0f / 200.0f, 0.3048f), QStringLiteral("  6.053  ft"));
}

TEST(SillResults, TheSillHeightIsKeptInRangeAndWrittenAsComputed) {
    // The sill is kept between 0 and the scale top in metres: -0.5 gives 0, 18 gives 15, and 47 ft
    // gives 47 × 0.3048 = 14.33 m; NaN gives 0.
    EXPECT_EQ(clampedSillHeight(-0.5f, 15.0f, 1.0f), 0.0f);
    EXPECT_EQ(clampedSillHeight(18.0f, 15.0f, 1.0f), 15.0f);
    EXPECT_FLOAT_EQ(clampedSillHeight(18.0f, 47.0f, 0.3048f), 47.0f * 0.3048f);
    EXPECT_EQ(clampedSillHeight(std::numeric_limits<float>::quiet_NaN(), 15.0f, 1.0f), 0.0f);

    struct Case {
        float metres;
        float factor;
        Language language;
        const char* text;
    };
    // French writes a decimal comma. A third decimal appears only for a height on a scroll-bar
    // step of 1/200 m. Feet and fathoms are the metres divided by the factor.
    const Case cases[] = {
        {2.0f, 1.0f, Language::French, "2,00"},
        {2.0f, 1.0f, Language::English, "2.00"},
        {2.35f, 1.0f, Language::French, "2,35"},
        {401.0f / 200.0f, 1.0f, Language::French, "2,005"}, // a scroll-bar step
        {0.3048f * 6.0f, 0.3048f, Language::English, "6.00"},
        {1.8288f, 1.8288f, Language::English, "1.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sillHeightValueText(c.metres, c.factor, c.language), c.text);
    }

    PortListEntry entry;
    // An infinite sill height reads as 0 m; a style of 0 gives Gate and 7 gives Sill.
    entry.sillHeight = std::numeric_limits<float>::infinity();
    entry.sillStyle = 0.0f;
    EXPECT_EQ(sillSettingsOf(entry).heightMetres, 0.0f);
    EXPECT_EQ(sillSettingsOf(entry).style, SillResultStyle::Gate);
    entry.sillHeight = 3.5f;
    entry.sillStyle = 7.0f;
    EXPECT_EQ(sillSettingsOf(entry).heightMetres, 3.5f);
    EXPECT_EQ(sillSettingsOf(entry).style, SillResultStyle::Sill);
}

// ---- The report
// ----------------------------------------------------------------------------------

SillReportInputs reportInputs(Language language) {
    // The port name's padding and the zone caption's trailing space do not reach the report
    // header, which reads "SAINT-MALO, U.T.C. + 01Heures 00Min".
    SillReportInputs in;
    in.language = language;
    in.portName = QStringLiteral("  SAINT-MALO ");
    in.zoneCaption = language == Language::French ? QStringLiteral("U.T.C. + 01Heures 00Min ")
                                                  : QStringLiteral("U.T.C. + 01 : 00");
    in.displayZone = 1.0f;
    in.sillHeightMetres = 2.0f;
    return in;
}

// The time and height are set as both reference and corrected values, so the report shows them as
// given whichever it reads.
TideEvent extreme(double time, float height, bool high, std::int16_t coefficient) {
    TideEvent event;
    event.isHigh = high;
    event.time = event.correctedTime = time;
    event.height = event.correctedHeight = height;
    event.coefficient = coefficient;
    return event;
}

// Eight days from 28 January: a month heading before the first day and before 1 February.
TEST(SillReport, EightDaysHaveMonthHeadings) {
    SillReportInputs in = reportInputs(Language::French);
    for (int d = 0; d < 8; ++d) {
        const double day = kJan28of2026 + d;
        SillReportDay reportDay;
        // Day 0 has two crossings, days 1 to 3 stay below the sill ("Seuil découvert") and days 4
        // to 7 above it ("Seuil couvert").
        reportDay.result = d == 0 ? dayOf(day, SillSide::Below,
                                          {{day + 6 * kHour, true}, {day + 18.5 * kHour, false}})
                                  : dayOf(day, d < 4 ? SillSide::Below : SillSide::Above);
        in.days.push_back(reportDay);
    }
    const QString expected = QStringLiteral("SAINT-MALO, U.T.C. + 01Heures 00Min\n"
                                            "Seuil de 2,00 m\n"
                                            "\nJanvier 2026\n"
                                            "\nmercredi, 28 janvier 2026\n"
                                            "Seuil couvert à   : 06 heures 00\n"
                                            "Seuil découvert à : 18 heures 30\n"
                                            "\njeudi, 29 janvier 2026\nSeuil découvert\n"
                                            "\nvendredi, 30 janvier 2026\nSeuil découvert\n"
                                            "\nsamedi, 31 janvier 2026\nSeuil découvert\n"
                                            "\nFévrier 2026\n"
                                            "\ndimanche, 1 février 2026\nSeuil couvert\n"
                                            "\nlundi, 2 février 2026\nSeuil couvert\n"
                                            "\nmardi, 3 février 2026\nSeuil couvert\n"
                                            "\nmercredi, 4 février 2026\nSeuil couvert\n");
    const ExportPieces pieces = BuildSillReport(in);
    EXPECT_EQ(reportText(pieces), expected);
    // The month headings are titles; the date lines are body text.
    const auto february = std::find_if(pieces.begin(), pieces.end(), [](const ExportPiece& piece) {
        return piece.text == QStringLiteral("\nFévrier 2026\n");
    });
    ASSERT_NE(february, pieces.end());
    EXPECT_EQ(*february, (ExportPiece{"\nFévrier 2026\n", PieceSize::Title, true, true}));

    // Seven days have none.
    in.days.pop_back();
    // Even though the seven days still run from January into February.
    EXPECT_FALSE(reportText(BuildSillReport(in)).contains(QStringLiteral("Janvier 2026")));
}

// One day with its high and low waters and its crossings, piece by piece.
TEST(SillReport, ADayWithItsExtremesAndCrossings) {
    SillReportInputs in = reportInputs(Language::English);
    in.style = SillResultStyle::Gate;
    in.withExtremes = true;
    in.sillHeightMetres = 401.0f / 200.0f; // the height computed, not the nearest list entry
    SillReportDay day;
    day.result = dayOf(kJan28of2026, SillSide::Below, {{kJan28of2026 + 6 * kHour, true}});
    // The times are written as given, 02 : 30 and 08 : 15; only the high water gets a Coef, so the
    // low water's 88 is not written.
    day.extremes = {extreme(kJan28of2026 + 2.5 * kHour, 1.25f, false, 88),
                    extreme(kJan28of2026 + 8.25 * kHour, 11.5f, true, 91)};
    in.days.push_back(day);
    // The height in the header, each H.W. or L.W. label and each crossing caption are pieces of
    // their own, apart from the values that follow them.
    const ExportPieces expected = {
        {"SAINT-MALO, U.T.C. + 01 : 00\n", PieceSize::Title, true, true},
        {"Sill drying height : ", PieceSize::Title, true, false},
        {"2.005", PieceSize::Title, true, true},
        {" m\n", PieceSize::Title, true, false},
        {"\nWednesday January, 28 2026\n", PieceSize::Body, true, true},
        {"L.W. : ", PieceSize::Body, true, false},
        {"02 : 30 : +  1.25  m\n", PieceSize::Body, false, false},
        {"H.W. : ", PieceSize::Body, true, false},
        {"08 : 15 : +11.50  m : Coef  91\n", PieceSize::Body, false, false},
        {"\nGate open at   : ", PieceSize::Body, true, false},
        {"06 : 00\n", PieceSize::Body, false, false},
    };
    EXPECT_EQ(BuildSillReport(in), expected);
}

// Without harmonic data, the report writes the no-tide text and the side given by noTideSide, not
// the day's own side: the first case's day is Below, yet it reads "Seuil couvert".
TEST(SillReport, APortWithoutTideReportsTheSideOfItsLevel) {
    struct Case {
        Language language;
        SillResultStyle style;
        SillSide side;
        const char* text;
    };
    const Case cases[] = {
        {Language::French, SillResultStyle::Sill, SillSide::Above,
         "SAINT-MALO, U.T.C. + 01Heures 00Min\nSeuil de 2,00 m\n\nMarnage nul\n\nSeuil couvert"},
        {Language::English, SillResultStyle::Gate, SillSide::Below,
         "SAINT-MALO, U.T.C. + 01 : 00\nSill drying height : 2.00 m\n\nNo tide\n\nGate closed"},
    };
    for (const Case& c : cases) {
        SillReportInputs in = reportInputs(c.language);
        in.hasHarmonicData = false;
        in.style = c.style;
        in.noTideSide = c.side;
        in.days.push_back(SillReportDay{dayOf(kJan28of2026, SillSide::Below), {}});
        EXPECT_EQ(reportText(BuildSillReport(in)), QString::fromUtf8(c.text));
    }
}

} // namespace
} // namespace zephrune
