/*
 * Reduces degree angles by whole turns of their rounded value; the positive variant then adds 360
 * to negatives.
 */
#include "engine/angles.h"

#include "engine/numeric.h"

#include <cmath>

namespace zephrune {

double ReduceDegrees(double x) {
    const double n = roundHalfEven(x);
    return x - 360.0 * std::trunc(n / 360.0);
}

double ReduceDegreesPositive(double x) {
    const double r = ReduceDegrees(x);
    return r < 0.0 ? r + 360.0 : r;
}

} // namespace zephrune
