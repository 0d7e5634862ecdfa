#pragma once

#include "engine/numeric.h"

#include <cmath>

// Reduction of angles in degrees, shared by the astronomy and the tide-argument computations.
namespace zephrune {

// x - 360 * (n div 360), where n is x rounded to the nearest whole number (halves to the even
// neighbour) and div is integer division truncated toward zero. From 0 up to 359.5 the value is
// unchanged; from 359.5 up to 360 the result is slightly negative (down to -0.5); negative values
// stay negative (-725 gives -5). The result is NOT brought into 0..360: callers that need a
// positive angle use ReduceDegreesPositive.
double ReduceDegrees(double x);

// ReduceDegrees, then 360 added when the result is negative: a value in [0, 360).
double ReduceDegreesPositive(double x);

// Sine, cosine and tangent of an angle in degrees.
inline double SinDegrees(double degrees) {
    return std::sin(degrees * kRadiansPerDegree);
}
inline double CosDegrees(double degrees) {
    return std::cos(degrees * kRadiansPerDegree);
}
inline double TanDegrees(double degrees) {
    return std::tan(degrees * kRadiansPerDegree);
}

} // namespace zephrune
