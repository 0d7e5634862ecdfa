#include "engine/day_sampling.h"

#include "engine/extremes.h"
#include "engine/secondary_port.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;
using zephrune::testing::kMinute;

// A main port with M2 only (simplified method): Z0 3 m, M2 2 m. Over one minute its height moves
// by at most 2 pi x 2000 mm / 745 min, about 17 mm.
DaySamplingInputs m2Port(float constituentZone, float displayZone) {
    DaySamplingInputs inputs;
    inputs.tide.method = PredictionMethod::Simplified;
    inputs.tide.constituentZone = constituentZone;
    inputs.tide.tenTable.meanLevel = 300.0f;
    inputs.tide.tenTable.amplitudes[4] = 2000.0f;
    inputs.tide.tenTable.phases[4] = 100.0f;
    inputs.tide.constituents = setFromTenTable(inputs.tide.tenTable);
    inputs.displayZone = displayZone;
    return inputs;
}

// A port that has only a mean level: Z0 = 250 cm.
DaySamplingInputs constantPort(PredictionMethod method, PortRecordKind kind) {
    DaySamplingInputs inputs;
    inputs.tide.method = method;
    inputs.tide.hasHarmonicData = false;
    inputs.tide.tenTable.meanLevel = method == PredictionMethod::Simplified ? 250.0f : -1.0f;
    inputs.tide.constituents.z0 = method == PredictionMethod::Extended ? 250.0f : -1.0f;
    inputs.kind = kind;
    return inputs;
}

TideEvent extreme(double time, float height, bool high) {
    TideEvent event;
    event.isHigh = high;
    event.time = time;
    event.height = height;
    event.correctedTime = time;
    event.correctedHeight = height;
    return event;
}

TideEventList listOf(std::initializer_list<TideEvent> events) {
    TideEventList list;
    for (const TideEvent& e : events) {
        EXPECT_TRUE(list.insert(list.count(), e));
    }
    return list;
}

double largestStep(const SampleDay& day) {
    double largest = 0.0;
    for (int n = 1; n < kSamplesPerDay; ++n) {
        largest = std::max(largest, std::fabs(double(day.heights[n]) - day.heights[n - 1]));
    }
    return largest;
}

// Which engine day gives which samples, for the display zone equal to, one hour east of and one
// hour west of the constants' zone. S is the display-zone midnight of 21 June 2026.
TEST(DaySampling, EngineDaysCoverTheSampleDayWithTheLaterDayWinningTheSharedMinute) {
    struct Case {
        float displayZone;
        double firstEngineDay;   // relative to S
        int lastSampleOfFirst;   // the last sample the first engine day keeps
        int firstSampleOfSecond; // its first sample from the second engine day
    };
    const Case cases[] = {
        {0.0f, 0.0, 1439, 1440},  // day S gives 0..1440; day S+1 only its minute 0 -> 1440
        {1.0f, -1.0, 59, 60},     // day S-1 gives 0..60 (minutes 1380..1440), day S 60..1440
        {-1.0f, 0.0, 1379, 1380}, // day S gives 0..1380 (minutes 60..1440), day S+1 1380..1440
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayZone);
        const SampleDay day = SynthesiseSampleDay(m2Port(0.0f, c.displayZone), kJune21of2026);
        EXPECT_EQ(day.branch, SamplingBranch::Synthesis);
        ASSERT_EQ(day.preparedCount, 2); // the third engine day is never prepared
        EXPECT_EQ(day.preparedDays[0], kJune21of2026 + c.firstEngineDay);
        EXPECT_EQ(day.preparedDays[1], kJune21of2026 + c.firstEngineDay + 1.0);
        for (int n = 0; n < kSamplesPerDay; ++n) {
            ASSERT_EQ(day.sourceDay[n], n <= c.lastSampleOfFirst ? 0 : 1) << n;
            ASSERT_NEAR(day.instants[n], kJune21of2026 + n * kMinute, 1e-7) << n;
        }
        EXPECT_EQ(c.firstSampleOfSecond, c.lastSampleOfFirst + 1);
        // No jump where the engine days meet: every sample is the tide of its own minute.
        EXPECT_LT(largestStep(day), 0.018);
        // M2 of 2 m around 3 m: the day spans nearly two whole tides.
        const auto [low, high] = std::minmax_element(day.heights.begin(), day.heights.end());
        EXPECT_NEAR(*high, 5.0, 0.15);
        EXPECT_NEAR(*low, 1.0, 0.15);
    }
}

