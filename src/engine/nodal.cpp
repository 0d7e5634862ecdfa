/*
 * Computes the nodal factors f and angles u of the tidal constituents from the node longitude N
 * and the perigee longitude p. Each public function takes the sines and cosines it needs through
 * SineCosineOf and passes them to one private formula. Composite functions call the base functions
 * again at the same N and p. EvaluateNodalFunctions takes all nine sines and cosines in one
 * SinesAndCosines batch, feeds them to the same formulas, and returns the values in the order of
 * kFunctions, which NodalFunctionPosition searches to find a function's index.
 */
#include "engine/nodal.h"

#include "engine/numeric.h"
#include "engine/sine_cosine.h"

#include <array>
#include <cmath>

namespace zephrune {

namespace {

// The cosine and the sine of an angle in radians, by SineCosineOf (a day set-up evaluates some
// thirty of these functions at each midnight).
double cosOf(double x) {
    return SineCosineOf(x).cosine;
}

double sinOf(double x) {
    return SineCosineOf(x).sine;
}

// A two-component sum: its length is a factor and its direction, through NodalAngleFromComponents,
// is an angle.
struct Vector {
    double x;
    double y;
};

// The sines and cosines the functions read, each named by its angle: N, 2N, 3N, p, p - N, 2p,
// 2p - N, 2p - 2N and 2(N - p). A function evaluated alone takes the ones it reads; all of them
// together are taken once (NodalValues).
struct Turns {
    // Only EvaluateNodalFunctions fills every field; l2Turns fills just the ones l2Vector reads
    // and leaves the rest at zero.
    double cosN, sinN, cos2N, sin2N, cos3N, sin3N;
    double cosP, sinP, cosPMinusN, sinPMinusN;
    double cos2P, sin2P, cos2PMinusN, sin2PMinusN, cos2PMinus2N, sin2PMinus2N;
    double cos2NMinus2P, sin2NMinus2P;
};

// The formulas, on the sines and cosines above. Every value a function gives comes from one of
// these, so that the functions alone and NodalValues agree bit for bit.

double factorMm(double cosN, double cos2P, double cos2PMinusN) {
    // Worked value at N = p = 0, where every cosine is 1: 1 - 0.1311 + 0.0538 + 0.0205 = 0.9432.
    return 1.0 - 0.1311 * cosN + 0.0538 * cos2P + 0.0205 * cos2PMinusN;
}

double factorMf(double cosN, double cos2N) {
    // Ranges with N, from 1.084 + 0.415 + 0.039 = 1.538 at N = 0 to 1.084 - 0.415 + 0.039 = 0.708
    // at N = 180 degrees.
    return 1.084 + 0.415 * cosN + 0.039 * cos2N;
}

double factorO1(double cosN, double cos2N) {
    // At N = 0: 1.0176 + 0.1871 - 0.0147 = 1.19.
    return 1.0176 + 0.1871 * cosN - 0.0147 * cos2N;
}

double factorK1(double cosN, double cos2N, double cos3N) {
    return 1.006 + 0.115 * cosN - 0.0088 * cos2N + 0.0006 * cos3N;
}

// Schureman's series: 1.165 at N = 0 (sin 2I / 0.7214 at the greatest inclination I = 28.6 deg).
double factorJ1(double cosN, double cos2N, double cos3N) {
    return 1.0129 + 0.1676 * cosN - 0.017 * cos2N + 0.0016 * cos3N;
}

double factorM2(double cosN, double cos2N) {
    // Stays near 1: it is 0.9636 at N = 0 and 1.0382 at N = 180 degrees. Every M2 power and
    // product below builds on this value.
    return 1.0007 - 0.0373 * cosN + 0.0002 * cos2N;
}

double factorK2(double cosN, double cos2N, double cos3N) {
    // At N = 0: 1.0246 + 0.2863 + 0.0083 - 0.0015 = 1.3177.
    return 1.0246 + 0.2863 * cosN + 0.0083 * cos2N - 0.0015 * cos3N;
}

double angleMf(double sinN, double sin2N, double sin3N) {
    // The angle series use sines only, so each is 0 at N = 0 and at N = 180 degrees. At N = 90
    // degrees, sinN = 1, sin2N = 0 and sin3N = -1, which gives -23.7 + 0.4 = -23.3 degrees.
    return -23.7 * sinN + 2.7 * sin2N - 0.4 * sin3N;
}

double angleO1(double sinN, double sin2N, double sin3N) {
    return 10.8 * sinN - 1.34 * sin2N + 0.19 * sin3N;
}

double angleK1(double sinN, double sin2N, double sin3N) {
    return -8.86 * sinN + 0.68 * sin2N - 0.07 * sin3N;
}

double angleJ1(double sinN, double sin2N, double sin3N) {
    return -12.94 * sinN + 1.34 * sin2N - 0.19 * sin3N;
}

double angleM2(double sinN) {
    // Bounded by 2.14 degrees either way, because it has a single sine term.
    return -2.14 * sinN;
}

double angleK2(double sinN, double sin2N, double sin3N) {
    return -17.74 * sinN + 0.68 * sin2N - 0.04 * sin3N;
}

double angleMinus321SinN(double sinN) {
    return -3.21 * sinN;
}

// cos p + 0.2 cos(p - N), doubled, and sin p + 0.2 sin(p - N): the M1 vector.
Vector m1Vector(double cosP, double cosPMinusN, double sinP, double sinPMinusN) {
    // The argument order is cosines first, then sines, and every caller passes them that way. At N
    // = p = 0 the vector is (2.4, 0), so the factor is 2.4 and the angle is 0.
    return {2.0 * (cosP + 0.2 * cosPMinusN), sinP + 0.2 * sinPMinusN};
}

// 1 + 0.147 cos 2(N - p), 0.147 sin 2(N - p): the Gamma2 vector.
Vector perigee147Vector(double cos2NMinus2P, double sin2NMinus2P) {
    // The arguments are the cosine and sine of 2(N - p). When N = p the vector is (1.147, 0),
    // which gives the factor 1.147 and the angle 0.
    return {1.0 + 0.147 * cos2NMinus2P, 0.147 * sin2NMinus2P};
}

// The L2 vector.
Vector l2Vector(const Turns& t) {
    // At N = p = 0 the y component is 0 and the x component is 1 - 0.2505 - 0.1102 - 0.0156 -
    // 0.037 = 0.5867, which is then both the factor and the vector length.
    return {1.0 - 0.2505 * t.cos2P - 0.1102 * t.cos2PMinusN - 0.0156 * t.cos2PMinus2N -
                0.037 * t.cosN,
            -0.2505 * t.sin2P - 0.1102 * t.sin2PMinusN - 0.0156 * t.sin2PMinus2N - 0.037 * t.sinN};
}

double length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The composites, on the values of their members.
double pow2(double f) {
    return f * f;
}

double pow3(double f) {
    return f * f * f;
}

double pow4(double f) {
    return f * f * f * f;
}

double pow5(double f) {
    return f * f * f * f * f;
}

double pow6(double f) {
    return f * f * f * f * f * f;
}

double pow3Half(double f) {
    // The cube of the square root, so f^1.5: f = 4 gives root 2 and then 8.
    const double root = std::sqrt(f);
    return root * root * root;
}

// The angles the L2 functions read, taken alone.
Turns l2Turns(double n, double p) {
    // The value-initialised Turns zeroes the fields that are not set here. l2Vector reads none of
    // those fields.
    Turns t{};
    const double p2 = 2.0 * p;
    t.cosN = cosOf(n);
    t.sinN = sinOf(n);
    t.cos2P = cosOf(p2);
    t.sin2P = sinOf(p2);
    t.cos2PMinusN = cosOf(p2 - n);
    t.sin2PMinusN = sinOf(p2 - n);
    t.cos2PMinus2N = cosOf(p2 - 2.0 * n);
    t.sin2PMinus2N = sinOf(p2 - 2.0 * n);
    return t;
}

} // namespace

double NodalAngleFromComponents(double x, double y) {
    // An x of exactly 0 is handled first so that y / x is never taken with a zero divisor. The
    // null vector gives 0.
    if (x == 0.0) {
        if (y > 0.0) {
            return 90.0;
        }
        if (y < 0.0) {
            return -90.0;
        }
        return 0.0;
    }
    // atan alone gives (-90, 90) degrees. Adding 180 when x < 0 moves that half-plane to (90,
    // 270): (-1, 1) gives -45 + 180 = 135, and (-1, -1) gives 45 + 180 = 225.
    double angle = std::atan(y / x) * kDegreesPerRadian;
    if (x < 0.0) {
        angle += 180.0;
    }
    return angle;
}

// ---- Base factors ----

double NodalFactorOne(double, double) {
    // Both arguments are ignored, so this is the constant factor for constituents with no nodal
    // change.
    return 1.0;
}

double NodalFactorMm(double n, double p) {
    // Reads p as well as N, through 2p and 2p - N.
    return factorMm(cosOf(n), cosOf(2.0 * p), cosOf(2.0 * p - n));
}

double NodalFactorMf(double n, double) {
    return factorMf(cosOf(n), cosOf(2.0 * n));
}

double NodalFactorO1(double n, double) {
    return factorO1(cosOf(n), cosOf(2.0 * n));
}

double NodalFactorK1(double n, double) {
    return factorK1(cosOf(n), cosOf(2.0 * n), cosOf(3.0 * n));
}

double NodalFactorJ1(double n, double) {
    return factorJ1(cosOf(n), cosOf(2.0 * n), cosOf(3.0 * n));
}

double NodalFactorM2(double n, double) {
    return factorM2(cosOf(n), cosOf(2.0 * n));
}

double NodalFactorK2(double n, double) {
    return factorK2(cosOf(n), cosOf(2.0 * n), cosOf(3.0 * n));
}

double NodalFactorM1(double n, double p) {
    return length(m1Vector(cosOf(p), cosOf(p - n), sinOf(p), sinOf(p - n)));
}

double NodalFactorPerigee147(double n, double p) {
    // The same 2(N - p) that EvaluateNodalFunctions puts last in its batch, computed the same way
    // so the sines and cosines match.
    const double x = 2.0 * (n - p);
    return length(perigee147Vector(cosOf(x), sinOf(x)));
}

double NodalFactorL2(double n, double p) {
    // The three vector functions take the length here and the angle in NodalAngleL2 from the same
    // vector. Calling both evaluates the sines and cosines twice.
    return length(l2Vector(l2Turns(n, p)));
}

// ---- Base angles (degrees) ----

double NodalAngleZero(double, double) {
    return 0.0;
}

double NodalAngleMf(double n, double) {
    return angleMf(sinOf(n), sinOf(2.0 * n), sinOf(3.0 * n));
}

double NodalAngleO1(double n, double) {
    return angleO1(sinOf(n), sinOf(2.0 * n), sinOf(3.0 * n));
}

double NodalAngleK1(double n, double) {
    return angleK1(sinOf(n), sinOf(2.0 * n), sinOf(3.0 * n));
}

double NodalAngleJ1(double n, double) {
    return angleJ1(sinOf(n), sinOf(2.0 * n), sinOf(3.0 * n));
}

double NodalAngleM2(double n, double) {
    return angleM2(sinOf(n));
}

double NodalAngleK2(double n, double) {
    return angleK2(sinOf(n), sinOf(2.0 * n), sinOf(3.0 * n));
}

double NodalAngleMinus321SinN(double n, double) {
    return angleMinus321SinN(sinOf(n));
}

double NodalAngleM1(double n, double p) {
    const Vector v = m1Vector(cosOf(p), cosOf(p - n), sinOf(p), sinOf(p - n));
    return NodalAngleFromComponents(v.x, v.y);
}

double NodalAnglePerigee147(double n, double p) {
    const double x = 2.0 * (n - p);
    const Vector v = perigee147Vector(cosOf(x), sinOf(x));
    return NodalAngleFromComponents(v.x, v.y);
}

double NodalAngleL2(double n, double p) {
    const Vector v = l2Vector(l2Turns(n, p));
    return NodalAngleFromComponents(v.x, v.y);
}

// ---- Composite factors ----

double NodalFactorM2Pow2(double n, double p) {
    // Each composite calls its base functions again, so NodalFactorM2Pow4K2 alone takes the
    // cosines of N, 2N and 3N more than once. The batch evaluation avoids that repeated work.
    return pow2(NodalFactorM2(n, p));
}

double NodalFactorM2Pow3(double n, double p) {
    return pow3(NodalFactorM2(n, p));
}

double NodalFactorM2Pow4(double n, double p) {
    return pow4(NodalFactorM2(n, p));
}

double NodalFactorM2Pow5(double n, double p) {
    return pow5(NodalFactorM2(n, p));
}

double NodalFactorM2Pow6(double n, double p) {
    return pow6(NodalFactorM2(n, p));
}

double NodalFactorM2Pow3Half(double n, double p) {
    return pow3Half(NodalFactorM2(n, p));
}

double NodalFactorM2K1(double n, double p) {
    return NodalFactorM2(n, p) * NodalFactorK1(n, p);
}

double NodalFactorM2Pow2K1(double n, double p) {
    return NodalFactorM2Pow2(n, p) * NodalFactorK1(n, p);
}

double NodalFactorM2K2(double n, double p) {
    return NodalFactorM2(n, p) * NodalFactorK2(n, p);
}

double NodalFactorM2Pow2K2(double n, double p) {
    return NodalFactorM2Pow2(n, p) * NodalFactorK2(n, p);
}

double NodalFactorM2Pow3K2(double n, double p) {
    return NodalFactorM2Pow3(n, p) * NodalFactorK2(n, p);
}

double NodalFactorM2Pow4K2(double n, double p) {
    return NodalFactorM2Pow4(n, p) * NodalFactorK2(n, p);
}

double NodalFactorK1J1(double n, double p) {
    return NodalFactorK1(n, p) * NodalFactorJ1(n, p);
}

double NodalFactorK2O1(double n, double p) {
    return NodalFactorK2(n, p) * NodalFactorO1(n, p);
}

// ---- Composite angles (degrees) ----

double NodalAngleMinusM2(double n, double p) {
    // The composite angles are integer combinations of base angles in degrees and are not wrapped
    // to any range, so 5 u(M2) can reach 10.7 degrees either way.
    return -NodalAngleM2(n, p);
}

double NodalAngleM2Times2(double n, double p) {
    return 2.0 * NodalAngleM2(n, p);
}

double NodalAngleM2Times3(double n, double p) {
    return 3.0 * NodalAngleM2(n, p);
}

double NodalAngleM2Times4(double n, double p) {
    return 4.0 * NodalAngleM2(n, p);
}

double NodalAngleM2Times5(double n, double p) {
    return 5.0 * NodalAngleM2(n, p);
}

double NodalAngleM2MinusK1(double n, double p) {
    return NodalAngleM2(n, p) - NodalAngleK1(n, p);
}

double NodalAngleM2PlusK1(double n, double p) {
    return NodalAngleM2(n, p) + NodalAngleK1(n, p);
}

double NodalAngle2M2MinusK1(double n, double p) {
    return 2.0 * NodalAngleM2(n, p) - NodalAngleK1(n, p);
}

double NodalAngleM2MinusK2(double n, double p) {
    return NodalAngleM2(n, p) - NodalAngleK2(n, p);
}

double NodalAngleM2PlusK2(double n, double p) {
    return NodalAngleM2(n, p) + NodalAngleK2(n, p);
}

double NodalAngleK2MinusM2(double n, double p) {
    return NodalAngleK2(n, p) - NodalAngleM2(n, p);
}

double NodalAngle2M2MinusK2(double n, double p) {
    return 2.0 * NodalAngleM2(n, p) - NodalAngleK2(n, p);
}

double NodalAngle2M2PlusK2(double n, double p) {
    return 2.0 * NodalAngleM2(n, p) + NodalAngleK2(n, p);
}

double NodalAngle3M2MinusK2(double n, double p) {
    return 3.0 * NodalAngleM2(n, p) - NodalAngleK2(n, p);
}

double NodalAngle3M2PlusK2(double n, double p) {
    return 3.0 * NodalAngleM2(n, p) + NodalAngleK2(n, p);
}

double NodalAngle4M2MinusK2(double n, double p) {
    return 4.0 * NodalAngleM2(n, p) - NodalAngleK2(n, p);
}

double NodalAngleK1PlusJ1(double n, double p) {
    return NodalAngleK1(n, p) + NodalAngleJ1(n, p);
}

double NodalAngleK2MinusO1(double n, double p) {
    return NodalAngleK2(n, p) - NodalAngleO1(n, p);
}

// ---- Every function at once ----

namespace {

// The functions in the order of their values in NodalValues.
constexpr std::array<NodalFunction, kNodalFunctionCount> kFunctions = {
    // base factors
    NodalFactorOne, NodalFactorMm, NodalFactorMf, NodalFactorO1, NodalFactorK1, NodalFactorJ1,
    NodalFactorM2, NodalFactorK2, NodalFactorM1, NodalFactorPerigee147, NodalFactorL2,
    // base angles
    NodalAngleZero, NodalAngleMf, NodalAngleO1, NodalAngleK1, NodalAngleJ1, NodalAngleM2,
    NodalAngleK2, NodalAngleMinus321SinN, NodalAngleM1, NodalAnglePerigee147, NodalAngleL2,
    // composite factors
    NodalFactorM2Pow2, NodalFactorM2Pow3, NodalFactorM2Pow4, NodalFactorM2Pow5, NodalFactorM2Pow6,
    NodalFactorM2Pow3Half, NodalFactorM2K1, NodalFactorM2Pow2K1, NodalFactorM2K2,
    NodalFactorM2Pow2K2, NodalFactorM2Pow3K2, NodalFactorM2Pow4K2, NodalFactorK1J1, NodalFactorK2O1,
    // composite angles
    NodalAngleMinusM2, NodalAngleM2Times2, NodalAngleM2Times3, NodalAngleM2Times4,
    NodalAngleM2Times5, NodalAngleM2MinusK1, NodalAngleM2PlusK1, NodalAngle2M2MinusK1,
    NodalAngleM2MinusK2, NodalAngleM2PlusK2, NodalAngleK2MinusM2, NodalAngle2M2MinusK2,
    NodalAngle2M2PlusK2, NodalAngle3M2MinusK2, NodalAngle3M2PlusK2, NodalAngle4M2MinusK2,
    NodalAngleK1PlusJ1, NodalAngleK2MinusO1};

} // namespace

// A linear search over the 54 function addresses of kFunctions. The index returned is the value's
// slot in NodalValues; any other pointer, null included, gives -1.
int NodalFunctionPosition(NodalFunction function) {
    for (std::size_t i = 0; i < kFunctions.size(); ++i) {
        if (kFunctions[i] == function) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Yields the same values as calling each of the 54 functions alone at (n, p), with one batch of
// nine sines and cosines instead of one or more per function.
NodalValues EvaluateNodalFunctions(double n, double p) {
    Turns t{};
    // The nine sines and cosines in one batch, each that of SineCosineOf.
    const double p2 = 2.0 * p;
    // The positions in this list fix the unpacking below: index 0 is N, 3 is p, 5 is 2p, and 8 is
    // 2(N - p), the Gamma2 angle.
    const std::array<double, 9> angles = {n,      2.0 * n,      3.0 * n,      p, p - n, p2,
                                          p2 - n, p2 - 2.0 * n, 2.0 * (n - p)};
    std::array<double, 9> sines;
    std::array<double, 9> cosines;
    // Fills both output arrays for all nine angles. Its results must equal SineCosineOf's for the
    // bit-for-bit agreement with the single functions to hold.
    SinesAndCosines(angles.data(), angles.size(), sines.data(), cosines.data());
    t.cosN = cosines[0];
    t.sinN = sines[0];
    t.cos2N = cosines[1];
    t.sin2N = sines[1];
    t.cos3N = cosines[2];
    t.sin3N = sines[2];
    t.cosP = cosines[3];
    t.sinP = sines[3];
    t.cosPMinusN = cosines[4];
    t.sinPMinusN = sines[4];
    t.cos2P = cosines[5];
    t.sin2P = sines[5];
    t.cos2PMinusN = cosines[6];
    t.sin2PMinusN = sines[6];
    t.cos2PMinus2N = cosines[7];
    t.sin2PMinus2N = sines[7];
    t.cos2NMinus2P = cosines[8];
    t.sin2NMinus2P = sines[8];

    // The five base factors and five base angles that the composites reuse are computed once here.
    // Each uses the same formula as its single function.
    const double fM2 = factorM2(t.cosN, t.cos2N);
    const double fK1 = factorK1(t.cosN, t.cos2N, t.cos3N);
    const double fJ1 = factorJ1(t.cosN, t.cos2N, t.cos3N);
    const double fO1 = factorO1(t.cosN, t.cos2N);
    const double fK2 = factorK2(t.cosN, t.cos2N, t.cos3N);
    const double uM2 = angleM2(t.sinN);
    const double uK1 = angleK1(t.sinN, t.sin2N, t.sin3N);
    const double uJ1 = angleJ1(t.sinN, t.sin2N, t.sin3N);
    const double uO1 = angleO1(t.sinN, t.sin2N, t.sin3N);
    const double uK2 = angleK2(t.sinN, t.sin2N, t.sin3N);
    const Vector m1 = m1Vector(t.cosP, t.cosPMinusN, t.sinP, t.sinPMinusN);
    const Vector gamma2 = perigee147Vector(t.cos2NMinus2P, t.sin2NMinus2P);
    const Vector l2 = l2Vector(t);

    // The order must match kFunctions entry for entry: 11 base factors, 11 base angles, 14
    // composite factors and 18 composite angles. Moving an entry in only one of the two lists
    // makes NodalFunctionPosition point at another function's value. A list shorter than 54 would
    // compile and leave the last slots at zero.
    return {// base factors
            1.0, factorMm(t.cosN, t.cos2P, t.cos2PMinusN), factorMf(t.cosN, t.cos2N), fO1, fK1, fJ1,
            fM2, fK2, length(m1), length(gamma2), length(l2),
            // base angles
            0.0, angleMf(t.sinN, t.sin2N, t.sin3N), uO1, uK1, uJ1, uM2, uK2,
            angleMinus321SinN(t.sinN), NodalAngleFromComponents(m1.x, m1.y),
            NodalAngleFromComponents(gamma2.x, gamma2.y), NodalAngleFromComponents(l2.x, l2.y),
            // composite factors
            pow2(fM2), pow3(fM2), pow4(fM2), pow5(fM2), pow6(fM2), pow3Half(fM2), fM2 * fK1,
            pow2(fM2) * fK1, fM2 * fK2, pow2(fM2) * fK2, pow3(fM2) * fK2, pow4(fM2) * fK2,
            fK1 * fJ1, fK2 * fO1,
            // composite angles
            -uM2, 2.0 * uM2, 3.0 * uM2, 4.0 * uM2, 5.0 * uM2, uM2 - uK1, uM2 + uK1, 2.0 * uM2 - uK1,
            uM2 - uK2, uM2 + uK2, uK2 - uM2, 2.0 * uM2 - uK2, 2.0 * uM2 + uK2, 3.0 * uM2 - uK2,
            3.0 * uM2 + uK2, 4.0 * uM2 - uK2, uK1 + uJ1, uK2 - uO1};
}

} // namespace zephrune
