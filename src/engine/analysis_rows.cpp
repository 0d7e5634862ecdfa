/*
 * Fills one design row of the harmonic least-squares fit per observed height, for the extended or
 * the simplified method. Both take the local hour from hourOfDay and the astronomy from the same
 * tide-argument routines the prediction uses, then write 1 for the mean level followed by cosine
 * and sine columns. The caller owns the row and must size it as the header's counts say; the
 * asserts check only that.
 */
#include "engine/analysis_rows.h"

#include <cassert>
#include <cmath>

#include "engine/constituents.h"
#include "engine/numeric.h"
#include "engine/simplified_terms.h"
#include "engine/sine_cosine.h"
#include "engine/tide_day.h"

namespace zephrune {

namespace {

// Hours since the local midnight that starts the observation's day, 0 <= H < 24.
double hourOfDay(double localJulianDay) {
    // Julian days begin at noon, so subtracting 0.5 puts the day boundary at midnight: for
    // 2460000.75, basicInt of 2460000.25 is 2460000, leaving 0.25 day, that is 6 hours.
    return (localJulianDay - basicInt(localJulianDay - 0.5) - 0.5) * 24.0;
}

} // namespace

void FillExtendedAnalysisRow(double localJulianDay, float zone, std::span<double> row) {
    assert(static_cast<int>(row.size()) == kExtendedAnalysisUnknowns);
    const double hour = hourOfDay(localJulianDay);
    // The arguments at localJulianDay − zone/24 (day offset 0).
    const TideArguments args = ComputeExtendedTideArguments(localJulianDay, zone, 0);
    row[0] = 1.0;
    for (const ConstituentDefinition& c : ConstituentDefinitions) {
        // The longitudes from args are added as they come, while the hour rate, the constant and,
        // below, the nodal angle u are converted from degrees.
        const double v = c.species * 15.0 * hour * kRadiansPerDegree +
                         c.moonMultiplier * args.moonMeanLongitude +
                         c.sunMultiplier * args.sunMeanLongitude +
                         c.perigeeMultiplier * args.perigeeLongitude +
                         c.solarPerigeeMultiplier * args.solarPerigeeLongitude +
                         c.constantDegrees * kRadiansPerDegree;
        const double f = c.nodalFactor(args.nodeLongitude, args.perigeeLongitude);
        const double u = c.nodalAngle(args.nodeLongitude, args.perigeeLongitude);
        const SineCosine turn = SineCosineOf(v + u * kRadiansPerDegree);
        row[1 + c.index] = f * turn.cosine;
        row[1 + kConstituentCount + c.index] = f * turn.sine;
    }
}

int SimplifiedAnalysisUnknowns(bool includeSa) {
    return includeSa ? kSimplifiedAnalysisUnknownsWithSa : kSimplifiedAnalysisUnknownsWithoutSa;
}

void FillSimplifiedAnalysisRow(double localJulianDay, float zone, bool includeSa,
                               std::span<double> row) {
    assert(static_cast<int>(row.size()) == SimplifiedAnalysisUnknowns(includeSa));
    const double hour = hourOfDay(localJulianDay);
    const TideArguments args = ComputeTideArguments(localJulianDay, zone, 0);
    const int firstSource = includeSa ? kSa : kK1;
    row[0] = 1.0;
    for (const SimplifiedTerm& term : kSimplifiedTermTable) {
        if (term.source < firstSource) {
            continue;
        }
        const double v = term.species * 15.0 * hour * kRadiansPerDegree + termArgument(term, args) +
                         term.extraDegrees * kRadiansPerDegree;
        const SineCosine turn = SineCosineOf(v);
        // Without Sa, K1 takes columns 1 and 2 and M2, third after K1, takes 7 and 8; with Sa
        // every pair moves two columns right.
        const int cosineColumn = 1 + 2 * (term.source - firstSource);
        // The assignment is what clears the pair for this row, so the row need not be zeroed
        // beforehand; a derived term met before its own would be overwritten.
        if (term.ratio == 1.0) { // the stored constituent's own term, before its derived ones
            row[cosineColumn] = turn.cosine;
            row[cosineColumn + 1] = turn.sine;
        } else {
            row[cosineColumn] += term.ratio * turn.cosine;
            row[cosineColumn + 1] += term.ratio * turn.sine;
        }
    }
}

} // namespace zephrune
