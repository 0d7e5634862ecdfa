#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

// The sine and cosine of one angle together, for the engine's inner loops (the constituents of
// each day set-up, the slope readings of the high- and low-water search).
//
// Contract:
// - x in radians. For |x| <= kSineCosineFastLimit (2^20, about 167,000 turns) the angle is
//   reduced by the nearest multiple n of pi/2 in two parts (x - n c1 exact, c1 holding 33 bits of
//   pi/2, then n c2), and the sine and cosine of the remainder (|r| <= pi/4 + a few units in the
//   last place) come from the classical minimax polynomials of the freely distributed fdlibm
//   kernels (error below one unit in the last place on that interval). Each result is within
//   4e-16 of the correctly rounded value (tests compare with std::sin and std::cos over a dense
//   range and at the multiples of pi/2). Larger, infinite and NaN angles go to std::sin and
//   std::cos.
// - Branch-free on the fast path: the quadrant picks and signs the two polynomials by bit masks.
// - SineCosineOfPair does the same for two angles in the two lanes of a vector, and
//   SinesAndCosines for a batch of angles, four lanes at a time on a processor with AVX2, with
//   the same operations lane by lane: each value equals SineCosineOf's bit for bit.
// - The result is not bit for bit that of std::sin and std::cos (a unit or two in the last place
//   may differ); the engine's stated tolerances are many orders of magnitude wider.
namespace zephrune {

inline constexpr double kSineCosineFastLimit = 1048576.0; // 2^20

struct SineCosine {
    double sine = 0.0;
    double cosine = 1.0;
};

namespace sine_cosine_detail {

// Nearest whole number of quarter turns: adding and removing 1.5 x 2^52 rounds to the nearest
// (ties to even) in the default rounding mode, for |x 2/pi| < 2^51; the low bits of the sum then
// hold that number (two's complement).
inline constexpr double kTwoOverPi = 6.36619772367581382433e-01;
inline constexpr double kShifter = 6755399441055744.0; // 1.5 x 2^52
// pi/2 = kHalfPiHigh + kHalfPiLow: the first holds 33 bits, so n x kHalfPiHigh is exact for
// |n| < 2^20.
inline constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
inline constexpr double kHalfPiLow = 6.07710050650619224932e-11;
// The polynomial coefficients below are those of fdlibm's sine and cosine kernels
// (k_sin.c, k_cos.c), which carry this notice:
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this software is freely granted, provided
//   that this notice is preserved.
// sin r = r + r^3 (S1 + z (S2 + ... + z S6)), z = r^2, |r| <= pi/4.
inline constexpr double kS1 = -1.66666666666666324348e-01;
inline constexpr double kS2 = 8.33333333332248946124e-03;
inline constexpr double kS3 = -1.98412698298579493134e-04;
inline constexpr double kS4 = 2.75573137070700676789e-06;
inline constexpr double kS5 = -2.50507602534068634195e-08;
inline constexpr double kS6 = 1.58969099521155010221e-10;
// cos r = 1 - z/2 + z^2 (C1 + z (C2 + ... + z C6)), the 1 - z/2 part added with its rounding
// error carried.
inline constexpr double kC1 = 4.16666666666666019037e-02;
inline constexpr double kC2 = -1.38888888888741095749e-03;
inline constexpr double kC3 = 2.48015872894767294178e-05;
inline constexpr double kC4 = -2.75573143513906633035e-07;
inline constexpr double kC5 = 2.08757232129817482790e-09;
inline constexpr double kC6 = -1.13596475577881948265e-11;

// The reduction, the polynomials and the quadrant of one angle or of several lanes at once: Real
// is double or a vector of doubles, Bits the unsigned 64-bit integer of the same shape.
// Always inlined: a caller that reads only one of the two lets the other's polynomial go. The
// vectors go by reference and through __builtin_bit_cast, so that a caller compiled for wider
// registers than the default may use it with its own vector width.
template <typename Real, typename Bits>
[[gnu::always_inline]] inline void sineCosine(const Real& x, Real& sine, Real& cosine) {
    const Real shifted = x * kTwoOverPi + kShifter;
    const Real n = shifted - kShifter;
    const Real r = (x - n * kHalfPiHigh) - n * kHalfPiLow;
    const Real z = r * r;
    const Real sinTail = kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)));
    const Real sinR = r + (z * r) * (kS1 + z * sinTail);
    const Real cosTail = z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))));
    const Real halfZ = 0.5 * z;
    const Real w = 1.0 - halfZ;
    const Real cosR = w + (((1.0 - w) - halfZ) + z * cosTail);
    // Quadrant q = n mod 4: (sin, cos) = (s, c), (c, -s), (-s, -c), (-c, s).
    const Bits q = __builtin_bit_cast(Bits, shifted);
    const Bits one = q - q + 1U;
    const Bits swap = (q - q) - (q & one); // all ones in odd quadrants
    const Bits sinBits = __builtin_bit_cast(Bits, sinR);
    const Bits cosBits = __builtin_bit_cast(Bits, cosR);
    const Bits sineSign = (q & (one + one)) << 62U;
    const Bits cosineSign = ((q + one) & (one + one)) << 62U;
    sine = __builtin_bit_cast(Real, ((sinBits & ~swap) | (cosBits & swap)) ^ sineSign);
    cosine = __builtin_bit_cast(Real, ((cosBits & ~swap) | (sinBits & swap)) ^ cosineSign);
}

} // namespace sine_cosine_detail

