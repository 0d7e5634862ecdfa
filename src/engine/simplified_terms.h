#pragma once

#include "engine/numeric.h"
#include "engine/tide_day.h"

// The 21 terms of the simplified prediction method: the ten stored constituents and the eleven
// terms derived from them. The day set-up sums them with the port's amplitudes and phases; the
// harmonic analysis folds each derived term into the two columns of its stored constituent.
namespace zephrune {

// Positions in a TenConstituentTable.
enum TenRow { kSa = 0, kK1, kO1, kQ1, kM2, kN2, kS2, kMN4, kM4, kMS4 };

// One term of the simplified method: argument V = a s + b h + c p + d N' + q 90 degrees (+ extra
// degrees), amplitude ratio x A and phase G of the stored constituent `source`.
struct SimplifiedTerm {
    int species;
    int a;
    int b;
    int c;
    int d;
    int q;
    double ratio;
    TenRow source;
    double extraDegrees;
};

// The 21 terms in summing order: the ten stored constituents, their companions P1, 2N2, Mu2, Nu2,
// L2, K2 and T2 in the usual equilibrium ratios, and the node satellites of O1, K1, M2 and K2,
// which give their nodal modulations (O1: 1 + 0.189 cos N, K1: 1 + 0.135 cos N, M2: 1 - 0.037
// cos N, K2: 1 + 0.308 cos N). T2's argument carries 283 degrees for the solar perigee. Constant
// parts are those of the equilibrium arguments with the mean sun's hour angle at 180 degrees.
// Rows 7 to 17 (M2 to the K2 satellite) are also the terms of the coefficient sums. A term whose
// ratio is 1 is its stored constituent's own (main) term; each main term comes before the
// derived terms of its constituent.
inline constexpr SimplifiedTerm kSimplifiedTermTable[] = {
    {0, 0, 1, 0, 0, 0, 1.0, kSa, 0.0},             // Sa
    {1, 0, 1, 0, 0, 1, 1.0, kK1, 0.0},             // K1
    {1, -2, 1, 0, 0, -1, 1.0, kO1, 0.0},           // O1
    {1, -3, 1, 1, 0, -1, 1.0, kQ1, 0.0},           // Q1
    {1, 0, -1, 0, 0, 1, -(1.0 / 3.0), kK1, 0.0},   // P1
    {1, -2, 1, 0, -1, -1, 1.0 / 5.3, kO1, 0.0},    // O1 node satellite
    {1, 0, 1, 0, 1, 1, 1.0 / 7.4, kK1, 0.0},       // K1 node satellite
    {2, -2, 2, 0, 0, 0, 1.0, kM2, 0.0},            // M2
    {2, -3, 2, 1, 0, 0, 1.0, kN2, 0.0},            // N2
    {2, 0, 0, 0, 0, 0, 1.0, kS2, 0.0},             // S2
    {2, -4, 2, 2, 0, 0, 1.0 / 7.6, kN2, 0.0},      // 2N2
    {2, -4, 4, 0, 0, 0, 1.0 / 6.3, kN2, 0.0},      // Mu2
    {2, -3, 4, -1, 0, 0, 1.0 / 5.3, kN2, 0.0},     // Nu2
    {2, -1, 2, -1, 0, 0, -(1.0 / 35.0), kM2, 0.0}, // L2
    {2, 0, 2, 0, 0, 0, 1.0 / 3.7, kS2, 0.0},       // K2
    {2, 0, -1, 0, 0, 0, 1.0 / 17.0, kS2, 283.0},   // T2
    {2, -2, 2, 0, -1, 0, -(1.0 / 27.0), kM2, 0.0}, // M2 node satellite
    {2, 0, 2, 0, 1, 0, 1.0 / 12.0, kS2, 0.0},      // K2 node satellite
    {4, -5, 4, 1, 0, 0, 1.0, kMN4, 0.0},           // MN4
    {4, -4, 4, 0, 0, 0, 1.0, kM4, 0.0},            // M4
    {4, -2, 2, 0, 0, 0, 1.0, kMS4, 0.0},           // MS4
};
inline constexpr int kFirstCoefficientRow = 7; // M2
inline constexpr int kLastCoefficientRow = 17; // K2 node satellite

// The term's argument V without the port's phase (radians), from the simplified step's arguments
// (node negated); T2's extra degrees are not included.
inline double termArgument(const SimplifiedTerm& term, const TideArguments& args) {
    return term.a * args.moonMeanLongitude + term.b * args.sunMeanLongitude +
           term.c * args.perigeeLongitude + term.d * args.nodeLongitude +
           term.q * 90.0 * (kPi / 180.0);
}

} // namespace zephrune
