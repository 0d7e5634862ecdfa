#include "engine/anchoring.h"

#include "engine/calendar.h"
#include "engine/height_table.h"
#include "engine/numeric.h"
#include "support/civil_calendar.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;
using zephrune::testing::kMinute;

using Code = AnchoringEventCode;

std::vector<Code> codesOf(const std::vector<AnchoringEvent>& events) {
    std::vector<Code> codes;
    for (const AnchoringEvent& e : events) {
        codes.push_back(e.code);
    }
    return codes;
}

// Draft 1.8 m and clearance 1 m on a place charted at 0 m: the levels are 2.8, 1.8 and 0 m.
AnchoringLevels shipOnFlatGround() {
    AnchoringLevels levels;
    levels.chartedDepth = 0.0f;
    levels.draft = 1.8f;
    levels.clearance = 1.0f;
    return levels;
}

// The detector fed by hand: depths in metres (unit factor 1), one a minute from the start.
struct Fed {
    std::vector<AnchoringEvent> events;
    float maxDepth, minDepth;
    double maxTime, minTime;
};
Fed feed(const std::vector<float>& depths, float initialDepth) {
    const AnchoringLevels levels = shipOnFlatGround();
    DepthThresholdDetector detector(kJune21of2026, 1, 1.0f, levels, initialDepth,
                                    AnchoringStartStates(initialDepth, levels));
    for (std::size_t i = 0; i < depths.size(); ++i) {
        detector.examine(depths[i], kJune21of2026 + double(i) * kMinute);
    }
    return {detector.events(), detector.maxDepth(), detector.minDepth(), detector.maxDepthTime(),
            detector.minDepthTime()};
}

