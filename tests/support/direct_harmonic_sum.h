#pragma once

// The tide height at a display-zone instant as a direct double-precision sum of the 116
// constituents: f A cos(V + u - G + k x 360 degrees x the fraction of the constituent-zone day),
// V, f and u evaluated at that very instant, no species and no interpolation through the day.
// A reference for the high- and low-water search that shares none of its set-up of a day.
#include "engine/constituents.h"
#include "engine/extremes.h"
#include "engine/tide_day.h"

#include <cmath>

namespace zephrune::testing {

// One constituent's term of the direct sum at an instant: f A cos(argument).
struct DirectTerm {
    double amplitude = 0.0; // f A, mm
    double argument = 0.0;  // V + u - G + k x 360 degrees x the day fraction, radians
    int species = 0;        // k, cycles a day
};

// Calls visit(term) for each constituent of non-zero amplitude at a display-zone instant.
template <typename Visit>
inline void forEachDirectTerm(const ExtremesInputs& inputs, double displayTime, Visit&& visit) {
    const double zoneTime =
        displayTime + static_cast<double>(inputs.tide.constituentZone - inputs.displayZone) / 24.0;
    const double dayFraction = zoneTime - 0.5 - std::floor(zoneTime - 0.5);
    const TideArguments a = ComputeExtendedTideArguments(zoneTime, inputs.tide.constituentZone, 0);
    constexpr double kRadian = 3.14159265358979323846 / 180.0;
    for (const ConstituentDefinition& row : ConstituentDefinitions) {
        const ConstituentPair& pair = inputs.tide.constituents.pairs[row.index];
        if (pair.amplitude == 0.0f) {
            continue;
        }
        const double v =
            row.moonMultiplier * a.moonMeanLongitude + row.sunMultiplier * a.sunMeanLongitude +
            row.perigeeMultiplier * a.perigeeLongitude +
            row.solarPerigeeMultiplier * a.solarPerigeeLongitude + row.constantDegrees * kRadian +
            row.species * 2.0 * 3.14159265358979323846 * dayFraction;
        const double f = row.nodalFactor(a.nodeLongitude, a.perigeeLongitude);
        const double u = row.nodalAngle(a.nodeLongitude, a.perigeeLongitude) * kRadian;
        visit(DirectTerm{f * pair.amplitude, v + u - pair.phase * kRadian, row.species});
    }
}

inline double directHeightMm(const ExtremesInputs& inputs, double displayTime) {
    double sum = 10.0 * static_cast<double>(inputs.tide.constituents.z0);
    forEachDirectTerm(inputs, displayTime, [&](const DirectTerm& term) {
        sum += term.amplitude * std::cos(term.argument);
    });
    return sum;
}

} // namespace zephrune::testing
