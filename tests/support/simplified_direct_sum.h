#pragma once

// A water height summed directly, term by term, from the simplified method's 21 equilibrium
// terms, in double precision: an independent reference for the simplified analysis (its rows and
// its fit), written out here from the published term table rather than taken from the engine.

#include <cmath>

namespace zephrune::testing {

inline constexpr double kDirectSumDegree = 3.14159265358979323846 / 180.0;

// The mean elements at a universal-time Julian day, in degrees, unreduced: lunar and solar mean
// longitudes referred to 1900 January 0.5, with the principal periodic terms of the moon
// (E. W. Brown's lunar theory as tabulated for tide prediction).
struct Elements {
    double s, h, p, n;
};
inline Elements elementsAt(double universalJulianDay) {
    constexpr double kDegree = kDirectSumDegree;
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

// The height (mm) at `hour` hours after local midnight, with the elements of that instant:
// z0 + Σ r·A·cos(V − G) over the 21 terms (species k, multipliers of s, h, p and the negated
// node, quarter periods q, ratio r to the stored constituent it derives from, 283° for T2).
// `amplitude` and `phase` (mm, degrees) are in the stored order Sa, K1, O1, Q1, M2, N2, S2, MN4,
// M4, MS4; Sa enters as h − G.
inline double simplifiedDirectHeight(double hour, const Elements& e, double z0,
                                     const double (&amplitude)[10], const double (&phase)[10]) {
    struct Term {
        int k, a, b, c, d, q;
        double ratio;
        int source; // 0 Sa, 1 K1, 2 O1, 3 Q1, 4 M2, 5 N2, 6 S2, 7 MN4, 8 M4, 9 MS4
        double extra;
    };
    static constexpr Term kTerms[] = {
        {0, 0, 1, 0, 0, 0, 1.0, 0, 0},           {1, 0, 1, 0, 0, 1, 1.0, 1, 0},
        {1, -2, 1, 0, 0, -1, 1.0, 2, 0},         {1, -3, 1, 1, 0, -1, 1.0, 3, 0},
        {1, 0, -1, 0, 0, 1, -1.0 / 3.0, 1, 0},   {1, -2, 1, 0, -1, -1, 1.0 / 5.3, 2, 0},
        {1, 0, 1, 0, 1, 1, 1.0 / 7.4, 1, 0},     {2, -2, 2, 0, 0, 0, 1.0, 4, 0},
        {2, -3, 2, 1, 0, 0, 1.0, 5, 0},          {2, 0, 0, 0, 0, 0, 1.0, 6, 0},
        {2, -4, 2, 2, 0, 0, 1.0 / 7.6, 5, 0},    {2, -4, 4, 0, 0, 0, 1.0 / 6.3, 5, 0},
        {2, -3, 4, -1, 0, 0, 1.0 / 5.3, 5, 0},   {2, -1, 2, -1, 0, 0, -1.0 / 35.0, 4, 0},
        {2, 0, 2, 0, 0, 0, 1.0 / 3.7, 6, 0},     {2, 0, -1, 0, 0, 0, 1.0 / 17.0, 6, 283},
        {2, -2, 2, 0, -1, 0, -1.0 / 27.0, 4, 0}, {2, 0, 2, 0, 1, 0, 1.0 / 12.0, 6, 0},
        {4, -5, 4, 1, 0, 0, 1.0, 7, 0},          {4, -4, 4, 0, 0, 0, 1.0, 8, 0},
        {4, -2, 2, 0, 0, 0, 1.0, 9, 0},
    };
    double height = z0;
    for (const Term& t : kTerms) {
        const double v = t.k * 15.0 * hour + t.a * e.s + t.b * e.h + t.c * e.p - t.d * e.n +
                         t.q * 90.0 + t.extra;
        height +=
            t.ratio * amplitude[t.source] * std::cos((v - phase[t.source]) * kDirectSumDegree);
    }
    return height;
}

} // namespace zephrune::testing
