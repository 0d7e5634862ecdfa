/*
 * Checks the water-height table's export against the window's list and the daily export: hand-made
 * tables hold one height per minute from their start, and fake extreme searches stand in for the
 * tide search. BuildHeightTableReport takes the inputs, the table, a per-day extremes function and
 * an optional progress callback. It returns either the pieces of the report (text, size, bold,
 * underline) or the error of a failed search. The tests compare whole piece lists, joined texts,
 * the days searched and the progress steps.
 */
#include "calculators/height_table_export.h"

#include "calculators/daily_export.h"
#include "calculators/height_table_texts.h"
#include "engine/texts.h"
#include "engine/tide_event_list.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;
using zephrune::testing::kMinute;

// Two hours from 23:00 every 30 minutes, across a midnight; the heights are 4.00, 3.75, 0.50 and
// -0.42 at the listed minutes 0, 30, 60 and 90.
HeightTable crossingMidnight() {
    HeightTable t;
    // 23:00 on 21 June, so the listed minutes 0 and 30 fall on that day and 60 and 90 on 22 June.
    t.start = kJune21of2026 + 23 * 60 * kMinute;
    t.hours = 2;
    // One entry per minute, both ends included: 2 x 60 + 1 = 121. The filler 9.99 is expected in
    // no listed line, so a line read from an unlisted minute would show up in the comparisons.
    t.heights.assign(121, 9.99f);
    t.heights[0] = 4.0f;
    t.heights[30] = 3.75f;
    t.heights[60] = 0.5f;
    t.heights[90] = -0.42f;
    return t;
}

// Raw and corrected time and height get the same values, so the expected texts hold whichever of
// the pair the report writes.
TideEvent tableEvent(double time, bool high, float height, std::int16_t coefficient) {
    TideEvent e;
    e.isHigh = high;
    e.time = time;
    e.correctedTime = time;
    e.height = height;
    e.correctedHeight = height;
    e.coefficient = coefficient;
    return e;
}

// The extremes of each day as a search would give them, and the days asked for.
struct FakeExtremes {
    std::vector<double> days;
    // The lambda captures this, so the FakeExtremes must outlive every call of the function it
    // returns; each call appends the day asked for to days.
    HeightReportExtremes function() {
        return [this](double day) -> Outcome<std::vector<TideEvent>> {
            days.push_back(day);
            if (day == kJune21of2026) {
                // On 21 June: a high water at day + 0.25 (06:00) with coefficient 95 and a low
                // water at 12:10.
                return std::vector<TideEvent>{
                    tableEvent(day + 0.25, true, 5.1f, 95),
                    tableEvent(day + (12 * 60 + 10) * kMinute, false, 1.2f, 95)};
            }
            // Any other day gets one high water at noon that carries no coefficient.
            return std::vector<TideEvent>{tableEvent(day + 0.5, true, 5.0f, kNoCoefficient)};
        };
    }
};

// The date-time text expected for the period's bounds, built with the same formatting call.
QString dateTimeOf(double instant, Language language) {
    return QString::fromStdString(FormatDateTimeText(instant, 1.0f, language).dateTimeText);
}

ExportPiece piece(const char* text, PieceSize size, bool tableBold, bool underline) {
    return ExportPiece{QString::fromUtf8(text), size, tableBold, underline};
}
ExportPiece tableBold(const char* text) {
    return piece(text, PieceSize::Body, true, false);
}
ExportPiece tablePlain(const QString& text) {
    return ExportPiece{text, PieceSize::Body, false, false};
}
ExportPiece tablePlain(const char* text) {
    return tablePlain(QString::fromUtf8(text));
}

// The number of a height text: the figures after the last " : " (a list or report line) or the
// whole text (a daily line's height), blanks dropped, the decimal comma read as a point.
double heightNumber(QString text) {
    // Example: "13 : 45  :    2.96 meters" keeps "   2.96 meters" after the last " : ", then its
    // first word, 2.96; a daily line cut before " : Coef" ends on "+  2.96  m", which gives 2.96
    // once the '+' is removed.
    text = text.section(QStringLiteral(" : "), -1);
    text.remove(QLatin1Char('+'));
    text = text.trimmed().section(QLatin1Char(' '), 0, 0);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text.toDouble();
}

