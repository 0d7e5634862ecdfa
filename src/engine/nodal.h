#pragma once

#include <array>

// Nodal corrections of the harmonic constituents.
//
// Contract of every function below:
// - Arguments: N, the longitude of the moon's ascending node, and p, the longitude of the lunar
//   perigee, both in radians (any turn; only sines and cosines are taken).
// - NodalFactor* functions return the dimensionless factor f that multiplies a constituent's
//   amplitude; NodalAngle* functions return the angle u, in DEGREES, added to its argument
//   (callers convert with x pi/180).
// - Pure functions without state. A composite function evaluates the base functions it names at
//   the same N and p: NodalFactorM2Pow2 = f(M2)^2, NodalAngleM2PlusK1 = u(M2) + u(K1), and so on.
// - The three vector angles (M1, Perigee147, L2) lie in (-90, 270] degrees.
// - Sines and cosines come from SineCosineOf (engine/sine_cosine.h), within 4e-16 of the
//   library's.
//
// Coefficients: the classical cosine and sine series of f and u in the longitude of the node,
// and the vector sums of M1, L2 and Gamma2 in the node and the perigee.
namespace zephrune {

// A factor or angle function as the constituent table names it.
using NodalFunction = double (*)(double nodeLongitude, double perigeeLongitude);

// Angle in degrees of the vector (x, y): arctan(y / x), plus 180 when x < 0, so in (-90, 270).
// When x is exactly 0 the vector points along the y axis: 90 for y > 0, -90 for y < 0, and 0 for
// the null vector (no division by zero).
double NodalAngleFromComponents(double x, double y);

// Base factor functions.
double NodalFactorOne(double nodeLongitude, double perigeeLongitude);
double NodalFactorMm(double nodeLongitude, double perigeeLongitude);
double NodalFactorMf(double nodeLongitude, double perigeeLongitude);
double NodalFactorO1(double nodeLongitude, double perigeeLongitude);
double NodalFactorK1(double nodeLongitude, double perigeeLongitude);
double NodalFactorJ1(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2(double nodeLongitude, double perigeeLongitude);
double NodalFactorK2(double nodeLongitude, double perigeeLongitude);
double NodalFactorM1(double nodeLongitude, double perigeeLongitude);
double NodalFactorPerigee147(double nodeLongitude, double perigeeLongitude);
double NodalFactorL2(double nodeLongitude, double perigeeLongitude);

// Base angle functions (degrees).
double NodalAngleZero(double nodeLongitude, double perigeeLongitude);
double NodalAngleMf(double nodeLongitude, double perigeeLongitude);
double NodalAngleO1(double nodeLongitude, double perigeeLongitude);
double NodalAngleK1(double nodeLongitude, double perigeeLongitude);
double NodalAngleJ1(double nodeLongitude, double perigeeLongitude);
double NodalAngleM2(double nodeLongitude, double perigeeLongitude);
double NodalAngleK2(double nodeLongitude, double perigeeLongitude);
double NodalAngleMinus321SinN(double nodeLongitude, double perigeeLongitude);
// Angle of M1. Its vector's x component is 0 where cos p + 0.2 cos(p - N) = 0; the angle is then
// 90 or -90 degrees by the sign of the y component (see NodalAngleFromComponents).
double NodalAngleM1(double nodeLongitude, double perigeeLongitude);
double NodalAnglePerigee147(double nodeLongitude, double perigeeLongitude);
double NodalAngleL2(double nodeLongitude, double perigeeLongitude);

// Composite factor functions.
double NodalFactorM2Pow2(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2Pow3(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2Pow4(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2Pow5(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2Pow6(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2Pow3Half(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2K1(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2Pow2K1(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2K2(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2Pow2K2(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2Pow3K2(double nodeLongitude, double perigeeLongitude);
double NodalFactorM2Pow4K2(double nodeLongitude, double perigeeLongitude);
double NodalFactorK1J1(double nodeLongitude, double perigeeLongitude);
double NodalFactorK2O1(double nodeLongitude, double perigeeLongitude);

// Composite angle functions (degrees).
double NodalAngleMinusM2(double nodeLongitude, double perigeeLongitude);
double NodalAngleM2Times2(double nodeLongitude, double perigeeLongitude);
double NodalAngleM2Times3(double nodeLongitude, double perigeeLongitude);
double NodalAngleM2Times4(double nodeLongitude, double perigeeLongitude);
double NodalAngleM2Times5(double nodeLongitude, double perigeeLongitude);
double NodalAngleM2MinusK1(double nodeLongitude, double perigeeLongitude);
double NodalAngleM2PlusK1(double nodeLongitude, double perigeeLongitude);
double NodalAngle2M2MinusK1(double nodeLongitude, double perigeeLongitude); // 2MK3 = 2 M2 - K1
double NodalAngleM2MinusK2(double nodeLongitude, double perigeeLongitude);
double NodalAngleM2PlusK2(double nodeLongitude, double perigeeLongitude);
double NodalAngleK2MinusM2(double nodeLongitude, double perigeeLongitude);
double NodalAngle2M2MinusK2(double nodeLongitude, double perigeeLongitude);
double NodalAngle2M2PlusK2(double nodeLongitude, double perigeeLongitude);
double NodalAngle3M2MinusK2(double nodeLongitude, double perigeeLongitude);
double NodalAngle3M2PlusK2(double nodeLongitude, double perigeeLongitude);
double NodalAngle4M2MinusK2(double nodeLongitude, double perigeeLongitude);
double NodalAngleK1PlusJ1(double nodeLongitude, double perigeeLongitude);
double NodalAngleK2MinusO1(double nodeLongitude, double perigeeLongitude);

// ---- Every function at once --------------------------------------------------------------------
// A day set-up reads some fifty of the functions above at the same N and p. They share a few sines
// and cosines (of N, 2N, 3N, p, p - N, 2p, 2p - N, 2p - 2N and 2(N - p)) and the composites reuse
// their members, so they are evaluated together: each value equals, bit for bit, the value of its
// function alone at the same N and p (the same formulas on the same sines and cosines).

// The number of functions declared above.
inline constexpr int kNodalFunctionCount = 54;

// The values of every function above at one (N, p), by the function's position.
using NodalValues = std::array<double, kNodalFunctionCount>;

// The position of a function of this header in NodalValues (0 to kNodalFunctionCount - 1), or -1
// for any other function.
int NodalFunctionPosition(NodalFunction function);

// Every function above at N = nodeLongitude, p = perigeeLongitude (radians).
NodalValues EvaluateNodalFunctions(double nodeLongitude, double perigeeLongitude);

} // namespace zephrune
