#include "engine/analysis_rows.h"

#include "engine/least_squares.h"
#include "engine/nodal.h"
#include "engine/numeric.h"
#include "engine/tide_day.h"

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

// The mean elements at a universal-time Julian day, in degrees, unreduced: lunar and solar mean
// longitudes referred to 1900 January 0.5, with the principal periodic terms of the moon
// (E. W. Brown's lunar theory as tabulated for tide prediction).
struct Elements {
    double s, h, p, n;
};
Elements elementsAt(double universalJulianDay) {
    const double t = (universalJulianDay - 2415020.0) / 36525.0;
    const double a = std::sin((51.2 + 20.2 * t) * kDegree);
    const double b = 0.003964 * std::sin((346.56 + 132.87 * t - 0.0091731 * t * t) * kDegree);
    const double n = 259.183275 - 1934.142 * t + 0.002078 * t * t + 2.2e-6 * t * t * t;
    double s = 270.434164 + 481267.8831 * t - 0.001133 * t * t + 1.9e-6 * t * t * t;
    double anomaly = 296.104608 + 477198.8491 * t + 0.009192 * t * t + 1.44e-5 * t * t * t;
    s += 2.33e-4 * a + b + 0.001964 * std::sin(n * kDegree);
    anomaly += 8.17e-4 * a + b + 0.002541 * std::sin(n * kDegree);
    const double h = 279.69668 + 36000.76892 * t + 3.025e-4 * t * t;
    return {s, h, s - anomaly, n};
}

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
// (species, multipliers of s, h, p and the negated node, quarter periods, ratio to the stored
// constituent, written out here), every half hour for 30 days, fitted back without Sa: the
// constants come back within a tenth of a millimetre and a hundredth of a degree.
TEST(AnalysisRows, SimplifiedFitRecoversTheConstantsOfADirectHarmonicSum) {
    struct Term {
        int k, a, b, c, d, q;
        double ratio;
        int source; // 1 K1, 2 O1, 3 Q1, 4 M2, 5 N2, 6 S2, 7 MN4, 8 M4, 9 MS4
        double extra;
    };
    const Term terms[] = {
        {1, 0, 1, 0, 0, 1, 1.0, 1, 0},           {1, -2, 1, 0, 0, -1, 1.0, 2, 0},
        {1, -3, 1, 1, 0, -1, 1.0, 3, 0},         {1, 0, -1, 0, 0, 1, -1.0 / 3.0, 1, 0},
        {1, -2, 1, 0, -1, -1, 1.0 / 5.3, 2, 0},  {1, 0, 1, 0, 1, 1, 1.0 / 7.4, 1, 0},
        {2, -2, 2, 0, 0, 0, 1.0, 4, 0},          {2, -3, 2, 1, 0, 0, 1.0, 5, 0},
        {2, 0, 0, 0, 0, 0, 1.0, 6, 0},           {2, -4, 2, 2, 0, 0, 1.0 / 7.6, 5, 0},
        {2, -4, 4, 0, 0, 0, 1.0 / 6.3, 5, 0},    {2, -3, 4, -1, 0, 0, 1.0 / 5.3, 5, 0},
        {2, -1, 2, -1, 0, 0, -1.0 / 35.0, 4, 0}, {2, 0, 2, 0, 0, 0, 1.0 / 3.7, 6, 0},
        {2, 0, -1, 0, 0, 0, 1.0 / 17.0, 6, 283}, {2, -2, 2, 0, -1, 0, -1.0 / 27.0, 4, 0},
        {2, 0, 2, 0, 1, 0, 1.0 / 12.0, 6, 0},    {4, -5, 4, 1, 0, 0, 1.0, 7, 0},
        {4, -4, 4, 0, 0, 0, 1.0, 8, 0},          {4, -2, 2, 0, 0, 0, 1.0, 9, 0},
    };
    const double z0 = 4321.0; // mm
    const double amplitude[10] = {0, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    const double phase[10] = {0, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    const float zone = -3.0f;

    NormalEquations equations(kSimplifiedAnalysisUnknownsWithoutSa);
    std::vector<double> row(kSimplifiedAnalysisUnknownsWithoutSa);
    for (int i = 0; i < 30 * 48; ++i) {
        const double local = kMarch3of2026 + i / 48.0;
        const double hour = (i % 48) / 2.0;
        const Elements e = elementsAt(local - zone / 24.0);
        double height = z0;
        for (const Term& t : terms) {
            const double v = t.k * 15.0 * hour + t.a * e.s + t.b * e.h + t.c * e.p - t.d * e.n +
                             t.q * 90.0 + t.extra;
            height += t.ratio * amplitude[t.source] * std::cos((v - phase[t.source]) * kDegree);
        }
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
