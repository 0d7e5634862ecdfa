/*
 * Fits harmonic constants to observed heights. A shared solver feeds one design row per
 * observation into the normal equations, solves them, and rounds the solution to single precision.
 * The two public fits then turn that solution into stored tables. The simplified fit reads
 * interleaved cosine and sine columns, and the extended fit reads all cosine terms and then all
 * sine terms. Every pair goes through ConvertFittedPair, and the first pair that does not fit
 * fails the whole fit with its index.
 */
#include "engine/harmonic_fit.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/analysis_rows.h"
#include "engine/least_squares.h"
#include "engine/numeric.h"

namespace zephrune {

namespace {

// Progress is reported after each 1024th observation, so a series of 1,023 observations reports
// nothing.
constexpr int kProgressStep = 1024;

// FillRow writes the design row of one instant into the reused buffer. The buffer's length is
// `unknowns` for every observation, which addObservation asserts.
template <typename FillRow>
Outcome<std::vector<double>> solve(std::span<const ObservedHeight> heights, int unknowns,
                                   const FitProgress& progress, FillRow fillRow) {
    // An empty series, or one beyond the limit, fails before any summing, with the count given as
    // the detail.
    if (heights.empty() || heights.size() > static_cast<size_t>(kMaxAnalysisObservations)) {
        return Outcome<std::vector<double>>::failure(ErrorCode::BadValue,
                                                     std::to_string(heights.size()));
    }
    NormalEquations equations(unknowns);
    // One buffer is reused for every row, so memory stays in the normal equations alone.
    std::vector<double> row(static_cast<size_t>(unknowns));
    int done = 0;
    for (const ObservedHeight& h : heights) {
        fillRow(h.localJulianDay, row);
        equations.addObservation(row, static_cast<double>(h.heightMillimetres));
        // The counter advances even without a callback; the test of `progress` only skips the
        // call.
        if (++done % kProgressStep == 0 && progress) {
            progress(done);
        }
    }
    // This fails when the normal matrix is refused, for example with fewer observations than
    // unknowns.
    std::optional<std::vector<double>> x = SolveNormalEquations(equations);
    if (!x) {
        return Outcome<std::vector<double>>::failure(ErrorCode::NoConvergence);
    }
    // The solution is kept in single precision, as the tables store it.
    for (double& value : *x) {
        value = static_cast<double>(static_cast<float>(value));
    }
    return std::move(*x);
}

} // namespace

// Example: C = 3 and S = −4 give an amplitude of 5 and atan2 of −53.13 degrees, which rounds to
// −53 and becomes 307. The highest phase that rounding can give is 180.
std::optional<FittedConstituent> ConvertFittedPair(double c, double s) {
    const double amplitude = roundHalfEven(std::hypot(c, s));
    // The test is written as a negated <= so that a NaN amplitude, for which every comparison is
    // false, is refused too.
    if (!(amplitude <= kMaxFittedAmplitude)) {
        return std::nullopt;
    }
    double phase = roundHalfEven(std::atan2(s, c) * 180.0 / kPi);
    if (phase < 0.0) {
        phase += 360.0;
    }
    phase += 0.0; // -0 (a phase of -0.4 degrees) is stored as 0
    return FittedConstituent{static_cast<float>(amplitude), static_cast<float>(phase)};
}

Outcome<TenConstituentTable> FitSimplifiedConstituents(std::span<const ObservedHeight> heights,
                                                       float zone, bool includeSa,
                                                       const FitProgress& progress) {
    const Outcome<std::vector<double>> x =
        solve(heights, SimplifiedAnalysisUnknowns(includeSa), progress,
              [zone, includeSa](double instant, std::span<double> row) {
                  FillSimplifiedAnalysisRow(instant, zone, includeSa, row);
              });
    if (!x) {
        return Outcome<TenConstituentTable>::failure(x.error(), x.detail());
    }
    TenConstituentTable table;
    // The mean level is not rounded, unlike the extended Z0.
    table.meanLevel = static_cast<float>((*x)[0] / 10.0);
    const int first = includeSa ? 0 : 1;
    for (int r = first; r < 10; ++r) {
        // Pair r takes columns 1 + 2(r − first) and the next. With Sa, r = 0 reads columns 1 and
        // 2, and r = 1 reads 3 and 4. Without Sa, r = 1 reads 1 and 2.
        const int column = 1 + 2 * (r - first);
        const auto pair = ConvertFittedPair((*x)[column], (*x)[column + 1]);
        if (!pair) {
            // The detail is the index in table order, 0 being Sa.
            return Outcome<TenConstituentTable>::failure(ErrorCode::BadValue, std::to_string(r));
        }
        table.amplitudes[r] = pair->amplitude;
        table.phases[r] = pair->phase;
    }
    return table;
}

Outcome<ConstituentSet> FitExtendedConstituents(std::span<const ObservedHeight> heights, float zone,
                                                const FitProgress& progress) {
    const Outcome<std::vector<double>> x = solve(heights, kExtendedAnalysisUnknowns, progress,
                                                 [zone](double instant, std::span<double> row) {
                                                     FillExtendedAnalysisRow(instant, zone, row);
                                                 });
    if (!x) {
        return Outcome<ConstituentSet>::failure(x.error(), x.detail());
    }
    ConstituentSet set;
    // Z0 is rounded half to even before its range check, and a NaN fails the check because every
    // comparison with it is false.
    const double z0 = roundHalfEven((*x)[0] / 10.0);
    if (!(z0 >= kMinFittedZ0 && z0 <= kMaxFittedZ0)) {
        return Outcome<ConstituentSet>::failure(ErrorCode::BadValue, "Z0");
    }
    set.z0 = static_cast<float>(z0);
    for (int j = 0; j < kConstituentCount; ++j) {
        // Cosine terms fill columns 1 to count, and sine terms fill the next count columns.
        const auto pair = ConvertFittedPair((*x)[1 + j], (*x)[1 + kConstituentCount + j]);
        if (!pair) {
            return Outcome<ConstituentSet>::failure(ErrorCode::BadValue, std::to_string(j));
        }
        set.pairs[j] = {pair->amplitude, pair->phase};
    }
    return set;
}

} // namespace zephrune