// A start with a time of day samples the 24 hours from that instant. A third engine day is
// prepared only when the start lies in the last half minute of an engine day: its minute 0 then
// rounds to sample 1440.
TEST(DaySampling, StartWithATimeOfDaySamplesTheTwentyFourHoursFromIt) {
    const DaySamplingInputs port = m2Port(0.0f, 0.0f);
    const SampleDay midnight = SynthesiseSampleDay(port, kJune21of2026);
    const double start = kJune21of2026 + 617 * kMinute; // 10:17
    const SampleDay later = SynthesiseSampleDay(port, start);
    for (int n = 0; n + 617 < kSamplesPerDay; ++n) {
        ASSERT_EQ(later.heights[n], midnight.heights[n + 617]) << n;
        ASSERT_NEAR(later.instants[n], start + n * kMinute, 1e-7);
    }
    EXPECT_EQ(later.preparedCount, 2);
    EXPECT_LT(largestStep(later), 0.018);

    // 22:59:45 in a display zone one hour west: 23:59:45 at the constants' zone.
    const SampleDay lateWest =
        SynthesiseSampleDay(m2Port(0.0f, -1.0f), kJune21of2026 + 1379.75 * kMinute);
    ASSERT_EQ(lateWest.preparedCount, 3);
    EXPECT_EQ(lateWest.preparedDays[0], kJune21of2026);
    // The first day's minute 1440 (sample 0) is replaced by the second day's minute 0, and the
    // second day's minute 1440 (sample 1440) by the third day's minute 0.
    EXPECT_EQ(lateWest.sourceDay[0], 1);
    EXPECT_EQ(lateWest.sourceDay[1439], 1);
    EXPECT_EQ(lateWest.sourceDay[1440], 2);
    EXPECT_LT(largestStep(lateWest), 0.018);
}

// Between two corrected extremes the curve is a half cosine: H(i) at the extreme, the mean of
// both heights halfway, H(i+1) at the next; a quarter of the way it has covered (1 - cos 45 deg)/2
// = 14.64 % of the rise.
TEST(DaySampling, SubordinateCurveIsAHalfCosineBetweenCorrectedExtremes) {
    const double s = kJune21of2026;
    const TideEventList list = listOf({
        extreme(s - 132 * kMinute, 1.0f, false),
        extreme(s + 288 * kMinute, 5.0f, true),
        extreme(s + 648 * kMinute, 0.5f, false),
        extreme(s + 1008 * kMinute, 4.0f, true),
        extreme(s + 1368 * kMinute, 1.5f, false),
        extreme(s + 1728 * kMinute, 4.5f, true),
    });
    const Outcome<SampleDay> day = InterpolateSampleDay(list, s);
    ASSERT_TRUE(day.ok());
    EXPECT_EQ(day->branch, SamplingBranch::Interpolation);
    struct Point {
        int n;
        double height;
    };
    const Point points[] = {
        {0, 1.0 + 4.0 * (1 - std::cos(3.14159265358979 * 132 / 420)) / 2},
        {78, 3.0},                     // halfway between 1.0 and 5.0
        {288, 5.0},                    // the high water
        {378, 5.0 - 4.5 * 0.14644661}, // a quarter of the fall to 0.5
        {468, 2.75},                   // halfway down
        {648, 0.5},
        {828, 2.25},
        {1008, 4.0},
        {1188, 2.75},
        {1368, 1.5},
        {1440, 1.5 + 3.0 * (1 - std::cos(3.14159265358979 * 72 / 360)) / 2},
    };
    for (const Point& p : points) {
        EXPECT_NEAR(day->heights[p.n], p.height, 2e-6) << p.n;
    }
    for (int n = 0; n < kSamplesPerDay; ++n) {
        ASSERT_NEAR(day->instants[n], s + n * kMinute, 1e-9);
    }
}

