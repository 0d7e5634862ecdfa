#pragma once

#include <bit>
#include <cmath>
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
// - The result is not bit for bit that of std::sin and std::cos (a unit or two in the last place
//   may differ); the engine's stated tolerances are many orders of magnitude wider.
namespace zephrune {

inline constexpr double kSineCosineFastLimit = 1048576.0; // 2^20

struct SineCosine {
    double sine = 0.0;
    double cosine = 1.0;
};

inline SineCosine SineCosineOf(double x) {
    if (!(std::fabs(x) <= kSineCosineFastLimit)) {
        return {std::sin(x), std::cos(x)};
    }
    // Nearest whole number of quarter turns: adding and removing 1.5 x 2^52 rounds to the nearest
    // (ties to even) in the default rounding mode, for |x 2/pi| < 2^51.
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kShifter = 6755399441055744.0; // 1.5 x 2^52
    const double n = (x * kTwoOverPi + kShifter) - kShifter;
    // pi/2 = kHalfPiHigh + kHalfPiLow: the first holds 33 bits, so n x kHalfPiHigh is exact for
    // |n| < 2^20.
    constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
    constexpr double kHalfPiLow = 6.07710050650619224932e-11;
    const double r = (x - n * kHalfPiHigh) - n * kHalfPiLow;

    const double z = r * r;
    // sin r = r + r^3 (S1 + z (S2 + ... + z S6)), |r| <= pi/4.
    constexpr double kS1 = -1.66666666666666324348e-01;
    constexpr double kS2 = 8.33333333332248946124e-03;
    constexpr double kS3 = -1.98412698298579493134e-04;
    constexpr double kS4 = 2.75573137070700676789e-06;
    constexpr double kS5 = -2.50507602534068634195e-08;
    constexpr double kS6 = 1.58969099521155010221e-10;
    const double sinTail = kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)));
    const double sinR = r + (z * r) * (kS1 + z * sinTail);
    // cos r = 1 - z/2 + z^2 (C1 + z (C2 + ... + z C6)), the 1 - z/2 part added with its rounding
    // error carried.
    constexpr double kC1 = 4.16666666666666019037e-02;
    constexpr double kC2 = -1.38888888888741095749e-03;
    constexpr double kC3 = 2.48015872894767294178e-05;
    constexpr double kC4 = -2.75573143513906633035e-07;
    constexpr double kC5 = 2.08757232129817482790e-09;
    constexpr double kC6 = -1.13596475577881948265e-11;
    const double cosTail = z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))));
    const double halfZ = 0.5 * z;
    const double w = 1.0 - halfZ;
    const double cosR = w + (((1.0 - w) - halfZ) + z * cosTail);

    // Quadrant q = n mod 4: (sin, cos) = (s, c), (c, -s), (-s, -c), (-c, s).
    const auto q = static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    const std::uint64_t swap = 0 - (q & 1U); // all ones in odd quadrants
    const auto sinBits = std::bit_cast<std::uint64_t>(sinR);
    const auto cosBits = std::bit_cast<std::uint64_t>(cosR);
    const std::uint64_t sineSign = (q & 2U) << 62U;
    const std::uint64_t cosineSign = ((q + 1U) & 2U) << 62U;
    return {std::bit_cast<double>(((sinBits & ~swap) | (cosBits & swap)) ^ sineSign),
            std::bit_cast<double>(((cosBits & ~swap) | (sinBits & swap)) ^ cosineSign)};
}

} // namespace zephrune
