#include "engine/sill_calculation.h"

#include "engine/calendar.h"
#include "engine/height_table.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;
using zephrune::testing::kMinute;

// The M2 period in minutes: 360 / 28.9841042 degrees an hour (Schureman, Manual of Harmonic
// Analysis and Prediction of Tides, table 2).
constexpr double kM2PeriodMinutes = 360.0 / 28.9841042 * 60.0;

double dateOf(int year, int month, int day) {
    CalendarState date;
    date.DateYear = year;
    date.DateMonth = month;
    date.DateDay = day;
    return DateToJulianDay(date);
}

// Samples of a curve h(minute) from `firstDay`, a day at a time as the period run hands them.
SillRun detect(double firstDay, int days, float sill, const std::vector<float>& heights) {
    SillCrossingDetector detector(sill, 1.0f);
    for (int d = 0; d < days; ++d) {
        detector.beginDay(firstDay + d);
        for (int n = 0; n <= 1440; ++n) {
            const auto index = static_cast<std::size_t>(d * 1440 + n);
            detector.addSample(firstDay + d + n * kMinute, heights[index]);
        }
    }
    return detector.takeRun();
}

// Synthetic curves over two days (2,881 minutes), each with the crossings it must give.
TEST(SillCrossings, SyntheticCurvesGiveTheirCrossingsToTheMinute) {
    struct Case {
        const char* what;
        float sill;
        std::vector<std::pair<int, float>> changes; // from minute m on, the height is h
        std::vector<std::pair<int, bool>> expected; // crossing minute, rising
        SillSide initialSide;
    };
    const Case cases[] = {
        {"a sample equal to the sill counts as above",
         2.0f,
         {{0, 1.0f}, {600, 2.0f}, {700, 1.0f}},
         {{600, true}, {700, false}},
         SillSide::Below},
        {"a curve that touches the sill for one minute",
         2.0f,
         {{0, 1.5f}, {300, 2.0f}, {301, 1.9f}},
         {{300, true}, {301, false}},
         SillSide::Below},
        {"a curve that touches it from above stays above",
         2.0f,
         {{0, 3.0f}, {300, 2.0f}, {301, 3.0f}},
         {},
         SillSide::Above},
        {"a crossing at midnight",
         2.0f,
         {{0, 3.0f}, {1440, 1.0f}},
         {{1440, false}},
         SillSide::Above},
        {"no crossing below the sill", 5.0f, {{0, 1.0f}, {900, 4.99f}}, {}, SillSide::Below},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> heights(2 * 1440 + 1);
        for (std::size_t m = 0; m < heights.size(); ++m) {
            for (const auto& [from, h] : c.changes) {
                if (static_cast<int>(m) >= from) {
                    heights[m] = h;
                }
            }
        }
        const SillRun run = detect(kJune21of2026, 2, c.sill, heights);
        ASSERT_TRUE(run.sampled);
        EXPECT_EQ(run.initialSide, c.initialSide);
        ASSERT_EQ(run.crossings.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(run.crossings[i].instant, kJune21of2026 + c.expected[i].first * kMinute,
                        1e-9);
            EXPECT_EQ(run.crossings[i].rising, c.expected[i].second);
        }
    }
}

// A crossing at exactly midnight opens the new day ("00 : 00"), as the month page lists an event
// there; one at the midnight that ends the period lies outside it.
TEST(SillCrossings, ACrossingAtExactlyMidnightOpensTheNewDay) {
    SillRun run;
    run.sampled = true;
    run.initialSide = SillSide::Above;
    run.crossings = {
        {kJune21of2026 + 1.0, false}, {kJune21of2026 + 1.5, true}, {kJune21of2026 + 3.0, false}};
    const std::vector<SillDayResult> days = SillResultsByDay(run, kJune21of2026, 3);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_TRUE(days[0].crossings.empty());
    ASSERT_EQ(days[1].crossings.size(), 2u);
    EXPECT_EQ(days[1].crossings[0].instant, kJune21of2026 + 1.0);
    EXPECT_EQ(days[1].crossings[1].instant, kJune21of2026 + 1.5);
    EXPECT_TRUE(days[2].crossings.empty());
    // A day without crossing keeps the side its water stays on.
    EXPECT_EQ(days[0].side, SillSide::Above);
    EXPECT_EQ(days[2].side, SillSide::Above);
    EXPECT_EQ(SillSideAt(run, kJune21of2026 + 1.2), SillSide::Below);
}