// A high water at 13:45 and the table's 13:45 value, one height: the table's window list, its
// export and the daily export give it the same hundredths. They are rounded (2.9568 m is 2.96 m),
// not cut (2.95). The expected figures are the heights rounded by hand.
TEST(HeightTableReport, AHighWaterAtAListedMinuteReadsAsInTheDailyExport) {
    struct Case {
        float height; // display unit
        float unit;
        double shown; // rounded by hand
    };
    const Case cases[] = {
        {2.9568f, 1.0f, 2.96},
        {9.9971f, 0.3048f, 10.00}, // the whole part changes too
        {1.5789f, 1.8288f, 1.58},
        {4.5f, 1.0f, 4.50},
    };
    const double highWater = kJune21of2026 + (13 * 60 + 45) * kMinute;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        HeightTable t;
        t.start = kJune21of2026 + 13 * 60 * kMinute;
        t.hours = 1;
        t.heights.assign(61, 0.0f);
        // Minute 45 of a table that starts at 13:00 is 13:45, the instant of the high water.
        t.heights[45] = c.height;
        const TideEvent event = tableEvent(highWater, true, c.height, 80);

        // The daily export of that day.
        TideEventList day;
        day.insert(0, event);
        DailyTextReportInputs daily;
        daily.language = Language::English;
        daily.portName = QStringLiteral("BREST");
        // Both bounds on the same day, so the daily report covers that single day.
        daily.bounds = {kJune21of2026, kJune21of2026};
        daily.heightUnitFactor = c.unit;
        const QString dailyText = reportText(BuildDailyTideReport(
            daily, day, [](CelestialBody, double) { return std::array<QString, 2>{}; }));
        const QString dailyLine =
            dailyText.section(QStringLiteral(" H.W. : "), 1).section(QLatin1Char('\n'), 0, 0);
        ASSERT_FALSE(dailyLine.isEmpty()) << dailyText.toStdString();
        const double dailyHeight = heightNumber(dailyLine.section(QStringLiteral(" : Coef"), 0, 0));
        EXPECT_DOUBLE_EQ(dailyHeight, c.shown) << dailyLine.toStdString();

        // The table's export with the day's tides: the same high-water line, the same value.
        HeightReportInputs in;
        in.language = Language::English;
        in.portName = QStringLiteral("BREST");
        in.heightUnitFactor = c.unit;
        in.increment = 15;
        in.withExtremes = true;
        const Outcome<ExportPieces> report =
            BuildHeightTableReport(in, t, [&event](double) -> Outcome<std::vector<TideEvent>> {
                return std::vector<TideEvent>{event};
            });
        ASSERT_TRUE(report.ok());
        const QString text = reportText(*report);
        // The table's export writes the high-water line exactly as the daily export does, newline
        // included.
        EXPECT_TRUE(text.contains(QStringLiteral("H.W. : ") + dailyLine + QLatin1Char('\n')))
            << text.toStdString();
        const QString exported =
            text.section(QStringLiteral("\n13 : 45  : "), 1).section(QLatin1Char('\n'), 0, 0);
        ASSERT_FALSE(exported.isEmpty()) << text.toStdString();
        EXPECT_DOUBLE_EQ(heightNumber(exported), c.shown) << exported.toStdString();

        // The window's list.
        const QStringList lines = FillHeightList(t, 15, c.unit, Language::English);
        // Two header lines (the date and a blank), then minutes 0, 15, 30 and 45; minute 60, the
        // table's end, is not listed.
        ASSERT_EQ(lines.size(), 2 + 4);
        ASSERT_TRUE(lines[5].startsWith(QStringLiteral("13 : 45  : ")));
        EXPECT_DOUBLE_EQ(heightNumber(lines[5]), c.shown) << lines[5].toStdString();
    }
}

