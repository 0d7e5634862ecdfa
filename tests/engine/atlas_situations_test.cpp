/*
 * Tests how offsets from high water become one of the atlas's half-hour situations and back, and
 * how each situation is labelled in French and English lists and corner messages. Index i stands
 * for offset -13 + 0.5·i, so the 53 indices cover -13 h to +13 h and high water sits at index 26.
 * Further tests cover choosing one chart row per offset and judging a reference port by its tide
 * form factor.
 */
#include "engine/atlas_situations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zephrune {
namespace {

// Labels as the wizard's list and messages show them (written out by hand from the list of
// situations: a blank after the minus sign, none after the plus sign).
struct LabelCase {
    double hours;
    const char* french;
    const char* english;
    const char* frenchMessage;
    const char* englishMessage;
};
// The French message pads the hour with a blank instead of a zero and puts no blank before
// "heures": -5.5 gives "PM -  5heures 30". The English message keeps two digits: "HW - 05 : 30".
const LabelCase kLabelCases[] = {
    {-13.0, "PM- 13 heures 00", "HW- 13 : 00", "PM - 13heures 00", "HW - 13 : 00"},
    {-5.5, "PM- 05 heures 30", "HW- 05 : 30", "PM -  5heures 30", "HW - 05 : 30"},
    {-0.5, "PM- 00 heures 30", "HW- 00 : 30", "PM -  0heures 30", "HW - 00 : 30"},
    {0.0, "PM+00 heures 00", "HW+00 : 00", "PM+ 0heures 00", "HW+00 : 00"},
    {0.5, "PM+00 heures 30", "HW+00 : 30", "PM+ 0heures 30", "HW+00 : 30"},
    {9.5, "PM+09 heures 30", "HW+09 : 30", "PM+ 9heures 30", "HW+09 : 30"},
    {12.0, "PM+12 heures 00", "HW+12 : 00", "PM+12heures 00", "HW+12 : 00"},
    {13.0, "PM+13 heures 00", "HW+13 : 00", "PM+13heures 00", "HW+13 : 00"},
};

// Each French list label, passed through formatAtlasHourLabel, must give the English list label.
TEST(AtlasSituations, LabelsInBothLanguagesAndInTheCornerMessages) {
    for (const LabelCase& c : kLabelCases) {
        SCOPED_TRACE(c.hours);
        const auto index = situationIndex(c.hours);
        ASSERT_TRUE(index.has_value());
        EXPECT_DOUBLE_EQ(situationOffset(*index), c.hours);
        EXPECT_EQ(situationLabel(*index, Language::French), c.french);
        EXPECT_EQ(situationLabel(*index, Language::English), c.english);
        EXPECT_EQ(formatAtlasHourLabel(c.french), c.english);
        EXPECT_EQ(missingCornerLabel(*index, Language::French), c.frenchMessage);
        EXPECT_EQ(missingCornerLabel(*index, Language::English), c.englishMessage);
    }
}

// For each index, situationIndex(situationOffset(i)) must give i back, and no two neighbouring
// labels may be equal.
TEST(AtlasSituations, FiftyThreeSituationsInOrderWithHighWaterAtIndex26) {
    EXPECT_EQ(kSituationCount, 53);
    EXPECT_EQ(frenchSituationLabel(kHighWaterSituation), "PM+00 heures 00");
    EXPECT_EQ(frenchSituationLabel(kHighWaterSituation - 1), "PM- 00 heures 30");
    int zeroLabels = 0;
    for (int i = 0; i < kSituationCount; ++i) {
        EXPECT_DOUBLE_EQ(situationOffset(i), -13.0 + 0.5 * i);
        EXPECT_EQ(situationIndex(situationOffset(i)), i);
        // A label counts only if it reads hour 00 with minutes 00 after a plus sign. Negative
        // labels have a blank at position 3, so "PM- 00 heures 30" never counts.
        zeroLabels += frenchSituationLabel(i).substr(3, 2) == "00" &&
                      frenchSituationLabel(i).find("heures 00") != std::string::npos;
        if (i > 0) {
            EXPECT_NE(frenchSituationLabel(i), frenchSituationLabel(i - 1));
        }
    }
    EXPECT_EQ(zeroLabels, 1); // offset 0 has one label only
}

// Offsets are refused when they lie beyond ±13 h or are not whole half hours (0.25, 1.0000001,
// -0.75), and also for NaN and infinity.
TEST(AtlasSituations, OffsetsThatAreNoSituation) {
    const double bad[] = {-13.5,
                          13.5,
                          0.25,
                          1.0000001,
                          -0.75,
                          100.0,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (double hours : bad) {
        EXPECT_FALSE(situationIndex(hours).has_value()) << hours;
    }
}

// Short input still has "PM" turned into "HW". A bare minus gets the blank and the " : " separator
// with empty hour and minute fields.
TEST(AtlasSituations, FormatAtlasHourLabelOfOddInput) {
    EXPECT_EQ(formatAtlasHourLabel("PMx"), "HWx");
    EXPECT_EQ(formatAtlasHourLabel("PM"), "HW");
    EXPECT_EQ(formatAtlasHourLabel("PM-"), "HW-  : ");
}

// Rows are listed in ascending offset, one per offset (the earliest chart), and offsets that are
// no situation are skipped. With true, charts flagged false are dropped, which gives {1, 0, 5}.
// With false, chart 4 (-13 h) comes first and chart 6 still loses to chart 1.
TEST(AtlasSituations, RowsTakeTheFirstChartOfEachOffsetInOffsetOrder) {
    const std::vector<SituatedChart> charts = {
        {2.0, true},    // 0
        {-1.5, true},   // 1
        {2.0, true},    // 2: second chart of +2 h, never listed
        {0.25, true},   // 3: not a situation
        {-13.0, false}, // 4: left out
        {13.0, true},   // 5
        {-1.5, false},  // 6: second of -1.5 h
    };
    EXPECT_EQ(chartRowsByOffset(charts, true), (std::vector<int>{1, 0, 5}));
    EXPECT_EQ(chartRowsByOffset(charts, false), (std::vector<int>{4, 1, 0, 5}));
    EXPECT_TRUE(chartRowsByOffset({}, true).empty());
}

struct JudgementCase {
    bool any;
    float k1, o1, m2, s2;
    ReferencePortJudgement expected;
};

// F = (k1 + o1) / (m2 + s2). The cases place the bounds as follows: F ≤ 0.25 is accepted, above
// 0.25 and below 1.5 asks, 1.5 up to below 3 is refused, and 3 or more is accepted. Example: 600 +
// 599 over 400 gives 2.9975, which is refused. A zero m2 + s2 gives NoSemidiurnalTide, and any
// false gives NoTide.
TEST(AtlasSituations, ReferencePortFormFactorBounds) {
    using J = ReferencePortJudgement;
    const JudgementCase cases[] = {
        {false, 0, 0, 0, 0, J::NoTide},
        {true, 10, 10, 0, 0, J::NoSemidiurnalTide},
        {true, 50, 50, 300, 100, J::Accepted}, // F = 0.25 exactly: passes
        {true, 51, 50, 300, 100, J::MixedSemidiurnalAsk},
        {true, 300, 299, 300, 100, J::MixedSemidiurnalAsk},
        {true, 300, 300, 300, 100, J::MixedDiurnalRefused}, // F = 1.5 exactly: refused
        {true, 600, 599, 300, 100, J::MixedDiurnalRefused},
        {true, 600, 600, 300, 100, J::Accepted}, // F = 3 exactly: passes
        {true, 900, 900, 100, 100, J::Accepted}, // diurnal, F = 9
        {true, 1, 1, 1000, 500, J::Accepted},
    };
    for (const JudgementCase& c : cases) {
        EXPECT_EQ(judgeTideForm(c.any, c.k1, c.o1, c.m2, c.s2), c.expected)
            << c.k1 << " " << c.o1 << " " << c.m2 << " " << c.s2;
    }
}

} // namespace
} // namespace zephrune