// A main port with M2 only (simplified method): Z0 3 m, M2 2 m, or with an M4 that splits each
// high water in two (g4 = 2 g2 + 180 degrees: h = Z0 + A cos(theta) - B cos(2 theta); for
// B = A / 2 the two peaks reach 1.5 m above Z0 around a dip of 1 m at theta = 0, and the nodal
// factors move them by less than 0.15 m).
DaySamplingInputs m2Port(float m4Amplitude) {
    DaySamplingInputs inputs;
    inputs.tide.method = PredictionMethod::Simplified;
    inputs.tide.hasHarmonicData = true;
    inputs.tide.tenTable.meanLevel = 300.0f;
    inputs.tide.tenTable.amplitudes[4] = 2000.0f;
    inputs.tide.tenTable.phases[4] = 100.0f;
    inputs.tide.tenTable.amplitudes[8] = m4Amplitude;
    inputs.tide.tenTable.phases[8] = 380.0f - 360.0f;
    inputs.tide.constituents = setFromTenTable(inputs.tide.tenTable);
    return inputs;
}

// At the mean level an M2 tide crosses twice per period, half a period apart; the nodal
// corrections change its amplitude, not the instants where it passes its mean.
TEST(SillPeriod, AYearOfAnM2TideCrossesItsMeanLevelEveryHalfPeriod) {
    SillPeriodInputs in;
    in.sampling = m2Port(0.0f);
    in.firstDay = dateOf(2026, 1, 1);
    in.dayCount = 365;
    in.sillHeightMetres = 3.0f;
    const auto result = ComputeSillPeriod(in);
    ASSERT_TRUE(result.ok()) << result.detail();
    const auto& crossings = result->run.crossings;
    const double expected = 365.0 * 1440.0 / (kM2PeriodMinutes / 2.0);
    EXPECT_NEAR(static_cast<double>(crossings.size()), expected, 1.5);
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        ASSERT_NE(crossings[i].rising, crossings[i - 1].rising) << i;
        const double gap = (crossings[i].instant - crossings[i - 1].instant) * 1440.0;
        ASSERT_NEAR(gap, kM2PeriodMinutes / 2.0, 1.01) << i;
    }
    EXPECT_EQ(result->days.size(), 365u);
    EXPECT_EQ(result->curves.size(), 365u);
    EXPECT_EQ(result->curves[0].size(), 5u); // 0, 1, 373, 745, 1117
}

// More crossings than four a day plus two hundred (the size a fixed list would have had): a
// double high water near the sill gives four crossings per tide, about 2,830 in a year.
TEST(SillPeriod, AYearOfDoubleHighWatersNearTheSillKeepsEveryCrossing) {
    SillPeriodInputs in;
    in.sampling = m2Port(1000.0f);
    in.firstDay = dateOf(2028, 1, 1);
    in.dayCount = 366;
    in.sillHeightMetres = 3.0f + 1.2f; // between the dip and the peaks
    const auto result = ComputeSillPeriod(in);
    ASSERT_TRUE(result.ok()) << result.detail();
    const double tides = 366.0 * 1440.0 / kM2PeriodMinutes;
    EXPECT_GT(result->run.crossings.size(), 366u * 4u + 200u);
    EXPECT_NEAR(static_cast<double>(result->run.crossings.size()), 4.0 * tides, 4.0);
    std::size_t listed = 0;
    for (const SillDayResult& day : result->days) {
        listed += day.crossings.size();
    }
    EXPECT_EQ(listed, result->run.crossings.size());
}

