#include "engine/harmonic_fit.h"

#include "engine/height_table.h"
#include "engine/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrune {
namespace {

constexpr double kFitDegree = kPi / 180.0;
constexpr double kFitMarch3of2026 = 2461102.5; // 2026-03-03 00:00, local Julian day

TEST(HarmonicFit, FittedPairsBecomeWholeAmplitudesAndPhasesFrom0To359) {
    struct Case {
        double c, s;
        float amplitude, phase;
    };
    const double tanOf = std::tan(0.4 * kFitDegree);
    const double tanOfSix = std::tan(0.6 * kFitDegree);
    const Case cases[] = {
        {100, 0, 100, 0},
        {-100, 0, 100, 180},
        {100, -100, 141, 315},
        {0, 50, 50, 90},   // an exact zero cosine term is a valid pair
        {0, -50, 50, 270}, //
        {12.5, 0, 12, 0},  // halves to even
        {13.5, 0, 14, 0},
        {1000, -1000 * tanOf, 1000, 0},      // -0.4 degrees
        {1000, -1000 * tanOfSix, 1000, 359}, // -0.6 degrees
        {-1000, -1000 * tanOf, 1000, 180},   //
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.c << ", " << c.s);
        const auto pair = ConvertFittedPair(c.c, c.s);
        ASSERT_TRUE(pair.has_value());
        EXPECT_EQ(pair->amplitude, c.amplitude);
        EXPECT_EQ(pair->phase, c.phase);
    }
    EXPECT_TRUE(ConvertFittedPair(32767.4, 0).has_value());
    EXPECT_FALSE(ConvertFittedPair(32767.6, 0).has_value()) << "no wrap past the 16-bit field";
    EXPECT_FALSE(ConvertFittedPair(std::nan(""), 0).has_value());
}

// Heights of a port whose constants are known, predicted by the program every `step` days over
// `days` days.
std::vector<ObservedHeight> predictedHeights(const DaySamplingInputs& port, int days, double step) {
    std::vector<ObservedHeight> heights;
    for (double t = 0.0; t < days; t += step) {
        const Outcome<float> metres = ComputeHeightAtInstant(port, kFitMarch3of2026 + t);
        EXPECT_TRUE(metres.ok());
        heights.push_back({kFitMarch3of2026 + t, 1000.0f * *metres});
    }
    return heights;
}