TEST(DaySampling, SubordinateCurveRefusesExtremesThatCannotDrawTheDay) {
    const double s = kJune21of2026;
    struct Case {
        const char* what;
        TideEventList list;
        const char* detail;
    };
    const Case cases[] = {
        {"empty", TideEventList{}, "extremes do not cover the day"},
        {"nothing before S",
         listOf({extreme(s, 1.0f, false), extreme(s + 0.5, 4.0f, true),
                 extreme(s + 1.1, 1.0f, false)}),
         "extremes do not cover the day"},
        {"nothing after the day",
         listOf({extreme(s - 0.2, 1.0f, false), extreme(s + 0.5, 4.0f, true),
                 extreme(s + 0.99, 1.0f, false)}),
         "extremes do not cover the day"},
        {"two extremes at one instant",
         listOf({extreme(s - 0.2, 1.0f, false), extreme(s + 0.5, 4.0f, true),
                 extreme(s + 0.5, 1.0f, false), extreme(s + 1.2, 4.0f, true)}),
         "two extremes at one instant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome<SampleDay> day = InterpolateSampleDay(c.list, s);
        ASSERT_FALSE(day.ok());
        EXPECT_EQ(day.error(), ErrorCode::BadValue);
        EXPECT_EQ(day.detail(), c.detail);
    }
}

// A port without constants: a flat first curve at Z0 and a flat second curve at the level
// corrected as a high water of coefficient 70, in the display unit.
TEST(DaySampling, PortWithoutConstantsGivesFlatLevels) {
    struct Case {
        const char* what;
        PredictionMethod method;
        PortRecordKind kind;
        float factor;
        ForeignCorrectionSet foreign;
        FrenchCorrectionSet french;
        float level;
        float corrected;
    };
    FrenchCorrectionSet french;
    french.hwHeightSpring = 0.4f; // at 95
    french.hwHeightNeap = 0.2f;   // at 45, so 0.3 at 70
    french.lwHeightSpring = 9.0f; // low-water values play no part
    ForeignCorrectionSet foreign;
    foreign.hwHeightOffset = 0.3f;
    foreign.hwHeightRatio = 1.1f;
    foreign.lwHeightOffset = 9.0f;
    const Case cases[] = {
        {"main, metres",
         PredictionMethod::Simplified,
         PortRecordKind::Main,
         1.0f,
         {},
         {},
         2.5f,
         2.5f},
        {"main, extended, feet",
         PredictionMethod::Extended,
         PortRecordKind::Main,
         0.3048f,
         {},
         {},
         8.2021f,
         8.2021f},
        {"foreign",
         PredictionMethod::Simplified,
         PortRecordKind::ForeignSubordinate,
         1.0f,
         foreign,
         {},
         2.5f,
         3.08f},
        {"French",
         PredictionMethod::Extended,
         PortRecordKind::FrenchSubordinate,
         1.0f,
         {},
         french,
         2.5f,
         2.8f},
        {"French, fathoms",
         PredictionMethod::Simplified,
         PortRecordKind::FrenchSubordinate,
         1.8288f,
         {},
         french,
         1.36701f,
         1.53105f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DaySamplingInputs inputs = constantPort(c.method, c.kind);
        inputs.heightUnitFactor = c.factor;
        inputs.foreign = c.foreign;
        inputs.french = c.french;
        // No extremes are read: an empty list is no failure.
        for (SamplingUse use : {SamplingUse::DailyGraph, SamplingUse::Calculator}) {
            const Outcome<SampleDayPair> pair =
                ComputeSampleDay(inputs, TideEventList{}, kJune21of2026, use);
            ASSERT_TRUE(pair.ok());
            EXPECT_EQ(pair->first.branch, SamplingBranch::Constant);
            EXPECT_EQ(pair->second.branch, SamplingBranch::Constant);
            for (int n = 0; n < kSamplesPerDay; n += 120) {
                EXPECT_NEAR(pair->first.heights[n], c.level, 2e-5);
                EXPECT_NEAR(pair->second.heights[n], c.corrected, 2e-5);
            }
            EXPECT_EQ(pair->first.heights[0], pair->first.heights[1440]);
            EXPECT_EQ(pair->second.heights[0], pair->second.heights[1440]);
        }
    }
}

// A subordinate port 30 minutes later than its M2 main port, high waters 0.5 m higher: two high
// and two low waters a day. The daily graph draws the main port's curve and the subordinate's;
// a calculator only the subordinate's; a main port in a calculator never reads the list.
TEST(DaySampling, WindowsChooseTheirBranches) {
    DaySamplingInputs inputs = m2Port(0.0f, 1.0f);
    inputs.kind = PortRecordKind::ForeignSubordinate;
    inputs.foreign.hwTimeMinutes = 30.0f;
    inputs.foreign.hwHeightOffset = 0.5f;
    inputs.foreign.lwTimeMinutes = 30.0f;
    const double s = kJune21of2026;
    const double m = EngineMidnightOfSampleDay(s, 0.0f, 1.0f);
    EXPECT_EQ(m, s - 1.0); // display midnight is 23:00 of the day before at the constants' zone

    ExtremesInputs search;
    search.tide = inputs.tide;
    search.displayZone = inputs.displayZone;
    const Outcome<TideEventList> found = FindHighLowWaters(search, SearchDays{m - 1.0, m + 2.0});
    ASSERT_TRUE(found.ok());
    const TideEventList corrected = ApplySecondaryPortCorrections(
        found.value(), inputs.foreign, inputs.french, inputs.heightUnitFactor);

    const Outcome<SampleDayPair> graph =
        ComputeSampleDay(inputs, corrected, s, SamplingUse::DailyGraph);
    ASSERT_TRUE(graph.ok());
    EXPECT_EQ(graph->first.branch, SamplingBranch::Synthesis);
    EXPECT_EQ(graph->second.branch, SamplingBranch::Interpolation);

    const Outcome<SampleDayPair> calculator =
        ComputeSampleDay(inputs, corrected, s, SamplingUse::Calculator);
    ASSERT_TRUE(calculator.ok());
    EXPECT_EQ(calculator->first.branch, SamplingBranch::None);
    EXPECT_EQ(calculator->first.preparedCount, 0);
    EXPECT_EQ(calculator->second.heights, graph->second.heights);

    // Within the day the subordinate curve passes through each corrected extreme (the extremes do
    // not fall on whole minutes: half a minute off a cosine top changes nothing at 1e-4 m) and,
    // half an hour after the main port's own extreme, matches its height there (+0.5 m at high
    // water).
    int inDay = 0;
    int highs = 0;
    for (const TideEvent& e : corrected) {
        const double n = std::round((e.correctedTime - s) * 1440.0);
        if (n < 0 || n > 1440) {
            continue;
        }
        ++inDay;
        highs += e.isHigh ? 1 : 0;
        EXPECT_NEAR(graph->second.heights[static_cast<std::size_t>(n)], e.correctedHeight, 1e-4);
        const double mainN = std::round((e.time - s) * 1440.0);
        if (mainN >= 0) {
            EXPECT_NEAR(graph->second.heights[static_cast<std::size_t>(n)],
                        graph->first.heights[static_cast<std::size_t>(mainN)] +
                            (e.isHigh ? 0.5 : 0.0),
                        2e-3);
        }
    }
    // 24 hours hold three or four of the 6.2-hour half tides.
    EXPECT_GE(inDay, 3);
    EXPECT_GE(highs, 1);

    DaySamplingInputs main = inputs;
    main.kind = PortRecordKind::Main;
    const Outcome<SampleDayPair> mainCalculator =
        ComputeSampleDay(main, TideEventList{}, s, SamplingUse::Calculator);
    ASSERT_TRUE(mainCalculator.ok());
    EXPECT_EQ(mainCalculator->first.branch, SamplingBranch::Synthesis);
    EXPECT_EQ(mainCalculator->second.branch, SamplingBranch::None);
    EXPECT_EQ(mainCalculator->first.heights, graph->first.heights);

    // A subordinate port whose list cannot draw the day reports it instead of drawing.
    const Outcome<SampleDayPair> uncovered =
        ComputeSampleDay(inputs, TideEventList{}, s, SamplingUse::DailyGraph);
    EXPECT_FALSE(uncovered.ok());
}

// The anchoring depths are the heights plus the charted depth in the display unit, in whichever
// arrays the port fills.
TEST(DaySampling, AnchoringDepthsAddTheChartedDepth) {
    DaySamplingInputs flat = constantPort(PredictionMethod::Simplified, PortRecordKind::Main);
    flat.heightUnitFactor = 0.3048f;
    const Outcome<SampleDayPair> depths =
        ComputeAnchoringDayDepths(flat, TideEventList{}, kJune21of2026 + 0.4, -1.2f);
    ASSERT_TRUE(depths.ok());
    // (2.5 m - 1.2 m) / 0.3048 = 4.2651 ft
    EXPECT_NEAR(depths->first.heights[700], 4.26509f, 2e-5);
    EXPECT_NEAR(depths->second.heights[700], 4.26509f, 2e-5);

    const DaySamplingInputs tide = m2Port(0.0f, 0.0f);
    const Outcome<SampleDayPair> heights =
        ComputeSillDayHeights(tide, TideEventList{}, kJune21of2026);
    const Outcome<SampleDayPair> deep =
        ComputeAnchoringDayDepths(tide, TideEventList{}, kJune21of2026, 10.0f);
    ASSERT_TRUE(heights.ok() && deep.ok());
    EXPECT_EQ(deep->second.branch, SamplingBranch::None);
    for (int n = 0; n < kSamplesPerDay; n += 97) {
        EXPECT_NEAR(deep->first.heights[n], heights->first.heights[n] + 10.0f, 1e-5);
    }
}

// Consecutive sample days sharing a cache of prepared engine days give the very samples of
// days computed alone, in each zone arrangement.
TEST(DaySampling, ACacheOfPreparedDaysChangesNoSample) {
    for (float displayZone : {0.0f, 1.0f, -1.0f}) {
        SCOPED_TRACE(displayZone);
        const DaySamplingInputs inputs = m2Port(0.0f, displayZone);
        PreparedDayCache cache;
        for (int d = 0; d < 4; ++d) {
            const SampleDay alone = SynthesiseSampleDay(inputs, kJune21of2026 + d);
            const SampleDay cached = SynthesiseSampleDay(inputs, kJune21of2026 + d, &cache);
            EXPECT_EQ(cached.heights, alone.heights);
            EXPECT_EQ(cached.instants, alone.instants);
            EXPECT_EQ(cached.preparedDays, alone.preparedDays);
        }
    }
}

} // namespace
} // namespace zephrune