// The state of a day without crossing is read from the port's own water: here a subordinate port
// 2 m above its main port, whose mean level (1 m) lies under a 2 m sill while the port's water
// (about 3 m) covers it.
TEST(SillPeriod, ADayWithoutCrossingTakesTheSideOfItsOwnWater) {
    struct Case {
        const char* what;
        bool harmonic;
        PortRecordKind kind;
        float offset; // high- and low-water offset of the subordinate port, metres
        SillSide expected;
    };
    const Case cases[] = {
        {"main port, Z0 under the sill", true, PortRecordKind::Main, 0.0f, SillSide::Below},
        {"subordinate port raised above the sill", true, PortRecordKind::ForeignSubordinate, 2.0f,
         SillSide::Above},
        {"main port without constants", false, PortRecordKind::Main, 0.0f, SillSide::Below},
        {"subordinate port without constants, raised", false, PortRecordKind::ForeignSubordinate,
         2.0f, SillSide::Above},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SillPeriodInputs in;
        in.sampling.tide.method = PredictionMethod::Simplified;
        in.sampling.tide.hasHarmonicData = c.harmonic;
        in.sampling.tide.tenTable.meanLevel = 100.0f;
        if (c.harmonic) {
            in.sampling.tide.tenTable.amplitudes[4] = 100.0f; // M2 of 10 cm
            in.sampling.tide.tenTable.phases[4] = 40.0f;
        }
        in.sampling.tide.constituents = setFromTenTable(in.sampling.tide.tenTable);
        in.sampling.kind = c.kind;
        in.sampling.foreign.hwHeightOffset = c.offset;
        in.sampling.foreign.lwHeightOffset = c.offset;
        in.firstDay = kJune21of2026;
        in.dayCount = 3;
        in.sillHeightMetres = 2.0f;
        const auto result = ComputeSillPeriod(in);
        ASSERT_TRUE(result.ok()) << result.detail();
        EXPECT_TRUE(result->run.crossings.empty());
        for (const SillDayResult& day : result->days) {
            EXPECT_TRUE(day.crossings.empty());
            EXPECT_EQ(day.side, c.expected);
        }
    }
}

// A crossing at exactly the first midnight of a period: the water at 23:59 of the day before and
// at 00:00 lies on either side of a sill halfway between their direct heights, so the first
// sample on the new side is 00:00. The period that starts there lists the crossing at "00 : 00"
// on its first day; the period that ends there detects it on its last sample and leaves it out;
// a period over both days lists it once, on the second.
TEST(SillPeriod, ACrossingAtTheFirstMidnightOpensThePeriod) {
    struct Case {
        const char* what;
        PortRecordKind kind;
        float offset; // high- and low-water offset of a subordinate port, metres
    };
    const Case cases[] = {
        {"main port", PortRecordKind::Main, 0.0f},
        {"subordinate port", PortRecordKind::ForeignSubordinate, 0.5f},
    };
    const double midnight = kJune21of2026;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SillPeriodInputs in;
        in.sampling = m2Port(0.0f);
        in.sampling.kind = c.kind;
        in.sampling.foreign.hwHeightOffset = c.offset;
        in.sampling.foreign.lwHeightOffset = c.offset;
        const auto before = ComputeHeightAtInstant(in.sampling, midnight - kMinute);
        const auto at = ComputeHeightAtInstant(in.sampling, midnight);
        ASSERT_TRUE(before.ok() && at.ok());
        ASSERT_GT(std::fabs(*at - *before), 0.005f) << "the water must move across midnight";
        in.sillHeightMetres = (*before + *at) / 2.0f;
        const bool rising = *at > *before;
        const SillSide sideBefore = rising ? SillSide::Below : SillSide::Above;

        in.firstDay = midnight;
        in.dayCount = 1;
        const auto starting = ComputeSillPeriod(in);
        ASSERT_TRUE(starting.ok()) << starting.detail();
        EXPECT_EQ(starting->run.initialSide, sideBefore);
        ASSERT_EQ(starting->days.size(), 1u);
        EXPECT_EQ(starting->days[0].side, sideBefore);
        ASSERT_FALSE(starting->days[0].crossings.empty());
        const SillCrossing first = starting->days[0].crossings[0];
        EXPECT_NEAR(first.instant, midnight, 1e-9);
        EXPECT_EQ(first.rising, rising);
        EXPECT_EQ(FormatTimeText(first.instant, Language::English), "00 : 00");
        EXPECT_EQ(SillSideAt(starting->run, midnight), rising ? SillSide::Above : SillSide::Below);

        in.firstDay = midnight - 1.0;
        const auto ending = ComputeSillPeriod(in);
        ASSERT_TRUE(ending.ok()) << ending.detail();
        ASSERT_FALSE(ending->run.crossings.empty());
        EXPECT_EQ(ending->run.crossings.back(), first);
        ASSERT_EQ(ending->days.size(), 1u);
        for (const SillCrossing& crossing : ending->days[0].crossings) {
            EXPECT_LT(crossing.instant, midnight - 0.5 * kMinute);
        }

        in.dayCount = 2;
        const auto both = ComputeSillPeriod(in);
        ASSERT_TRUE(both.ok()) << both.detail();
        ASSERT_EQ(both->days.size(), 2u);
        EXPECT_EQ(both->days[0].crossings, ending->days[0].crossings);
        EXPECT_EQ(both->days[1].crossings, starting->days[0].crossings);
    }
}