DaySamplingInputs portWithMeanLevel(float centimetres) {
    DaySamplingInputs port;
    port.tide.method = PredictionMethod::Simplified;
    port.tide.constituentZone = 0.0f;
    port.displayZone = 0.0f;
    port.tide.tenTable.meanLevel = centimetres;
    port.tide.tenTable.amplitudes = {0, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    port.tide.tenTable.phases = {0, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    return port;
}

// The program's prediction interpolates each species between midnights, which the fit's model
// does not: a fit of its own heights comes back within a few millimetres and a degree.
TEST(HarmonicFit, SimplifiedFitOfPredictedHeightsKeepsTheSignOfTheMeanLevel) {
    for (const float meanLevel : {430.0f, -45.67f}) {
        SCOPED_TRACE(meanLevel);
        const DaySamplingInputs port = portWithMeanLevel(meanLevel);
        const auto table =
            FitSimplifiedConstituents(predictedHeights(port, 30, 1.0 / 48.0), 0.0f, false);
        ASSERT_TRUE(table.ok());
        EXPECT_NEAR(table->meanLevel, meanLevel, 0.1);
        EXPECT_EQ(table->amplitudes[0], 0.0f);
        EXPECT_EQ(table->phases[0], 0.0f);
        for (int r = 1; r < 10; ++r) {
            SCOPED_TRACE(r);
            EXPECT_NEAR(table->amplitudes[r], port.tide.tenTable.amplitudes[r], 10.0);
            double error = std::fabs(table->phases[r] - port.tide.tenTable.phases[r]);
            EXPECT_LE(std::min(error, 360.0 - error), 2.0);
        }
    }
}

// The extended method: a port of the ten main constituents and a few smaller ones, its heights
// predicted hourly for 300 days, fitted with all 116: each constituent comes back within 10 mm
// (those the port does not have, as 10 mm at most) and the larger ones within a degree. S2 comes
// back 8 mm short: the prediction interpolates each species' amplitude between midnights, and the
// semidiurnal species of M2 and S2 beats within the day.
TEST(HarmonicFit, ExtendedFitOfPredictedHeightsRecoversEveryConstituent) {
    DaySamplingInputs port;
    port.tide.method = PredictionMethod::Extended;
    port.tide.constituents.z0 = 412.0f;
    const struct {
        int index;
        float amplitude, phase;
    } present[] = {{18, 70, 80},   {10, 65, 330}, {8, 20, 290},  {38, 1500, 100}, {33, 300, 80},
                   {45, 520, 140}, {64, 20, 200}, {67, 40, 210}, {73, 25, 250},   {47, 140, 145},
                   {16, 23, 78},   {31, 40, 60},  {32, 36, 120}, {34, 57, 85},    {42, 43, 120}};
    for (const auto& p : present) {
        port.tide.constituents.pairs[p.index] = {p.amplitude, p.phase};
    }
    const auto set = FitExtendedConstituents(predictedHeights(port, 300, 1.0 / 24.0), 0.0f);
    ASSERT_TRUE(set.ok());
    EXPECT_NEAR(set->z0, 412.0f, 1.0f);
    for (int j = 0; j < kConstituentCount; ++j) {
        SCOPED_TRACE(j);
        const ConstituentPair expected = port.tide.constituents.pairs[j];
        EXPECT_NEAR(set->pairs[j].amplitude, expected.amplitude, 10.0f);
        if (expected.amplitude >= 100.0f) {
            double error = std::fabs(set->pairs[j].phase - expected.phase);
            EXPECT_LE(std::min(error, 360.0 - error), 1.0);
        }
    }
}

TEST(HarmonicFit, RefusesWhatCannotGiveConstants) {
    const DaySamplingInputs port = portWithMeanLevel(430.0f);
    // Fewer observations than unknowns.
    const auto few = predictedHeights(port, 1, 1.0 / 8.0);
    EXPECT_EQ(FitSimplifiedConstituents(few, 0.0f, true).error(), ErrorCode::NoConvergence);
    EXPECT_EQ(FitExtendedConstituents(few, 0.0f).error(), ErrorCode::NoConvergence);
    // Nothing, and more than the most an analysis takes.
    EXPECT_EQ(FitSimplifiedConstituents({}, 0.0f, true).error(), ErrorCode::BadValue);
    std::vector<ObservedHeight> tooMany(kMaxAnalysisObservations + 1,
                                        ObservedHeight{kFitMarch3of2026, 1000.0f});
    EXPECT_EQ(FitSimplifiedConstituents(tooMany, 0.0f, false).error(), ErrorCode::BadValue);
    // Heights too large for the amplitude field.
    std::vector<ObservedHeight> huge = predictedHeights(port, 30, 1.0 / 24.0);
    for (ObservedHeight& h : huge) {
        h.heightMillimetres *= 100.0f;
    }
    const auto refused = FitSimplifiedConstituents(huge, 0.0f, false);
    EXPECT_EQ(refused.error(), ErrorCode::BadValue);
}

// About six months are needed to tell the 116 constituents apart: 90 days of hourly heights leave
// pairs such as K1 and P1 (a period of six months between them) unresolved, and the normal matrix
// fails the inverse check. The simplified fit takes the same heights.
TEST(HarmonicFit, NinetyDaysAreTooShortForTheExtendedFit) {
    DaySamplingInputs port = portWithMeanLevel(430.0f);
    const auto heights = predictedHeights(port, 90, 1.0 / 24.0);
    const auto extended = FitExtendedConstituents(heights, 0.0f);
    ASSERT_FALSE(extended.ok());
    EXPECT_EQ(extended.error(), ErrorCode::NoConvergence);
    EXPECT_TRUE(FitSimplifiedConstituents(heights, 0.0f, false).ok());
}

// The most observations an analysis takes are taken; one more is refused (32,766 and 32,767).
TEST(HarmonicFit, TakesAsManyObservationsAsTheFileCanHold) {
    const DaySamplingInputs port = portWithMeanLevel(430.0f);
    std::vector<ObservedHeight> heights = predictedHeights(port, 30, 1.0 / 48.0);
    const std::size_t month = heights.size();
    while (heights.size() < static_cast<std::size_t>(kMaxAnalysisObservations)) {
        heights.push_back(heights[heights.size() % month]);
    }
    const auto table = FitSimplifiedConstituents(heights, 0.0f, false);
    ASSERT_TRUE(table.ok());
    EXPECT_NEAR(table->amplitudes[4], 1500.0f, 10.0f);
    heights.push_back(heights.front());
    EXPECT_EQ(FitSimplifiedConstituents(heights, 0.0f, false).error(), ErrorCode::BadValue);
}

TEST(HarmonicFit, ProgressCountsTheObservationsTaken) {
    const DaySamplingInputs port = portWithMeanLevel(430.0f);
    const auto heights = predictedHeights(port, 45, 1.0 / 48.0); // 2,160 observations
    std::vector<int> seen;
    ASSERT_TRUE(FitSimplifiedConstituents(heights, 0.0f, true, [&seen](int done) {
                    seen.push_back(done);
                }).ok());
    EXPECT_EQ(seen, (std::vector<int>{1024, 2048}));
}

} // namespace
} // namespace zephrune
