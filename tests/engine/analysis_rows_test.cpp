#include "engine/analysis_rows.h"

#include "engine/least_squares.h"
#include "engine/nodal.h"
#include "engine/numeric.h"
#include "engine/tide_day.h"

#include "support/simplified_direct_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zephrune {
namespace {

constexpr double kDegree = kPi / 180.0;
constexpr double kMarch3of2026 = 2461102.5; // 2026-03-03 00:00, local Julian day

// The prediction of a set-up at one of its midnights: the sum of its species, each at its phase
// (the hour term is 0 at midnight).
double speciesSum(const SpeciesAtMidnight& species) {
    double sum = 0.0;
    for (int k = 0; k < kSpeciesCount; ++k) {
        sum += species.amplitude[k] * std::cos(species.phase[k]);
    }
    return sum;
}

// Σ A·(X·cos G + Y·sin G) over the pairs of a row: what the row predicts for amplitudes A and
// phase lags G.
double rowPrediction(const std::vector<double>& row, const std::vector<double>& amplitudes,
                     const std::vector<double>& phasesDegrees) {
    const size_t pairs = amplitudes.size();
    double sum = 0.0;
    for (size_t j = 0; j < pairs; ++j) {
        const double g = phasesDegrees[j] * kDegree;
        sum += amplitudes[j] * (row[1 + 2 * j] * std::cos(g) + row[2 + 2 * j] * std::sin(g));
    }
    return sum;
}

// At a midnight of the file's zone, a row times the port's constants equals the day set-up of the
// same method at that midnight, for every constituent at once.
TEST(AnalysisRows, ExtendedRowAtMidnightPredictsWhatTheDaySetUpPredicts) {
    ConstituentSet set;
    std::vector<double> amplitudes, phases;
    for (int j = 0; j < kConstituentCount; ++j) {
        set.pairs[j] = {static_cast<float>(10 + (37 * j) % 400),
                        static_cast<float>((53 * j) % 360)};
    }
    for (const float zone : {0.0f, 1.0f, -3.5f}) {
        SCOPED_TRACE(zone);
        for (const double day : {kMarch3of2026, kMarch3of2026 + 200.0}) {
            std::vector<double> row(kExtendedAnalysisUnknowns);
            FillExtendedAnalysisRow(day, zone, row);
            EXPECT_EQ(row[0], 1.0);
            // The extended layout is all cosines, then all sines; rowPrediction reads pairs.
            std::vector<double> paired(1 + 2 * kConstituentCount);
            paired[0] = row[0];
            amplitudes.clear();
            phases.clear();
            for (int j = 0; j < kConstituentCount; ++j) {
                paired[1 + 2 * j] = row[1 + j];
                paired[2 + 2 * j] = row[1 + kConstituentCount + j];
                amplitudes.push_back(set.pairs[j].amplitude);
                phases.push_back(set.pairs[j].phase);
            }
            const double expected = speciesSum(ComputeExtendedSpeciesAtDayStart(set, zone, day));
            EXPECT_NEAR(rowPrediction(paired, amplitudes, phases), expected, 1e-8);
        }
    }
}

TEST(AnalysisRows, SimplifiedRowAtMidnightPredictsWhatTheDaySetUpPredicts) {
    TenConstituentTable table;
    table.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    table.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    for (const bool includeSa : {true, false}) {
        SCOPED_TRACE(includeSa);
        TenConstituentTable port = table;
        if (!includeSa) {
            port.amplitudes[0] = 0.0f;
        }
        std::vector<double> amplitudes, phases;
        for (int r = includeSa ? 0 : 1; r < 10; ++r) {
            amplitudes.push_back(port.amplitudes[r]);
            phases.push_back(port.phases[r]);
        }
        for (const float zone : {0.0f, 2.0f}) {
            std::vector<double> row(SimplifiedAnalysisUnknowns(includeSa));
            FillSimplifiedAnalysisRow(kMarch3of2026 + 17.0, zone, includeSa, row);
            EXPECT_EQ(row.size(), includeSa ? 21u : 19u);
            EXPECT_EQ(row[0], 1.0);
            const double expected =
                speciesSum(ComputeSpeciesAtDayStart(port, zone, kMarch3of2026 + 17.0));
            EXPECT_NEAR(rowPrediction(row, amplitudes, phases), expected, 1e-8);
        }
    }
}

using testing::Elements;
using testing::elementsAt;

// M2's columns at 15:30 local time in zone +2, V(M2) = 30°·H + 2h − 2s with the nodal factor and
// angle of M2 at that instant.
TEST(AnalysisRows, HourTermAndZoneOfTheExtendedRow) {
    const double local = kMarch3of2026 + 15.5 / 24.0;
    std::vector<double> row(kExtendedAnalysisUnknowns);
    FillExtendedAnalysisRow(local, 2.0f, row);

    const Elements e = elementsAt(local - 2.0 / 24.0);
    const double v = (30.0 * 15.5 + 2.0 * e.h - 2.0 * e.s) * kDegree;
    const double node = std::fmod(e.n, 360.0) * kDegree;
    const double perigee = std::fmod(e.p, 360.0) * kDegree;
    const double f = NodalFactorM2(node, perigee);
    const double u = NodalAngleM2(node, perigee) * kDegree;
    constexpr int kM2 = 38;
    EXPECT_NEAR(row[1 + kM2], f * std::cos(v + u), 1e-8);
    EXPECT_NEAR(row[1 + 116 + kM2], f * std::sin(v + u), 1e-8);
    // Sa (k = 0, no nodal correction): cos h and sin h, whatever the hour.
    EXPECT_NEAR(row[1], std::cos(e.h * kDegree), 1e-8);
    EXPECT_NEAR(row[1 + 116], std::sin(e.h * kDegree), 1e-8);
}

// Heights summed directly, term by term, from the simplified method's 21 equilibrium terms
// (support/simplified_direct_sum.h, written out from the term table), every half hour for 30 days,
// fitted back without Sa: the constants come back within a tenth of a millimetre and a hundredth of
// a degree.
TEST(AnalysisRows, SimplifiedFitRecoversTheConstantsOfADirectHarmonicSum) {
    const double z0 = 4321.0; // mm
    const double amplitude[10] = {0, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    const double phase[10] = {0, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    const float zone = -3.0f;

    NormalEquations equations(kSimplifiedAnalysisUnknownsWithoutSa);
    std::vector<double> row(kSimplifiedAnalysisUnknownsWithoutSa);
    for (int i = 0; i < 30 * 48; ++i) {
        const double local = kMarch3of2026 + i / 48.0;
        const double hour = (i % 48) / 2.0;
        const double height = testing::simplifiedDirectHeight(hour, elementsAt(local - zone / 24.0),
                                                              z0, amplitude, phase);
        FillSimplifiedAnalysisRow(local, zone, false, row);
        equations.addObservation(row, height);
    }
    const auto x = SolveNormalEquations(equations);
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR((*x)[0], z0, 0.1);
    for (int r = 1; r < 10; ++r) {
        SCOPED_TRACE(r);
        const double c = (*x)[1 + 2 * (r - 1)];
        const double s = (*x)[2 + 2 * (r - 1)];
        EXPECT_NEAR(std::hypot(c, s), amplitude[r], 0.1);
        double found = std::atan2(s, c) / kDegree;
        found += found < 0.0 ? 360.0 : 0.0;
        double error = std::fabs(found - phase[r]);
        error = std::min(error, 360.0 - error);
        EXPECT_LT(error, 0.01);
    }
}

} // namespace
} // namespace zephrune
