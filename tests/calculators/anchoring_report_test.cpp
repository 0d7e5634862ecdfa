#include "calculators/anchoring_report.h"

#include "calculators/anchoring_texts.h"

#include "anchoring_fixture.h"
#include "engine/texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephrune {
namespace {

using namespace anchoring_fixture;

constexpr AnchoringReportOptions kAll = {true, true, true, true, true, true,
                                         true, true, true, true, true, true};

// High and low waters of 21 and 22 June 2026 as a hand-made list (display zone); a day is given
// those from its midnight to the next.
Outcome<std::vector<TideEvent>> handMadeExtremes(double midnight) {
    struct Row {
        bool high;
        int day, hour, minute;
        float height;
        std::int16_t coefficient;
    };
    const Row rows[] = {
        {false, 0, 14, 10, 0.9f, kNoCoefficient}, {true, 0, 20, 30, 5.1f, 95},
        {false, 1, 2, 40, 0.8f, kNoCoefficient},  {true, 1, 8, 55, 5.2f, 97},
        {false, 1, 15, 5, 0.7f, kNoCoefficient},  {true, 1, 21, 15, 5.0f, kNoCoefficient},
        {false, 2, 3, 25, 0.9f, kNoCoefficient},
    };
    std::vector<TideEvent> list;
    for (const Row& row : rows) {
        TideEvent e;
        e.isHigh = row.high;
        e.time = e.correctedTime = at(row.day, row.hour, row.minute);
        e.height = e.correctedHeight = row.height;
        e.coefficient = row.coefficient;
        if (e.correctedTime >= midnight && e.correctedTime <= midnight + 1.0) {
            list.push_back(e);
        }
    }
    return list;
}

AnchoringReportInputs brest(Language language, bool rich, const AnchoringReportOptions& options) {
    AnchoringReportInputs in;
    in.language = language;
    in.portName = QStringLiteral("BREST");
    in.displayZone = 1.0f;
    in.heightUnitFactor = 1.0f;
    in.asRichText = rich;
    in.options = options;
    return in;
}

// The whole report with every option, in English: future tense for extremes after the start, the
// calendar with its tide table and the midnight event opening the new day.
TEST(AnchoringReport, GoldenEnglishWithEveryOption) {
    const ExportPieces pieces = BuildAnchoringReport(brest(Language::English, true, kAll),
                                                     mondayAground(), handMadeExtremes);
    const QString expected =
        QStringLiteral("BREST\n\n"
                       "Calculation Period :\n"
                       "From Sunday June, 21 2026  18 : 00 : 00   UTC + 1 : 00\n"
                       "To Monday June, 22 2026  18 : 00 : 00   UTC + 1 : 00\n"
                       "\nInitial Conditions :\n"
                       "Depth : 4.00 m\n"
                       "Charted Depth : 1.00 m\n"
                       "Draft : 1.80 m\n"
                       "Minimum Underwater Clearance : 1.00 m\n\n"
                       "Minimum Initial Depth : \n"
                       "To avoid any risk of smelling the ground : 5.60 m\n"
                       "To avoid any risk of grounding : 4.60 m\n"
                       "To avoid any risk of being high and dry : 2.80 m\n"
                       "\n"
                       "Summary of calculations : \n"
                       "Minimum depth throughout the calculation period : \n"
                       "On Monday June, 22 2026 08 : 00, The true depth will be 1.20 m\n"
                       "Maximum depth throughout the calculation period : \n"
                       "On Monday June, 22 2026 03 : 00, The true depth will be 5.50 m\n"
                       "Risk of smelling the ground : \n"
                       "Risk of smelling the ground from Sunday June, 21 2026 22 : 10.\n"
                       "Grounding : \n"
                       "The ship will be aground on Monday June, 22 2026 07 : 00.\n"
                       "High and dry : \n"
                       "The ground is awash throughout the calculation period.\n"
                       "\n"
                       "Sunday June, 21 2026\n\n"
                       "L.W. : 14 : 10 : +  0.90  m\n"
                       "H.W. : 20 : 30 : +  5.10  m : Coef  95\n"
                       "\n"
                       "The ship is always afloat\n"
                       "The ground is always awash\n"
                       "\n"
                       "Risk of smelling the ground from 22 : 10\n"
                       "\n"
                       "Monday June, 22 2026\n\n"
                       "L.W. : 02 : 40 : +  0.80  m\n"
                       "H.W. : 08 : 55 : +  5.20  m : Coef  97\n"
                       "L.W. : 15 : 05 : +  0.70  m\n"
                       "H.W. : 21 : 15 : +  5.00  m\n"
                       "\n"
                       "The ground is always awash\n"
                       "\n"
                       "Sufficient water clearance from 00 : 00\n"
                       "Risk of smelling the ground from 05 : 30\n"
                       "Grounding at 07 : 00\n"
                       "The ship is afloat from 09 : 15\n"
                       "Sufficient water clearance from 11 : 00\n"
                       "\n");
    EXPECT_EQ(reportText(pieces), expected);

    // Formats: the port name in the title size, bold and underlined; labels bold, values plain;
    // day headings bold and underlined in the body size.
    ASSERT_GT(pieces.size(), 10u);
    EXPECT_EQ(pieces[0], (ExportPiece{QStringLiteral("BREST\n\n"), PieceSize::Title, true, true}));
    EXPECT_EQ(pieces[7], (ExportPiece{QStringLiteral("Depth : "), PieceSize::Body, true, false}));
    EXPECT_EQ(pieces[8], (ExportPiece{QStringLiteral("4.00 m\n"), PieceSize::Body, false, false}));
    const auto heading = std::find_if(pieces.begin(), pieces.end(), [](const ExportPiece& p) {
        return p.text == QStringLiteral("Sunday June, 21 2026\n\n");
    });
    ASSERT_NE(heading, pieces.end());
    EXPECT_TRUE(heading->bold);
    EXPECT_TRUE(heading->underline);
}

// In French, as plain text: the extreme at the start in the present tense, the other in the
// future; a drying height signed; whole-period sentences when a kind never changes; the point as
// the decimal separator of every length.
TEST(AnchoringReport, GoldenFrenchPresentTensePlainText) {
    AnchoringResult result = mondayAground();
    result.levels.chartedDepth = -0.4f;
    result.startTideHeight = 4.4f;
    result.initialDepth = 4.0f;
    result.startStates = AnchoringStartStates(result.startTideHeight, result.levels);
    result.minDepth = 4.0f;
    result.minDepthTime = result.start;
    result.leastInitialDepths =
        ComputeAnchoringLevels(result.initialDepth, result.minDepth, result.levels);
    result.events.clear();
    AnchoringReportOptions options = kAll;
    options[0] = options[1] = options[2] = options[3] = false;
    const ExportPieces pieces =
        BuildAnchoringReport(brest(Language::French, false, options), result, handMadeExtremes);
    const QString expected = QStringLiteral(
        "BREST\n\n"
        "Période de calcul :\n"
        "Du dimanche, 21 juin 2026  18heures 00min 00sec   UTC + 1 H 00\n"
        "Au lundi, 22 juin 2026  18heures 00min 00sec   UTC + 1 H 00\n"
        "\nConditions initiales :\n"
        "Profondeur : 4.00 m\n"
        "Sonde : -0.40 m\n"
        "Tirant d'eau : 1.80 m\n"
        "Pied de pilote : 1.00 m\n\n"
        "Profondeur initiale minimale : \n"
        "Pour ne pas talonner : 2.80 m\n"
        "Pour ne pas échouer : 1.80 m\n"
        "Pour ne pas assécher : 0.00 m\n"
        "\n"
        "Synthèse des calculs : \n"
        "Profondeur minimale pour la période de calcul : \n"
        "Le dimanche, 21 juin 2026 à 18 heures 00, la profondeur vraie est de 4.00 m\n"
        "Profondeur maximale pour la période de calcul : \n"
        "Le lundi, 22 juin 2026 à 03 heures 00, la profondeur vraie sera de 5.50 m\n"
        "Risque de talonnage : \n"
        "Aucun risque de talonnage durant toute la période de calcul.\n"
        "Echouage : \n"
        "Le navire sera à flot durant toute la période de calcul.\n"
        "Assèchement des fonds : \n"
        "Les fonds seront recouverts durant toute la période de calcul.\n"
        "\n");
    EXPECT_EQ(reportText(pieces), expected);

    // In rich text the drying height is underlined, as charts show it, and keeps its sign: the
    // plain text put on the clipboard beside the rich text has no underline, and "0.40 m" there
    // would read as a charted depth.
    const ExportPieces rich =
        BuildAnchoringReport(brest(Language::French, true, options), result, handMadeExtremes);
    EXPECT_EQ(rich[10], (ExportPiece{QStringLiteral("-0.40 m\n"), PieceSize::Body, false, true}));
}

// The depth at the start: a ground dry then (the tide at or below the drying height) is told as
// the summary tells it at the start, "ground dries" and the height it dries by, in both languages,
// both clipboard formats, every unit, with or without tidal constants; the summary's least depth
// at the start says the same. A depth above 0 is written bare. No line writes a dry ground as
// water.
TEST(AnchoringReport, ADryStartIsToldAsDry) {
    struct Case {
        float chartedDepth;    // metres
        float startTideHeight; // metres
        float unit;
        Language language;
        bool rich;
        bool harmonic;
        const char* depthLine;
    };
    const Case cases[] = {
        // Brest, Monday 14 Dec 2026 14:00: the tide 1.97 m over a drying height of 2.50 m or 9.75
        // m.
        {-2.5f, 1.97f, 1.0f, Language::English, false, true, "Depth : ground dries 0.53 m\n"},
        {-2.5f, 1.97f, 1.0f, Language::English, true, true, "Depth : ground dries 0.53 m\n"},
        {-2.5f, 1.97f, 1.0f, Language::French, false, true,
         "Profondeur : les fonds découvrent de 0.53 m\n"},
        {-2.5f, 1.97f, 1.0f, Language::French, true, false,
         "Profondeur : les fonds découvrent de 0.53 m\n"},
        {-9.75f, 1.97f, 1.0f, Language::English, true, true, "Depth : ground dries 7.78 m\n"},
        {-9.75f, 1.97f, 1.0f, Language::French, true, true,
         "Profondeur : les fonds découvrent de 7.78 m\n"},
        {-9.75f, 1.97f, 0.3048f, Language::English, false, true, "Depth : ground dries 25.52 ft\n"},
        {-9.75f, 1.97f, 1.8288f, Language::French, false, false,
         "Profondeur : les fonds découvrent de 4.25 fath\n"},
        // Exactly awash: dry, as the standing texts and the summary hold it.
        {-2.0f, 2.0f, 1.0f, Language::English, true, true, "Depth : ground dries 0.00 m\n"},
        // Water over the ground: the depth alone.
        {-2.5f, 2.6f, 1.0f, Language::English, true, true, "Depth : 0.10 m\n"},
        {1.0f, 3.0f, 1.0f, Language::French, false, true, "Profondeur : 4.00 m\n"},
        {1.0f, 3.0f, 0.3048f, Language::English, true, false, "Depth : 13.12 ft\n"},
    };
    for (const Case& c : cases) {
        AnchoringResult result = mondayAground();
        result.levels = {c.chartedDepth, 1.5f, 0.5f};
        result.startTideHeight = c.startTideHeight;
        result.initialDepth = c.startTideHeight + c.chartedDepth;
        result.startStates = AnchoringStartStates(result.startTideHeight, result.levels);
        result.minDepth = result.initialDepth;
        result.minDepthTime = result.start;
        result.leastInitialDepths =
            ComputeAnchoringLevels(result.initialDepth, result.minDepth, result.levels);
        AnchoringReportInputs in = brest(c.language, c.rich, kAll);
        in.heightUnitFactor = c.unit;
        in.hasHarmonicData = c.harmonic;
        const QString text = reportText(BuildAnchoringReport(in, result, handMadeExtremes));
        const QString depthLine = QString::fromUtf8(c.depthLine);
        const QString where = QStringLiteral("%1 m + %2 m in %3 (%4, %5)")
                                  .arg(c.startTideHeight)
                                  .arg(c.chartedDepth)
                                  .arg(c.unit)
                                  .arg(c.language == Language::French ? "fr" : "en")
                                  .arg(c.rich ? "rich" : "plain");
        EXPECT_TRUE(text.contains(QStringLiteral("Initial Conditions :\n") + depthLine) ||
                    text.contains(QStringLiteral("Conditions initiales :\n") + depthLine))
            << where.toStdString() << "\n"
            << text.toStdString();
        if (!c.harmonic) {
            continue;
        }
        // The least depth of the summary is the depth at the start: told alike.
        const bool dry = result.initialDepth <= 0.0f;
        const QString dries = c.language == Language::French
                                  ? QStringLiteral("les fonds découvrent de ")
                                  : QStringLiteral("ground dries ");
        const QString shown = anchoringReportLength(result.initialDepth, c.unit);
        EXPECT_EQ(text.contains(QStringLiteral(", ") + dries + shown + QLatin1Char('\n')), dry)
            << where.toStdString() << "\n"
            << text.toStdString();
        EXPECT_EQ(depthLine.contains(dries), dry) << where.toStdString();
    }
}

// N(v): hundredths rounded half to even, the point in both languages, no sign.
TEST(AnchoringReport, LengthFormat) {
    struct Case {
        float metres;
        float unit;
        const char* text;
    };
    const Case cases[] = {
        {1.8f, 1.0f, "1.80 m"},          {0.05f, 1.0f, "0.05 m"}, {-0.4f, 1.0f, "0.40 m"},
        {1.8f, 0.3048f, "5.91 ft"},      {2.5f, 1.0f, "2.50 m"},  {12.5f, 1.0f, "12.50 m"},
        {1.8288f, 1.8288f, "1.00 fath"}, {0.0f, 1.0f, "0.00 m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(anchoringReportLength(c.metres, c.unit), QString::fromUtf8(c.text)) << c.metres;
    }
}

// A length of the report is rounded as every height text of the program rounds a height
// (ShownHeightHundredths): the exact value held, times 100, half to even, so 0.015 m (held as
// 0.0149999997) reads 0.01 m, 0.025 m (0.0250000004) 0.03 m, 0.045 m (0.0450000018) 0.05 m,
// 0.055 m (0.0549999997) 0.05 m and 0.165 m (0.165000007) 0.17 m, as a tide height held so reads
// on the month page and in the lists. The same depth reads alike here and in every height text,
// in each unit.
TEST(AnchoringReport, LengthsRoundAsEveryHeightText) {
    struct Case {
        float metres;
        float unit;
        const char* text;
    };
    const Case cases[] = {
        {0.015f, 1.0f, "0.01 m"}, {0.025f, 1.0f, "0.03 m"},  {0.045f, 1.0f, "0.05 m"},
        {0.055f, 1.0f, "0.05 m"}, {-0.165f, 1.0f, "0.17 m"}, {0.125f, 1.0f, "0.12 m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(anchoringReportLength(c.metres, c.unit), QString::fromLatin1(c.text)) << c.metres;
    }
    for (const float unit : {1.0f, 0.3048f, 1.8288f}) {
        const QString unitText =
            QString::fromStdString(FormatHeightText(0.0f, unit, Language::English))
                .section(QLatin1Char(' '), -1);
        // Every millimetre from -10 m to 30 m, where the height texts write all their digits.
        for (int mm = -10000; mm <= 30000; ++mm) {
            const float metres = static_cast<float>(mm) / 1000.0f;
            QString height =
                QString::fromStdString(FormatHeightText(metres / unit, unit, Language::English));
            height.remove(QLatin1Char(' ')).remove(QLatin1Char('+')).remove(QLatin1Char('-'));
            height.chop(unitText.size());
            ASSERT_EQ(anchoringReportLength(metres, unit), height + QLatin1Char(' ') + unitText)
                << mm << " mm";
        }
    }
}

// The greatest and least depths of the results frame read as the report writes them: rounded to
// the hundredth of the unit, not cut (1.58 fathoms, not 1.57). The
// expected texts are the depths divided by hand and rounded.
TEST(AnchoringReport, TheResultsFrameShowsTheDepthsOfTheReport) {
    struct Case {
        float metres;
        float unit;
        const char* text;
    };
    const Case cases[] = {
        {2.8874f, 1.8288f, "1.58 fath"},                             // 1.57884 fathoms
        {2.468f, 1.0f, "2.47 m"},        {0.6f, 0.3048f, "1.97 ft"}, // 1.96850 feet
        {-0.357f, 1.0f, "0.36 m"},                                   // a drying height
        {5.5f, 1.0f, "5.50 m"}, // a whole hundredth stays as it is
    };
    AnchoringReportOptions extremesOnly{};
    extremesOnly[7] = true; // least depth of the period
    extremesOnly[8] = true; // greatest depth
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AnchoringResult result = mondayAground();
        result.maxDepth = c.metres;
        result.minDepth = c.metres;
        const QString expected = QString::fromUtf8(c.text);
        const AnchoringResultTexts frame = anchoringResultTexts(result, c.unit, Language::English);
        EXPECT_EQ(frame.maximum.second, expected);
        EXPECT_EQ(frame.minimum.second, expected);

        AnchoringReportInputs in = brest(Language::English, false, extremesOnly);
        in.heightUnitFactor = c.unit;
        const QString report = reportText(BuildAnchoringReport(in, result, handMadeExtremes));
        EXPECT_EQ(report.count(QLatin1Char(' ') + expected + QLatin1Char('\n')), 2)
            << report.toStdString();
    }
}

// A day without a clearance event after the clearance was lost keeps the risk: the list and the
// report's calendar say "Permanent risk of smelling the ground" on it, not that the clearance is
// sufficient, and the day after the clearance is regained says it is.
TEST(AnchoringReport, ADayAfterTheClearanceIsLostStandsAtRisk) {
    AnchoringResult result = mondayAground();
    result.days = 3;
    result.end = result.start + 2.0;
    using C = AnchoringEventCode;
    result.events = {{at(0, 22, 10), C::ClearanceLost}, {at(2, 3, 0), C::ClearanceRegained}};
    const QStringList list = anchoringEventList(result, Language::English);
    const QStringList expected = {
        "SUNDAY JUNE, 21 2026",
        "The ship is always afloat",
        "The ground is always awash",
        "",
        "Risk of smelling the ground from.....22 : 10",
        "",
        "MONDAY JUNE, 22 2026",
        "Permanent risk of smelling the ground",
        "The ship is always afloat",
        "The ground is always awash",
        "",
        "TUESDAY JUNE, 23 2026",
        "The ship is always afloat",
        "The ground is always awash",
        "",
        "Sufficient water clearance from .....03 : 00",
        "",
        "WEDNESDAY JUNE, 24 2026",
        "Sufficient water clearance",
        "The ship is always afloat",
        "The ground is always awash",
    };
    EXPECT_EQ(list, expected);

    AnchoringReportOptions calendarOnly{};
    calendarOnly[1] = calendarOnly[2] = calendarOnly[3] = true;
    const QString report = reportText(BuildAnchoringReport(
        brest(Language::French, false, calendarOnly), result, handMadeExtremes));
    const qsizetype monday = report.indexOf(QStringLiteral("lundi, 22 juin"));
    const qsizetype tuesday = report.indexOf(QStringLiteral("mardi, 23 juin"));
    const qsizetype wednesday = report.indexOf(QStringLiteral("mercredi, 24 juin"), tuesday);
    ASSERT_TRUE(monday > 0 && tuesday > monday && wednesday > tuesday) << report.toStdString();
    const QString mondayText = report.mid(monday, tuesday - monday);
    EXPECT_TRUE(mondayText.contains(QStringLiteral("Risque de talonnage permanent")))
        << report.toStdString();
    EXPECT_FALSE(mondayText.contains(QStringLiteral("Pas de risque de talonnage")))
        << report.toStdString();
    EXPECT_TRUE(report.mid(wednesday).contains(QStringLiteral("Pas de risque de talonnage")))
        << report.toStdString();
}

// A port without harmonic constants: the header and the three standing texts, whatever the
// options.
TEST(AnchoringReport, PortWithoutConstants) {
    AnchoringReportInputs in = brest(Language::English, true, kAll);
    in.hasHarmonicData = false;
    AnchoringResult still = mondayAground();
    still.events.clear();
    const QString text = reportText(BuildAnchoringReport(in, still, handMadeExtremes));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Minimum Underwater Clearance : 1.00 m\n\n"
                                             "Sufficient water clearance\n"
                                             "The ship is always afloat\n"
                                             "The ground is always awash\n")))
        << text.toStdString();
}

