/*
 * Computes the tide coefficient at a minute of a prepared day, scaling the interpolated
 * semidiurnal sum by a divisor built from the port's stored M2, N2 and S2 amplitudes.
 */
#include "engine/coefficient.h"

#include "engine/numeric.h"
#include "engine/simplified_terms.h"

#include <cmath>

namespace zephrune {

double CoefficientDivisor(const TenConstituentTable& table) {
    const double m2 = table.amplitudes[kM2];
    const double n2 = table.amplitudes[kN2];
    const double s2 = table.amplitudes[kS2];
    return m2 + n2 + s2 + n2 / 7.6 + n2 / 6.3 + n2 / 5.3 - m2 / 35 + s2 / 3.7 + s2 / 17 - m2 / 27 +
           s2 / 12;
}

bool CoefficientApplies(const TenConstituentTable& table) {
    // Computed in float. A zero sum returns before the division.
    const float semidiurnal = table.amplitudes[kM2] + table.amplitudes[kS2];
    if (semidiurnal == 0.0f) {
        return false;
    }
    const float diurnal = table.amplitudes[kO1] + table.amplitudes[kK1];
    return diurnal / semidiurnal <= 0.25f;
}

float RoundTideCoefficient(double rawCoefficient) {
    return static_cast<float>(roundHalfEven(rawCoefficient));
}

TideCoefficientResult ComputeTideCoefficient(const DayCoefficients& day, double minuteOfDay,
                                             const TenConstituentTable& table) {
    TideCoefficientResult result;
    const double fraction = minuteOfDay / 1440.0;
    result.amplitudeNow = day.coefficientAmplitudeStart +
                          fraction * (day.coefficientAmplitudeEnd - day.coefficientAmplitudeStart);
    // The phase grows linearly by 4 pi (two full cycles) plus the drift over 1440 minutes, so
    // minute 720 adds half of that to the start phase.
    result.phaseNow = day.coefficientPhaseStart + fraction * (4 * kPi + day.coefficientPhaseDrift);
    const float v = static_cast<float>(result.amplitudeNow * std::cos(result.phaseNow));
    const double divisor = CoefficientDivisor(table);
    // The negated test also rejects a NaN divisor.
    if (!(divisor > 0.0)) {
        return result; // no semidiurnal tide to compare with: no coefficient
    }
    // For example, v = 2000 and D = 4000 give 120 x 0.5 = 60.
    result.value = RoundTideCoefficient(120.0 * v / divisor);
    return result;
}

} // namespace zephrune
