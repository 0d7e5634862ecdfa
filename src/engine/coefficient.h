#pragma once

#include "engine/port_types.h"
#include "engine/tide_day.h"

#include <cstdint>

// The tide coefficient: the range of a semidiurnal tide on a scale on which a tide whose
// semidiurnal constituents are all in phase reaches 120.
namespace zephrune {

// The interpolated semidiurnal sum and the coefficient at one minute of a prepared day.
struct TideCoefficientResult {
    double amplitudeNow = 0.0; // mm, CoefficientAmplitudeNow
    double phaseNow = 0.0;     // radians, not reduced, CoefficientPhaseNow
    float value = -1000.0f;    // whole number; -1000 when the divisor below is not positive
};

// The divisor D of the coefficient: the sum, with their signs, of the amplitudes of the eleven
// semidiurnal terms of the simplified set, from the stored M2, N2 and S2 (mm):
// M2 + N2 + S2 + N2/7.6 + N2/6.3 + N2/5.3 - M2/35 + S2/3.7 + S2/17 - M2/27 + S2/12.
double CoefficientDivisor(const TenConstituentTable& table);

// Whether the port's tide takes coefficients: M2 + S2 is not 0 and (O1 + K1) / (M2 + S2) is at
// most 0.25 (stored amplitudes, single precision). Otherwise every event gets -1000.
bool CoefficientApplies(const TenConstituentTable& table);

// The coefficient at minute `minuteOfDay` of `day` (0 uses the start-of-day sum, 1440 the end
// amplitude with the phase advanced by 4 pi plus the day's drift): the semidiurnal sum interpolated
// linearly, v = amplitude x cos(phase) in single precision, then 120 v / D rounded half to even.
// Uses the coefficient sums of `day`, built from the ten stored constituents in both methods.
TideCoefficientResult ComputeTideCoefficient(const DayCoefficients& day, double minuteOfDay,
                                             const TenConstituentTable& table);

// The last step of the coefficient: a raw value rounded to the nearest whole number, halves to
// even (72.5 gives 72, 73.5 gives 74).
float RoundTideCoefficient(double rawCoefficient);

} // namespace zephrune
