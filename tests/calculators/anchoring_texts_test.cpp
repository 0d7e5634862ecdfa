#include "calculators/anchoring_texts.h"

#include "anchoring_fixture.h"
#include "calculators/anchoring_report.h"
#include "engine/height_list.h"
#include "platform/message_service.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using namespace anchoring_fixture;

constexpr float kMetres = 1.0f;
constexpr float kFeet = 0.3048f;
constexpr float kFathoms = 1.8288f;

// The lists in the three units: counts, first and last items, and the value of item 0.
TEST(AnchoringLists, ItemsAndCountsInTheThreeUnits) {
    struct Case {
        AnchoringList list;
        float unit;
        int count;
        const char* first;
        const char* last;
        float firstValue; // metres
    };
    const Case cases[] = {
        {AnchoringList::ChartedDepth, kMetres, 2201, " -  10.00  m", "+100.00  m", -10.0f},
        {AnchoringList::ChartedDepth, kFeet, 7221, " -  33.00  ft", "+328.00  ft", -33 * kFeet},
        {AnchoringList::ChartedDepth, kFathoms, 1201, " -    6.00  fath", "+  54.00  fath",
         -6 * kFathoms},
        {AnchoringList::DraftOrClearance, kMetres, 201, "      0.00  m", "    10.00  m", 0.0f},
        {AnchoringList::DraftOrClearance, kFeet, 657, "      0.00  ft", "    32.80  ft", 0.0f},
        {AnchoringList::DraftOrClearance, kFathoms, 110, "      0.00  fath", "      5.45  fath",
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const QStringList items = anchoringListItems(c.list, c.unit);
        ASSERT_EQ(items.size(), c.count);
        EXPECT_EQ(items.front(), QString::fromUtf8(c.first));
        EXPECT_EQ(items.back(), QString::fromUtf8(c.last));
        EXPECT_FLOAT_EQ(anchoringItemValue(c.list, 0, c.unit), c.firstValue);
    }
    // Items inside the lists, as the user reads them.
    const QStringList charted = anchoringListItems(AnchoringList::ChartedDepth, kMetres);
    EXPECT_EQ(charted[200], QStringLiteral("+    0.00  m"));
    EXPECT_EQ(charted[201], QStringLiteral("+    0.05  m"));
    EXPECT_EQ(charted[1100], QStringLiteral("+  45.00  m"));
    EXPECT_EQ(charted[199], QStringLiteral(" -    0.05  m"));

    // Initial depth: 0 .. 100/u + the tide's upper bound + 1, rounded; feet are one digit wider.
    const float top = initialDepthListTop(kMetres, 6.0f);
    EXPECT_FLOAT_EQ(top, 107.0f);
    const QStringList initial = anchoringListItems(AnchoringList::InitialDepth, kMetres, top);
    EXPECT_EQ(initial.size(), 2141);
    EXPECT_EQ(initial[1], QStringLiteral("+    0.05  m"));
    EXPECT_EQ(initial.back(), QStringLiteral("+107.00  m"));
    const QStringList initialFeet =
        anchoringListItems(AnchoringList::InitialDepth, kFeet, initialDepthListTop(kFeet, 20.0f));
    EXPECT_EQ(initialFeet.front(), QStringLiteral("+      0.00  ft"));
    EXPECT_EQ(initialFeet[6700], QStringLiteral("+  335.00  ft"));
}

// Choosing an item and finding the item of a value agree, as the lists place a value on their
// grid; a dry place shows initial depth 0; a draft beyond the list shows its last item.
TEST(AnchoringLists, ItemOfAValue) {
    const auto itemOf = [](AnchoringList list, float metres, float unit, float top = 0.0f) {
        return PlaceHeightInList(anchoringListGrid(list, unit, top), metres, unit).item;
    };
    for (float unit : {kMetres, kFeet, kFathoms}) {
        for (int index : {0, 1, 17, 200, 1000}) {
            const float value = anchoringItemValue(AnchoringList::ChartedDepth, index, unit);
            EXPECT_EQ(itemOf(AnchoringList::ChartedDepth, value, unit), index);
        }
    }
    EXPECT_EQ(itemOf(AnchoringList::InitialDepth, -2.0f, kMetres, 107.0f), 0);
    EXPECT_EQ(itemOf(AnchoringList::InitialDepth, 4.0f, kMetres, 107.0f), 80);
    EXPECT_EQ(itemOf(AnchoringList::DraftOrClearance, 1.8f, kMetres), 36);
    EXPECT_EQ(itemOf(AnchoringList::DraftOrClearance, 1.8f, kFeet), 118); // 5.90
    EXPECT_EQ(itemOf(AnchoringList::DraftOrClearance, 40.0f, kMetres), 200);
}

// A charted depth beyond the list is brought to its nearest end, with a message naming both ends
// and the unit.
TEST(AnchoringLists, ChartedDepthClampAndItsMessage) {
    struct Case {
        float metres;
        float unit;
        float expected;
        bool clamped;
    };
    const Case cases[] = {
        {120.0f, kMetres, 100.0f, true},
        {-11.5f, kMetres, -10.0f, true},
        // Within the list of another unit (-6 fathoms is -10.97 m; 328 ft 99.97 m): kept, so that
        // a change of unit never moves a depth chosen there.
        {-10.5f, kMetres, -10.5f, false},
        {100.0f, kFathoms, 100.0f, false},
        {-6 * kFathoms, kFeet, -6 * kFathoms, false},
        {std::nanf(""), kMetres, -10.0f, true},
        {100.0f, kMetres, 100.0f, false},
        {-10.0f, kMetres, -10.0f, false},
        {45.0f, kMetres, 45.0f, false},
        {120.0f, kFeet, 328 * kFeet, true},
        {-12.0f, kFathoms, -6 * kFathoms, true},
    };
    for (const Case& c : cases) {
        const ChartedDepthCheck check = checkChartedDepth(c.metres, c.unit);
        EXPECT_FLOAT_EQ(check.metres, c.expected) << c.metres;
        EXPECT_EQ(check.clamped, c.clamped) << c.metres;
    }
    EXPECT_EQ(chartedDepthRangeMessage(kMetres, Language::French),
              QStringLiteral("Ce logiciel ne peut calculer l'évolution de la profondeur que pour "
                             "des sondes comprises entre -  10.00 et +100.00 mètres.\n\nLa "
                             "profondeur sera donc arbitrairement fixée pour satisfaire cette "
                             "condition."));
    EXPECT_EQ(chartedDepthRangeMessage(kFathoms, Language::English),
              QStringLiteral("This software can predict the true depth only when the charted "
                             "depth is between -    6.00 and +  54.00 fathoms.\n\nThe depth "
                             "will be arbitrarily set to meet this requirement."));
}

// The current depth of the title (and of the cross-hair) is rounded half to even to the hundredth,
// as the result labels and the report write a depth, never cut: 3.457 m reads 3.46 m. Below 0 it
// A value between two items reads as the report writes it, rounded half to even to the hundredth
// (anchoringReportLength), with the sign and the layout of the list; an item's value reads as the
// item, in every list and unit.
TEST(AnchoringLists, AValueReadsAsItsItemOrAsTheReportWritesIt) {
    for (const AnchoringList list : {AnchoringList::ChartedDepth, AnchoringList::InitialDepth,
                                     AnchoringList::DraftOrClearance}) {
        for (const float unit : {kMetres, kFeet, kFathoms}) {
            const QStringList items = anchoringListItems(list, unit, 20.0f);
            for (int i = 0; i < static_cast<int>(items.size()); ++i) {
                ASSERT_EQ(anchoringValueText(list, anchoringItemValue(list, i, unit, 20.0f), unit),
                          items[i])
                    << items[i].toStdString();
            }
        }
    }
    struct Case {
        AnchoringList list;
        float metres;
        float unit;
        const char* text;
    };
    const Case cases[] = {
        {AnchoringList::ChartedDepth, 5.3433f, kMetres, "+    5.34  m"},
        {AnchoringList::ChartedDepth, -0.4567f, kMetres, " -    0.46  m"},
        {AnchoringList::ChartedDepth, 2.125f, kMetres, "+    2.12  m"},   // half to even
        {AnchoringList::ChartedDepth, 1.8288f, kMetres, "+    1.83  m"},  // 6 ft
        {AnchoringList::ChartedDepth, 14.0f, kFeet, "+  45.93  ft"},      // 45.9318 ft
        {AnchoringList::InitialDepth, 4.5f, kFeet, "+    14.76  ft"},     // 14.7638 ft
        {AnchoringList::InitialDepth, 4.5f, kFathoms, "+    2.46  fath"}, // 2.46063 fathoms
    };
    for (const Case& c : cases) {
        EXPECT_EQ(anchoringValueText(c.list, c.metres, c.unit), QString::fromLatin1(c.text));
        // The digits the report and the graph title write.
        EXPECT_TRUE(QString::fromLatin1(c.text).endsWith(
            anchoringReportLength(c.metres, c.unit)
                .replace(QLatin1Char(' '), QStringLiteral("  "))))
            << c.text;
    }
}

// A charted depth is shown in every unit and never moved to an item: one that an item of the unit
// shows (by the hundredths every height text writes) selects that item, any other takes a line of
// its own in its place, written as the report writes it. Rows counted in the list with that line.
TEST(AnchoringLists, AChartedDepthOfAListIsShownInEveryUnitAsItIs) {
    const auto item = [](long hundredths, float unit) {
        const AnchoringListRange range = anchoringListRange(AnchoringList::ChartedDepth, unit);
        return anchoringItemValue(AnchoringList::ChartedDepth,
                                  static_cast<int>((hundredths - range.first) / 5), unit);
    };
    struct Case {
        const char* what;
        float metres;
        float unit;
        bool between;
        int row;
        const char* text;
    };
    const Case cases[] = {
        // -10 m is item 0 in metres; -33 ft item 0 in feet, -6 fathoms item 0 in fathoms.
        {"6 ft in metres", item(600, kFeet), kMetres, true, 237, "+    1.83  m"},
        {"6 ft in feet", item(600, kFeet), kFeet, false, 780, "+    6.00  ft"},
        {"2.35 m in feet", item(235, kMetres), kFeet, true, 815, "+    7.71  ft"},
        {"1.1 fath in metres", item(110, kFathoms), kMetres, true, 241, "+    2.01  m"},
        {"-0.4 m in fathoms", item(-40, kMetres), kFathoms, true, 116, " -    0.22  fath"},
        {"0 m in feet", 0.0f, kFeet, false, 660, "+    0.00  ft"},
        {"328 ft in metres", item(32800, kFeet), kMetres, true, 2200, "+  99.97  m"},
        {"a reading in metres", 5.3433f, kMetres, true, 307, "+    5.34  m"},
        {"a reading on an item", 5.3501f, kMetres, false, 307, "+    5.35  m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HeightListPlace place = PlaceHeightInList(
            anchoringListGrid(AnchoringList::ChartedDepth, c.unit), c.metres, c.unit);
        EXPECT_EQ(place.between, c.between);
        EXPECT_EQ(place.row, c.row);
        EXPECT_EQ(anchoringValueText(AnchoringList::ChartedDepth, c.metres, c.unit),
                  QString::fromLatin1(c.text));
        if (!c.between) {
            EXPECT_EQ(anchoringListItems(AnchoringList::ChartedDepth, c.unit)[place.item],
                      QString::fromLatin1(c.text));
        }
    }
}

// reads 0.
TEST(AnchoringTitle, TheCurrentDepthIsRoundedAsTheReportWritesIt) {
    struct Case {
        float tide;
        float charted;
        float unit;
        const char* text;
    };
    const Case cases[] = {
        {2.457f, 1.0f, kMetres, "3.46 m"},     // 3.457 m
        {0.5f, -1.0f, kMetres, "0.00 m"},      // below the ground
        {3.0f, 0.0f, kFeet, "9.84 ft"},        // 9.8425 ft
        {1.2f, 0.629f, kFeet, "6.00 ft"},      // 1.829 m, 6.00066 ft
        {1.0f, 0.9f, kFeet, "6.23 ft"},        // 1.9 m, 6.23360 ft
        {2.5f, 0.4f, kFathoms, "1.59 fath"},   // 2.9 m, 1.58574 fathoms
        {0.0f, 2.8874f, kFathoms, "1.58 fath"} // 1.57884 fathoms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(anchoringDepthText(c.tide, c.charted, c.unit), QString::fromLatin1(c.text));
    }
}

// The title itself, minimised or not; the duration.
TEST(AnchoringTitle, DepthTexts) {
    EXPECT_EQ(anchoringDepthTitle(QStringLiteral("3.45 m"), true, Language::French),
              QStringLiteral(" 3.45 m"));
    EXPECT_EQ(anchoringDepthTitle(QStringLiteral("3.45 m"), false, Language::English),
              programWindowTitle(QStringLiteral("Anchoring and Beaching. Current depth : 3.45 m")));
    EXPECT_EQ(anchoringDurationText(1, Language::French), QStringLiteral("1 jour"));
    EXPECT_EQ(anchoringDurationText(366, Language::English), QStringLiteral("366 days"));
    EXPECT_EQ(hundredthsColumnText(1250), QStringLiteral("  12.50"));
}

// The day-by-day list: a start at 18:00 for one day covers two calendar days; an event at
// exactly midnight opens the new day at "00 : 00", as the month page lists it; a day where only
// some kinds change lists the standing texts of the others and an empty line before its events.
TEST(AnchoringEventListTest, DaysAndTheMidnightRule) {
    const QStringList english = anchoringEventList(mondayAground(), Language::English);
    const QStringList expected = {
        "SUNDAY JUNE, 21 2026",
        "The ship is always afloat",
        "The ground is always awash",
        "",
        "Risk of smelling the ground from.....22 : 10",
        "",
        "MONDAY JUNE, 22 2026",
        "The ground is always awash",
        "",
        "Sufficient water clearance from .....00 : 00",
        "Risk of smelling the ground from.....05 : 30",
        "Grounding at ..................................07 : 00",
        "The ship is afloat at........................09 : 15",
        "Sufficient water clearance from .....11 : 00",
    };
    EXPECT_EQ(english, expected);

    // A port without harmonic constants: every day shows its heading and the three standing
    // texts of the start.
    AnchoringResult still = mondayAground();
    still.events.clear();
    still.startStates = AnchoringStartStates(0.5f, still.levels); // depth 1.5 m: aground
    const QStringList french = anchoringEventList(still, Language::French);
    const QStringList stillExpected = {
        "DIMANCHE, 21 JUIN 2026",
        "Risque de talonnage permanent",
        "Navire toujours échoué",
        "Fonds toujours recouverts",
        "",
        "LUNDI, 22 JUIN 2026",
        "Risque de talonnage permanent",
        "Navire toujours échoué",
        "Fonds toujours recouverts",
    };
    EXPECT_EQ(french, stillExpected);
}

// The result lines: extremes in the future tense, or the present at the start; the least initial
// depths in their column; the first change of each kind or its whole-period sentence.
TEST(AnchoringResults, LinesOfTheResultsFrame) {
    AnchoringResult result = mondayAground();
    const AnchoringResultTexts en = anchoringResultTexts(result, kMetres, Language::English);
    EXPECT_EQ(en.maximum.first,
              QStringLiteral("On Monday June, 22 2026 03 : 00 the true depth will be "));
    EXPECT_EQ(en.maximum.second, QStringLiteral("5.50 m"));
    EXPECT_FALSE(en.maximum.secondUnderlined);
    EXPECT_EQ(en.leastInitialDepths[0], QStringLiteral("     5.60 m"));
    EXPECT_EQ(en.leastInitialDepths[2], QStringLiteral("     2.80 m"));
    EXPECT_EQ(en.firstChange[0].first, QStringLiteral("Risk of smelling the ground"));
    EXPECT_EQ(en.firstChange[0].second, QStringLiteral(" from Sunday June, 21 2026 22 : 10"));
    EXPECT_EQ(en.firstChange[1].first, QStringLiteral("The ship will be aground"));
    EXPECT_EQ(en.firstChange[2].first,
              QStringLiteral("The ground is awash throughout the period of calculation"));
    EXPECT_TRUE(en.firstChange[2].settled);
    EXPECT_TRUE(en.firstChange[2].second.isEmpty());

    // A dry place whose greatest depth is at the start: present tense, underlined.
    result.maxDepth = -0.35f;
    result.maxDepthTime = result.start;
    result.minDepth = -1.2f;
    const AnchoringResultTexts fr = anchoringResultTexts(result, kMetres, Language::French);
    EXPECT_EQ(fr.maximum.first,
              QStringLiteral("Le dimanche, 21 juin 2026 à 18 heures 00 les fonds découvrent de "));
    EXPECT_EQ(fr.maximum.second, QStringLiteral("0.35 m"));
    EXPECT_TRUE(fr.maximum.secondUnderlined);
    EXPECT_EQ(fr.minimum.first, QStringLiteral("Le lundi, 22 juin 2026 à 08 heures 00 les fonds "
                                               "découvriront de "));
    EXPECT_EQ(fr.minimum.second, QStringLiteral("1.20 m"));
}

} // namespace
} // namespace zephrune