// Falling water crosses draft + clearance, then the draft, then zero: 1, 2, 4, each at the first
// minute at or below its level; rising water gives 5, 3, 0. Two levels crossed within one minute
// give two events of one instant, clearance before afloat before covered.
TEST(AnchoringDetector, EventOrderOnFallingAndRisingWater) {
    struct Case {
        const char* name;
        float initialDepth;
        std::vector<float> depths;
        std::vector<Code> codes;
        std::vector<int> minutes;
    };
    const std::vector<Case> cases = {
        {"falling",
         4.0f,
         {4.0f, 3.0f, 2.8f, 2.0f, 1.8f, 1.0f, 0.0f, -0.5f},
         {Code::ClearanceLost, Code::Grounding, Code::GroundDries},
         {2, 4, 6}},
        {"rising",
         -0.5f,
         {-0.5f, 0.0f, 0.01f, 1.8f, 1.81f, 2.8f, 2.81f},
         {Code::GroundCovered, Code::AfloatAgain, Code::ClearanceRegained},
         {2, 4, 6}},
        {"all three in one minute, falling",
         4.0f,
         {4.0f, -1.0f},
         {Code::ClearanceLost, Code::Grounding, Code::GroundDries},
         {1, 1, 1}},
        {"all three in one minute, rising",
         -1.0f,
         {-1.0f, 4.0f},
         {Code::ClearanceRegained, Code::AfloatAgain, Code::GroundCovered},
         {1, 1, 1}},
        {"two in one minute",
         4.0f,
         {4.0f, 1.0f, 1.0f, 2.0f},
         {Code::ClearanceLost, Code::Grounding, Code::AfloatAgain},
         {1, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fed fed = feed(c.depths, c.initialDepth);
        EXPECT_EQ(codesOf(fed.events), c.codes);
        ASSERT_EQ(fed.events.size(), c.minutes.size());
        for (std::size_t i = 0; i < c.minutes.size(); ++i) {
            EXPECT_DOUBLE_EQ(fed.events[i].time, kJune21of2026 + c.minutes[i] * kMinute);
        }
    }
}

// A depth exactly at draft + clearance is "at or below" the level: the start state is 0 (risk),
// and the first sample above the level gives event 0.
TEST(AnchoringDetector, DepthExactlyAtDraftPlusClearanceIsAtTheLevel) {
    const AnchoringLevels levels = shipOnFlatGround();
    const float level = levels.draft + levels.clearance; // 2.8 m in single precision
    const AnchoringStates start = AnchoringStartStates(level, levels);
    EXPECT_FALSE(start.clearance);
    EXPECT_TRUE(start.afloat);
    EXPECT_TRUE(start.covered);

    const Fed fed = feed({level, level, std::nextafter(level, 10.0f)}, level);
    ASSERT_EQ(fed.events.size(), 1u);
    EXPECT_EQ(fed.events[0].code, Code::ClearanceRegained);
    EXPECT_DOUBLE_EQ(fed.events[0].time, kJune21of2026 + 2 * kMinute);

    // Exactly at the draft and exactly at zero: grounded, dry.
    AnchoringLevels dry = levels;
    dry.chartedDepth = -1.0f;
    const AnchoringStates atZero = AnchoringStartStates(1.0f, dry);
    EXPECT_FALSE(atZero.covered);
    const AnchoringStates atDraft = AnchoringStartStates(2.8f, dry);
    EXPECT_FALSE(atDraft.afloat);
    EXPECT_TRUE(atDraft.covered);
}

// Extremes keep their first instant; samples outside the period and a repeated boundary sample
// change nothing.
TEST(AnchoringDetector, ExtremesAndPeriodBounds) {
    const AnchoringLevels levels = shipOnFlatGround();
    DepthThresholdDetector detector(kJune21of2026, 1, 1.0f, levels, 5.0f,
                                    AnchoringStartStates(5.0f, levels));
    detector.examine(-3.0f, kJune21of2026 - kMinute);      // before the start
    detector.examine(9.0f, kJune21of2026 + 1.0 + kMinute); // after the end
    EXPECT_TRUE(detector.events().empty());
    EXPECT_EQ(detector.maxDepth(), 5.0f);
    EXPECT_EQ(detector.maxDepthTime(), kJune21of2026);

    detector.examine(6.0f, kJune21of2026 + 10 * kMinute);
    detector.examine(6.0f, kJune21of2026 + 20 * kMinute); // reached again: first instant kept
    detector.examine(2.0f, kJune21of2026 + 30 * kMinute);
    detector.examine(2.0f, kJune21of2026 + 30 * kMinute); // repeated boundary sample
    detector.examine(4.0f, kJune21of2026 + 1.0);          // the period's last instant counts
    EXPECT_EQ(detector.maxDepth(), 6.0f);
    EXPECT_DOUBLE_EQ(detector.maxDepthTime(), kJune21of2026 + 10 * kMinute);
    EXPECT_EQ(detector.minDepth(), 2.0f);
    EXPECT_DOUBLE_EQ(detector.minDepthTime(), kJune21of2026 + 30 * kMinute);
    EXPECT_EQ(codesOf(detector.events()),
              (std::vector<Code>{Code::ClearanceLost, Code::ClearanceRegained}));

    // Depths handed in feet are compared in metres.
    DepthThresholdDetector feet(kJune21of2026, 1, 0.3048f, levels, 5.0f,
                                AnchoringStartStates(5.0f, levels));
    feet.examine(9.0f, kJune21of2026 + kMinute); // 2.74 m: below 2.8 m
    EXPECT_EQ(codesOf(feet.events()), std::vector<Code>{Code::ClearanceLost});
    EXPECT_FLOAT_EQ(feet.minDepth(), 9.0f * 0.3048f);
}

// The least initial depths: the water falls at most by initialDepth - minDepth.
TEST(AnchoringLevelsTest, LeastInitialDepths) {
    AnchoringLevels levels = shipOnFlatGround();
    const LeastInitialDepths least = ComputeAnchoringLevels(6.0f, 2.5f, levels);
    EXPECT_FLOAT_EQ(least.covered, 3.5f);
    EXPECT_FLOAT_EQ(least.afloat, 5.3f);
    EXPECT_FLOAT_EQ(least.clearance, 6.3f);
}

// 365 days become 366 when the year after the start holds a 29 February.
TEST(AnchoringPeriod, YearAroundTheTwentyNinthOfFebruary) {
    const auto jd = [](int year, int month, int day) {
        CalendarState date;
        date.DateYear = year;
        date.DateMonth = month;
        date.DateDay = day;
        date.DateHour = 10.0f; // any time of day
        return DateToJulianDay(date);
    };
    struct Case {
        double start;
        int requested;
        int days;
    };
    const Case cases[] = {
        {jd(2007, 3, 1), 365, 366},  // 29 February 2008 lies within
        {jd(2007, 3, 1), 366, 366},  //
        {jd(2008, 3, 1), 365, 365},  // 2 March 2009 is 366 days later
        {jd(2008, 3, 1), 366, 365},  // a stale 366 is brought back
        {jd(2008, 2, 29), 365, 365}, // 366 days later is 1 March 2009
        {jd(2008, 2, 28), 365, 366}, // 29 February 2008 lies within
        {jd(2007, 3, 1), 364, 364},  // other lengths stand
        {jd(2007, 3, 1), 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnchoringPeriodDays(c.start, c.requested), c.days) << c.start;
    }
}

// Every period length (1 to 366 days), started before the calendar, at its first midnight, inside
// it, on its last day and on 1 January 4701 (a start written in a zone to the east): the period's
// start and its end (start + days, which the graph draws) write dates of the tests' calendar; a
// period that reached past the end now ends on 31 December 4700 at 23:59.
TEST(AnchoringPeriod, EveryPeriodLiesWithinTheCalendar) {
    const double first = testing::midnightOfDayNumber(testing::firstAcceptedDayNumber());
    const double end = testing::midnightOfDayNumber(testing::lastAcceptedDayNumber() + 1);
    const double minute = 1.0 / 1440.0;
    for (int requested = 1; requested <= 366; ++requested) {
        SCOPED_TRACE(::testing::Message() << requested << " days");
        for (const double start : {first - 13.0 / 24.0, first, first + 400.0, end - 1.0 + 0.3,
                                   end - minute, end + 13.0 / 24.0, end - 400.0}) {
            const double kept = AnchoringStartWithinCalendar(start, requested);
            const int days = AnchoringPeriodDays(kept, requested);
            EXPECT_NEAR(kept * 1440.0, std::round(kept * 1440.0), 1e-3) << start;
            EXPECT_GE(kept, first) << start;
            EXPECT_LT(kept + days, end) << start;
            if (start < first) {
                EXPECT_EQ(kept, first);
            } else if (start + AnchoringPeriodDays(start, requested) >= end) {
                EXPECT_NEAR((kept + days - (end - minute)) * 86400.0, 0.0, 1e-3) << start;
            } else {
                EXPECT_EQ(kept, start);
            }
        }
    }
}

// A main port with M2 and M4 (simplified method): Z0 1 m.
DaySamplingInputs shallowPort(float m2, float m4) {
    DaySamplingInputs inputs;
    inputs.tide.method = PredictionMethod::Simplified;
    inputs.tide.tenTable.meanLevel = 100.0f;
    inputs.tide.tenTable.amplitudes[4] = m2;
    inputs.tide.tenTable.phases[4] = 100.0f;
    inputs.tide.tenTable.amplitudes[8] = m4;
    inputs.tide.tenTable.phases[8] = 40.0f;
    inputs.tide.constituents = setFromTenTable(inputs.tide.tenTable);
    inputs.displayZone = 1.0f;
    return inputs;
}

// A port without harmonic constants: the calculation records no event and keeps both extremes at
// the start; the least initial depths are then the three levels themselves.
TEST(AnchoringRun, PortWithoutConstants) {
    DaySamplingInputs port;
    port.tide.hasHarmonicData = false;
    port.tide.tenTable.meanLevel = 250.0f; // 2.5 m
    port.kind = PortRecordKind::FrenchSubordinate;
    port.french.hwHeightSpring = 0.6f; // at 95
    port.french.hwHeightNeap = 0.1f;   // at 45: 0.35 m at 70
    const Outcome<float> level = ComputeHeightAtInstant(port, kJune21of2026);
    ASSERT_TRUE(level.ok());
    EXPECT_NEAR(*level, 2.85f, 1e-5);

    AnchoringInputs inputs;
    inputs.sampling = port;
    inputs.start = kJune21of2026 + 0.3;
    inputs.days = 3;
    inputs.levels = shipOnFlatGround();
    inputs.startTideHeight = *level;
    const Outcome<AnchoringResult> run = RunAnchoringCalculation(inputs);
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(run->events.empty());
    EXPECT_EQ(run->samplesExamined, 0u);
    EXPECT_EQ(run->maxDepth, run->initialDepth);
    EXPECT_EQ(run->minDepth, run->initialDepth);
    EXPECT_EQ(run->maxDepthTime, inputs.start);
    EXPECT_EQ(run->minDepthTime, inputs.start);
    EXPECT_FLOAT_EQ(run->leastInitialDepths.clearance, 2.8f);
    EXPECT_FLOAT_EQ(run->leastInitialDepths.afloat, 1.8f);
    EXPECT_FLOAT_EQ(run->leastInitialDepths.covered, 0.0f);
}

// A run samples days + 1 sample days, hands the detector only the samples within the period and
// finds the same extremes as a plain scan of the samples.
TEST(AnchoringRun, TwoDaysOfAMainPort) {
    const DaySamplingInputs port = shallowPort(2000.0f, 0.0f);
    AnchoringInputs inputs;
    inputs.sampling = port;
    inputs.start = kJune21of2026 + 18.0 / 24.0; // 18:00
    inputs.days = 2;
    inputs.levels = shipOnFlatGround();
    inputs.levels.chartedDepth = 3.0f;
    inputs.startTideHeight = *ComputeHeightAtInstant(port, inputs.start);
    const Outcome<AnchoringResult> run = RunAnchoringCalculation(inputs);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run->curve.size(), 3u);
    EXPECT_EQ(run->samplesExamined, 3u * kSamplesPerDay);

    // Independent scan of the period's minutes.
    float low = run->initialDepth;
    float high = run->initialDepth;
    for (int day = 0; day < 3; ++day) {
        const SampleDay s = SynthesiseSampleDay(port, inputs.start + day);
        for (int n = 0; n < kSamplesPerDay; ++n) {
            if (s.instants[n] <= inputs.start + 2.0) {
                low = std::min(low, s.heights[n] + 3.0f);
                high = std::max(high, s.heights[n] + 3.0f);
            }
        }
    }
    EXPECT_FLOAT_EQ(run->minDepth, low);
    EXPECT_FLOAT_EQ(run->maxDepth, high);
    // Tide of -1 .. 3 m on a place charted at 3 m: depth 2 .. 6 m, so the ship (1.8 m) stays
    // afloat and the ground covered; the clearance level 2.8 m is crossed about four times a day.
    for (const AnchoringEvent& e : run->events) {
        EXPECT_EQ(anchoringKindOf(e.code), AnchoringKind::Clearance);
        EXPECT_GE(e.time, inputs.start);
        EXPECT_LE(e.time, inputs.start + 2.0);
    }
    EXPECT_GE(run->events.size(), 6u);
    EXPECT_LE(run->events.size(), 10u);
    // The curve of the last sample day stops at the end of the period.
    for (const AnchoringCurveDay& day : run->curve) {
        for (const AnchoringCurvePoint& p : day.points) {
            EXPECT_LE(p.instant, inputs.start + 2.0);
        }
    }
    EXPECT_EQ(run->curve[0].points.size(), 1u + (1440 - 1) / 9 + 1); // minutes 0, 1, 10, .. 1432
    EXPECT_EQ(run->curve[2].points.size(), 1u);                      // only its minute 0
}

// A year of a shallow tide that crosses each level about eight times a day records far more than
// days x 12 + 200 events, all kept.
TEST(AnchoringRun, AYearOfAShallowTideKeepsEveryEvent) {
    const DaySamplingInputs port = shallowPort(200.0f, 1000.0f);
    AnchoringInputs inputs;
    inputs.sampling = port;
    inputs.start = kJune21of2026;
    inputs.days = 365;
    inputs.levels.chartedDepth = 0.0f;
    inputs.levels.draft = 0.9f;
    inputs.levels.clearance = 0.2f;
    inputs.startTideHeight = *ComputeHeightAtInstant(port, inputs.start);
    const Outcome<AnchoringResult> run = RunAnchoringCalculation(inputs);
    ASSERT_TRUE(run.ok());
    EXPECT_GT(run->events.size(), std::size_t(365 * 12 + 200));
    // Events alternate within each kind and are in time order.
    std::array<bool, 3> state = {run->startStates.clearance, run->startStates.afloat,
                                 run->startStates.covered};
    double last = inputs.start;
    for (const AnchoringEvent& e : run->events) {
        const auto kind = static_cast<std::size_t>(anchoringKindOf(e.code));
        const bool above =
            kind == 0 ? e.code == Code::ClearanceRegained : static_cast<int>(e.code) % 2 == 1;
        ASSERT_NE(above, state[kind]);
        state[kind] = above;
        ASSERT_GE(e.time, last);
        last = e.time;
    }
}

} // namespace
} // namespace zephrune