TEST(HeightTableReport, PiecesWithTheDaysExtremesInFrench) {
    HeightReportInputs in;
    in.language = Language::French;
    // The blanks around the name are dropped in the title piece "BREST\n\n".
    in.portName = QStringLiteral("  BREST ");
    in.displayZone = 1.0f;
    in.increment = 30;
    in.withExtremes = true;
    const HeightTable t = crossingMidnight();
    FakeExtremes extremes;
    std::vector<std::pair<int, int>> progress;
    const Outcome<ExportPieces> report =
        BuildHeightTableReport(in, t, extremes.function(), [&](int written, int total) {
            progress.emplace_back(written, total);
        });
    ASSERT_TRUE(report.ok());

    // Each day gets its heading, then its high and low waters, then its table values. The second
    // heading starts with two more newlines. 0,50 and -0,42 take "mètre" and 4,00 and 3,75 take
    // "mètres".
    const ExportPieces expected = {
        piece("BREST\n\n", PieceSize::Title, true, true),
        piece("Période de calcul :\n", PieceSize::Title, true, false),
        tableBold("Du "),
        tablePlain(dateTimeOf(t.start, Language::French) + QStringLiteral("\n")),
        tableBold("Au "),
        tablePlain(dateTimeOf(t.start + 2.0 / 24.0, Language::French) + QStringLiteral("\n")),
        tableBold("Pas "),
        tablePlain("0 heure et 30 minutes\n\n"),
        piece("\nDIMANCHE, 21 JUIN 2026\n\n", PieceSize::Body, true, true),
        tableBold("P.M. : "),
        tablePlain("06 heures 00 : +  5,10  m : Coef  95\n"),
        tableBold("B.M. : "),
        tablePlain("12 heures 10 : +  1,20  m\n\n"), // a low water shows no coefficient
        tableBold("23 heures 00  : "),
        tablePlain("   4,00 mètres\n"),
        tableBold("23 heures 30  : "),
        tablePlain("   3,75 mètres\n"),
        piece("\n\nLUNDI, 22 JUIN 2026\n\n", PieceSize::Body, true, true),
        tableBold("P.M. : "),
        tablePlain("12 heures 00 : +  5,00  m\n\n"), // no coefficient
        tableBold("00 heures 00  : "),
        tablePlain("   0,50 mètre\n"),
        tableBold("00 heures 30  : "),
        tablePlain("  -0,42 mètre\n"),
    };
    ASSERT_EQ(report->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*report)[i], expected[i]) << i << ": " << (*report)[i].text.toStdString();
    }
    // The extremes are searched once for each calendar day the table covers, in day order: 21 then
    // 22 June.
    EXPECT_EQ(extremes.days, (std::vector<double>{kJune21of2026, kJune21of2026 + 1.0}));
    const std::vector<std::pair<int, int>> bar = {
        {0, 120}, {30, 120}, {60, 120}, {90, 120}, {120, 120}};
    EXPECT_EQ(progress, bar);
}

TEST(HeightTableReport, EnglishWritesThePointAndTheExtremesOnlyWhenAsked) {
    HeightReportInputs in;
    in.language = Language::English;
    in.portName = QStringLiteral("BREST");
    in.displayZone = 1.0f;
    in.increment = 30;
    // Without extremes the search function is never called, so days stays empty, and no "H.W."
    // line is written.
    in.withExtremes = false;
    FakeExtremes extremes;
    const Outcome<ExportPieces> report =
        BuildHeightTableReport(in, crossingMidnight(), extremes.function());
    ASSERT_TRUE(report.ok());
    EXPECT_TRUE(extremes.days.empty());
    const QString text = reportText(*report);
    EXPECT_TRUE(text.startsWith(QStringLiteral("BREST\n\nCalculation period :\nFrom ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIncrement 0 hour and 30 minutes\n\n\nSUNDAY JUNE, "
                                             "21 2026\n\n23 : 00  :    4.00 meters\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nMONDAY JUNE, 22 2026\n\n00 : 00  :    0.50 "
                                             "meter\n00 : 30  :   -0.42 meter\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("H.W.")));

    // A port without harmonic constants has no high and low waters to list.
    in.withExtremes = true;
    in.hasHarmonicData = false;
    ASSERT_TRUE(BuildHeightTableReport(in, crossingMidnight(), extremes.function()).ok());
    EXPECT_TRUE(extremes.days.empty());

    // With harmonic data again the extremes come back between the day heading and the first value.
    // The English texts use the point and the "06 : 00" time form.
    in.hasHarmonicData = true;
    in.language = Language::English;
    const Outcome<ExportPieces> withTides =
        BuildHeightTableReport(in, crossingMidnight(), extremes.function());
    ASSERT_TRUE(withTides.ok());
    EXPECT_TRUE(
        reportText(*withTides)
            .contains(QStringLiteral(
                "\n\nSUNDAY JUNE, 21 2026\n\nH.W. : 06 : 00 : +  5.10  m : Coef  95\nL.W. : "
                "12 : 10 : +  1.20  m\n\n23 : 00  : ")));
}

TEST(HeightTableReport, FailedSearchGivesNoReport) {
    HeightReportInputs in;
    in.withExtremes = true;
    in.increment = 30;
    // Every search fails with ListFull; the report fails with that same code rather than leaving
    // the extremes out.
    const Outcome<ExportPieces> report = BuildHeightTableReport(
        in, crossingMidnight(), [](double) -> Outcome<std::vector<TideEvent>> {
            return Outcome<std::vector<TideEvent>>::failure(ErrorCode::ListFull);
        });
    ASSERT_FALSE(report.ok());
    EXPECT_EQ(report.error(), ErrorCode::ListFull);
}

} // namespace
} // namespace zephrune