// From 6 days on: month headings on the first day and each first of a month, and the progress
// panel; an unticked kind writes no line but its events still change later standing texts.
TEST(AnchoringReport, LongPeriodCalendar) {
    AnchoringResult result = mondayAground();
    result.days = 12;
    result.start = at(0, 0, 0) + 20 * kMinute * 60; // 21 June 20:00
    result.end = result.start + 11;
    result.events = {{at(1, 7, 0), AnchoringEventCode::Grounding}};
    AnchoringReportOptions options{};
    options[1] = options[3] = true; // clearance and covered, not afloat
    std::vector<double> done;
    const ExportPieces pieces =
        BuildAnchoringReport(brest(Language::French, true, options), result, handMadeExtremes,
                             [&done](double share) { done.push_back(share); });
    const QString text = reportText(pieces);
    EXPECT_TRUE(text.contains(QStringLiteral("Juin 2026\n\ndimanche, 21 juin 2026\n\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Juillet 2026\n\nmercredi, 1 juillet 2026\n\n")));
    EXPECT_EQ(text.count(QStringLiteral("2026\n\n")), 13 + 2); // 13 days, 2 month headings
    // Monday: the grounding is not listed, yet its empty line is there.
    EXPECT_TRUE(text.contains(QStringLiteral("lundi, 22 juin 2026\n\nPas de risque de talonnage\n"
                                             "Fonds toujours recouverts\n\n\nmardi")));
    ASSERT_EQ(done.size(), 13u);
    EXPECT_DOUBLE_EQ(done.back(), 1.0);

    EXPECT_TRUE(anchoringReportShowsProgress(6, options));
    EXPECT_FALSE(anchoringReportShowsProgress(5, options));
    AnchoringReportOptions noCalendar = kAll;
    noCalendar[0] = noCalendar[1] = noCalendar[2] = noCalendar[3] = false;
    EXPECT_FALSE(anchoringReportShowsProgress(365, noCalendar));
}

} // namespace
} // namespace zephrune
