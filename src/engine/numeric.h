#pragma once

#include <string_view>

// Numeric conventions of the program, one helper each, used everywhere a value is rounded,
// cut or read from text.
namespace zephrune {

// pi to fourteen decimals, truncated (the true value is 3.14159265358979323...). Every angle
// conversion and phase of the program uses this one value, so that the stored constituent tables,
// the chart projection and the predictions agree to the last bit with the reference values they
// were checked against; it differs from std::numbers::pi by 3.2e-15, far below any printed
// minute, centimetre or twip.
inline constexpr double kPi = 3.14159265358979;

// A whole turn with that pi: 6.28318530717958 (doubling is exact, so this is also the double of
// that 15-digit decimal). It is not the double nearest 2 pi (std::numbers::pi * 2 is 6.4e-15
// larger): the phases of the day set-up and of the synthesis are reduced and advanced by this
// value, and the predictions keep their bits only with it.
inline constexpr double kTwoPi = 2.0 * kPi;
static_assert(kTwoPi == 6.28318530717958);

// Degrees to radians and back, with that pi.
inline constexpr double kRadiansPerDegree = kPi / 180.0;
inline constexpr double kDegreesPerRadian = 180.0 / kPi;

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). Independent of the floating-point rounding mode.
double roundHalfEven(double x);

// Rounds to `decimals` places, halves to even on the scaled value.
double roundHalfEven(double x, int decimals);

// The largest whole number not above x (Int: Int(-2.5) = -3).
double basicInt(double x);

// x with its fraction dropped, toward zero (Fix: Fix(-2.5) = -2).
double basicFix(double x);

// The leading number of a text: blanks are skipped, then an optional sign, digits, one decimal
// point and an exponent (E or D) are read; reading stops at the first character that cannot
// continue the number (a comma stops it). A text with no number gives 0. "&H" and "&O" prefixes
// read hexadecimal and octal whole numbers.
double basicVal(std::string_view text);

} // namespace zephrune