inline SineCosine SineCosineOf(double x) {
    if (!(std::fabs(x) <= kSineCosineFastLimit)) {
        return {std::sin(x), std::cos(x)};
    }
    SineCosine result;
    sine_cosine_detail::sineCosine<double, std::uint64_t>(x, result.sine, result.cosine);
    return result;
}

// Two angles at once, one per lane of a vector of two doubles (one SSE2 register on x86-64):
// each lane's values are bit for bit those of SineCosineOf of that lane.
using DoublePair = double __attribute__((vector_size(2 * sizeof(double))));

struct SineCosinePair {
    DoublePair sine;
    DoublePair cosine;
};

inline SineCosinePair SineCosineOfPair(DoublePair x) {
    SineCosinePair result;
    if (!(std::fabs(x[0]) <= kSineCosineFastLimit && std::fabs(x[1]) <= kSineCosineFastLimit)) {
        for (int lane = 0; lane < 2; ++lane) {
            const SineCosine one = SineCosineOf(x[lane]);
            result.sine[lane] = one.sine;
            result.cosine[lane] = one.cosine;
        }
        return result;
    }
    using BitsPair = std::uint64_t __attribute__((vector_size(2 * sizeof(std::uint64_t))));
    sine_cosine_detail::sineCosine<DoublePair, BitsPair>(x, result.sine, result.cosine);
    return result;
}

// Four lanes of doubles (one AVX register). Such a value is only ever a local of code compiled
// for AVX2 (functions marked [[gnu::target("avx2")]], called where FourDoubleLanesAvailable()),
// never a parameter or a result of a function compiled without it, whose registers differ.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZEPHRUNE_FOUR_DOUBLE_LANES 1
using DoubleQuad = double __attribute__((vector_size(4 * sizeof(double))));
using BitsQuad = std::uint64_t __attribute__((vector_size(4 * sizeof(std::uint64_t))));
#else
#define ZEPHRUNE_FOUR_DOUBLE_LANES 0
#endif

// Whether the processor runs code compiled for AVX2 (and the system saves its registers);
// checked once. False on this thread while a TwoLanesOnly exists.
bool FourDoubleLanesAvailable();

// For the tests that run the two-lane code on a processor that has four lanes: while one exists,
// FourDoubleLanesAvailable() is false on the thread that made it.
class TwoLanesOnly {
public:
    TwoLanesOnly();
    ~TwoLanesOnly();
    TwoLanesOnly(const TwoLanesOnly&) = delete;
    TwoLanesOnly& operator=(const TwoLanesOnly&) = delete;
};

// The sine and cosine of each of `count` angles: sines[i] and cosines[i] are those SineCosineOf
// gives for angles[i], bit for bit. The set-ups and the searches take their sines and cosines in
// batches through this: four lanes at a time where the processor has AVX2 (checked once, at the
// first call), else two at a time; the same operations in every lane, so the same values.
void SinesAndCosines(const double* angles, std::size_t count, double* sines, double* cosines);

// The two ways of the batch above, for the tests that compare them. The four-lane one may be
// called only where FourDoubleLanesAvailable() is true.
void SinesAndCosinesTwoLanes(const double* angles, std::size_t count, double* sines,
                             double* cosines);
void SinesAndCosinesFourLanes(const double* angles, std::size_t count, double* sines,
                              double* cosines);

} // namespace zephrune