TEST(SillPeriod, CurveMinutesThinOutAsThePeriodGrows) {
    EXPECT_EQ(SillCurveMinutes(1).size(), 181u);
    const std::vector<int> year = SillCurveMinutes(366);
    EXPECT_EQ(year, (std::vector<int>{0, 1, 374, 747, 1120}));
    SillPeriodInputs in;
    in.sampling = m2Port(0.0f);
    in.dayCount = 0;
    EXPECT_EQ(ComputeSillPeriod(in).error(), ErrorCode::BadValue);
    in.dayCount = 367;
    EXPECT_EQ(ComputeSillPeriod(in).error(), ErrorCode::BadValue);
    in.dayCount = 1;
    in.sampling.displayZone = 20.0f; // no such zone
    EXPECT_EQ(ComputeSillPeriod(in).error(), ErrorCode::BadValue);
}

TEST(SillPeriod, TheEndMayNotReachTheSameDateOneYearLater) {
    struct Case {
        double start;
        double end;
        SillPeriodCheck expected;
    };
    const Case cases[] = {
        {dateOf(2026, 3, 15), dateOf(2026, 3, 15), SillPeriodCheck::Accepted},
        {dateOf(2026, 3, 15), dateOf(2026, 3, 14), SillPeriodCheck::EndBeforeStart},
        {dateOf(2026, 3, 15), dateOf(2027, 3, 14), SillPeriodCheck::Accepted},       // 365 days
        {dateOf(2026, 3, 15), dateOf(2027, 3, 15), SillPeriodCheck::LongerThanYear}, // same date
        {dateOf(2026, 3, 15), dateOf(2027, 4, 1), SillPeriodCheck::LongerThanYear},
        {dateOf(2026, 3, 15), dateOf(2028, 1, 1), SillPeriodCheck::LongerThanYear},
        {dateOf(2027, 3, 1), dateOf(2028, 2, 29), SillPeriodCheck::Accepted}, // 366 days
        {dateOf(2027, 3, 1), dateOf(2028, 3, 1), SillPeriodCheck::LongerThanYear},
        // Any instant of the end day stands for that day.
        {dateOf(2026, 3, 15), dateOf(2027, 3, 14) + 0.9, SillPeriodCheck::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        EXPECT_EQ(CheckSillPeriodEnd(c.start, c.end), c.expected);
    }
    EXPECT_EQ(dateOf(2027, 3, 14) - dateOf(2026, 3, 15) + 1.0, 365.0);
    EXPECT_EQ(dateOf(2028, 2, 29) - dateOf(2027, 3, 1) + 1.0, 366.0);
}

} // namespace
} // namespace zephrune
