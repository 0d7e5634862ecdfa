// Heights of 100 units or more, as a port of the user's with a high datum in feet gives them: the
// day list and every output that writes a high or low water (the day's text report and picture,
// the sill, water-height and anchoring reports) write every whole digit, from +100 up and from
// -100 down, and the picture is wide enough for the whole line.
#include "calculators/anchoring_report.h"

#include "anchoring_fixture.h"
#include "calculators/clipboard_text_export.h"
#include "calculators/daily_export.h"
#include "calculators/daily_graph_exports.h"
#include "calculators/daily_graph_window.h"
#include "calculators/height_table_export.h"
#include "calculators/sill_report.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/height_table.h"
#include "support/simplified_direct_sum.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zephrune {
namespace {
namespace large_height_texts {

using zephrune::testing::kJune21of2026;

constexpr float kFeet = 0.3048f;

// The height of a list line or report line: the signed number before the unit word.
double heightIn(const QString& line) {
    static const QRegularExpression number(QStringLiteral("([+-]) *([0-9]+[.,][0-9][0-9])  ft"));
    const QRegularExpressionMatch match = number.match(line);
    if (!match.hasMatch()) {
        return std::nan("");
    }
    const double value = match.captured(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return match.captured(1) == QLatin1String("-") ? -value : value;
}

// The node factor of M2 at a Julian day: 1.0004 - 0.0373 cos N + 0.0002 cos 2N, N the longitude
// of the Moon's ascending node (Schureman, Manual of Harmonic Analysis and Prediction of Tides,
// table 14).
double m2NodeFactor(double julianDay) {
    const double n = testing::elementsAt(julianDay).n * testing::kDirectSumDegree;
    return 1.0004 - 0.0373 * std::cos(n) + 0.0002 * std::cos(2.0 * n);
}

// Columns at the right edge of a picture that hold something dark (text cut by the edge).
int darkAtTheRightEdge(const QImage& picture) {
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = picture.width() - 4; x < picture.width(); ++x) {
            dark += picture.pixelColor(x, y).lightness() < 160 ? 1 : 0;
        }
    }
    return dark;
}

// The day of 21 June 2026 at a port whose waters lie 126 to 137 ft above the datum, or 133 to
// 143 ft below it: the list, the text of the period and the picture of the day.
TEST(LargeHeightTexts, TheDayListOfAHighDatumPortInFeetWritesEveryDigit) {
    struct Case {
        const char* what;
        float z0; // metres
        Language language;
        const char* highWater; // the start of each high water's height, as written
        const char* lowWater;
    };
    const Case cases[] = {
        {"40 m above, English", 40.0f, Language::English, "+13", "+12"},
        {"40 m above, French", 40.0f, Language::French, "+13", "+12"},
        {"42 m below, English", -42.0f, Language::English, " -13", " -14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        AppState state;
        ScriptedServices scripted;
        state.paths = DataPaths::under(folder.path());
        state.language = c.language;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        // A port of the user's own database at Brest's place, Z0 `z0` metres and M2 1.5 m with
        // its phase 0 in UTC, shown in feet: its high waters are Z0 + f 1.5 m and its low waters
        // Z0 - f 1.5 m, f the node factor of M2.
        testing::useM2Port(state, {.name = "Bassin Haut",
                                   .database = PortDatabaseId::Own,
                                   .meanLevel = c.z0,
                                   .m2 = 1.5f,
                                   .atBrest = true});
        state.preferences.heightUnitFactor = kFeet;
        state.preferences.dailyPeriodLength = static_cast<std::int16_t>(DailyPeriod::Day);
        state.preferences.dailyGraphExportOptions = {-1, -1, -1, -1};
        state.dailyGraph.dailyGraphDate = kJune21of2026;
        DailyGraphWindow window(state, scripted.services());
        window.askRebuild();
        window.activate();

        const double f = m2NodeFactor(kJune21of2026);
        const double high = (c.z0 + f * 1.5) / kFeet;
        const double low = (c.z0 - f * 1.5) / kFeet;
        QStringList eventLines;
        for (const QString& line : window.listLines()) {
            if (line.contains(QStringLiteral("  ft"))) {
                eventLines << line;
            }
        }
        ASSERT_EQ(eventLines.size(), 4);
        for (const QString& line : eventLines) {
            SCOPED_TRACE(line.toStdString());
            const bool isHigh = line.startsWith(QStringLiteral("P.M. ")) ||
                                line.startsWith(QStringLiteral("H.W. "));
            EXPECT_TRUE(line.contains(QString::fromLatin1(isHigh ? c.highWater : c.lowWater)));
            // Three whole digits, the node factor's height to a tenth of a foot.
            EXPECT_NEAR(heightIn(line), isHigh ? high : low, 0.1);
        }

        DailyGraphExports exports(window, state, scripted.services());
        const QString text = reportText(exports.textReport());
        for (const QString& line : eventLines) {
            // The report writes the list's line after its own marker.
            const QString event = line.section(QStringLiteral(". "), 1).trimmed();
            EXPECT_TRUE(text.contains(event)) << event.toStdString() << "\n" << text.toStdString();
        }
        // The picture's block column holds the whole of each line: nothing dark in its last
        // columns.
        const QImage picture = exports.picture();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(darkAtTheRightEdge(picture), 0) << picture.width();
    }
}

// The longest line of the day's tides, a French high water of 100 units or more with a
// coefficient of 100 or more, in fathoms: the picture's tide block widens to hold it whole.
TEST(LargeHeightTexts, ThePictureHoldsTheWholeLineOfALargeHeight) {
    TideEvent highWater;
    highWater.isHigh = true;
    highWater.time = highWater.correctedTime = kJune21of2026 + (8 * 60 + 6) / 1440.0;
    highWater.height = highWater.correctedHeight = 123.45f;
    highWater.coefficient = 112;
    const QString line = dailyTideListLine(highWater, 1.8288f, Language::French).trimmed();
    ASSERT_EQ(line, QStringLiteral("P.M. 08 heures 06 : +123,45  fath : Coef 112"));
    DailyPictureInputs in;
    in.language = Language::French;
    in.portName = QStringLiteral("Bassin Haut");
    in.dateCaption = QStringLiteral("dimanche, 21 juin 2026");
    in.zoneCaption = QStringLiteral("U.T.C. + 00Heures 00Min");
    in.tideLines = {line};
    const QImage picture = ComposeDailyGraphPicture(in, {});
    EXPECT_GE(picture.width(), 758); // never narrower than the usual block column
    EXPECT_EQ(darkAtTheRightEdge(picture), 0) << picture.width();
}

// The other reports that write a high or low water, each given a high water of 131.23 ft
// (coefficient 95) and a low water of -131.23 ft.
TEST(LargeHeightTexts, EveryReportWritesEveryWholeDigit) {
    const double day = kJune21of2026;
    TideEvent highWater;
    highWater.isHigh = true;
    highWater.time = highWater.correctedTime = day + 0.25;
    highWater.height = highWater.correctedHeight = 131.23f;
    highWater.coefficient = 95;
    TideEvent lowWater;
    lowWater.time = lowWater.correctedTime = day + 0.5;
    lowWater.height = lowWater.correctedHeight = -131.23f;
    const std::vector<TideEvent> extremes = {highWater, lowWater};

    struct Case {
        const char* what;
        std::function<QString(Language)> report;
    };
    const Case cases[] = {
        {"sill",
         [&](Language language) {
             SillReportInputs in;
             in.language = language;
             in.portName = QStringLiteral("Bassin Haut");
             in.heightUnitFactor = kFeet;
             in.withExtremes = true;
             SillDayResult result;
             result.midnight = day;
             in.days = {{result, extremes}};
             return reportText(BuildSillReport(in));
         }},
        {"water heights",
         [&](Language language) {
             HeightReportInputs in;
             in.language = language;
             in.portName = QStringLiteral("Bassin Haut");
             in.heightUnitFactor = kFeet;
             in.increment = 60;
             in.withExtremes = true;
             HeightTable table;
             table.start = day;
             table.hours = 1;
             table.heights.assign(61, 131.0f);
             const Outcome<ExportPieces> pieces = BuildHeightTableReport(
                 in, table, [&](double) { return Outcome<std::vector<TideEvent>>(extremes); }, {});
             return pieces ? reportText(*pieces) : QString();
         }},
        {"anchoring",
         [&](Language language) {
             AnchoringReportInputs in;
             in.language = language;
             in.portName = QStringLiteral("Bassin Haut");
             in.heightUnitFactor = kFeet;
             in.asRichText = false;
             in.options[0] = true; // the tide table
             return reportText(
                 BuildAnchoringReport(in, anchoring_fixture::mondayAground(), [&](double) {
                     return Outcome<std::vector<TideEvent>>(extremes);
                 }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString english = c.report(Language::English);
        EXPECT_TRUE(english.contains(QStringLiteral("06 : 00 : +131.23  ft : Coef  95\n")))
            << english.toStdString();
        EXPECT_TRUE(english.contains(QStringLiteral("12 : 00 :  -131.23  ft\n")))
            << english.toStdString();
        const QString french = c.report(Language::French);
        EXPECT_TRUE(french.contains(QStringLiteral("06 heures 00 : +131,23  ft : Coef  95\n")))
            << french.toStdString();
    }
}

} // namespace large_height_texts
} // namespace
} // namespace zephrune
