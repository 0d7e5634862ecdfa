#include "engine/nodal.h"

#include "engine/numeric.h"
#include "engine/sine_cosine.h"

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

struct Vector {
    double x;
    double y;
};

// cos p + 0.2 cos(p - N), doubled, and sin p + 0.2 sin(p - N): the M1 vector.
Vector m1Vector(double n, double p) {
    return {2.0 * (cosOf(p) + 0.2 * cosOf(p - n)), sinOf(p) + 0.2 * sinOf(p - n)};
}

// 1 + 0.147 cos 2(N - p), 0.147 sin 2(N - p): the Gamma2 vector.
Vector perigee147Vector(double n, double p) {
    const double x = 2.0 * (n - p);
    return {1.0 + 0.147 * cosOf(x), 0.147 * sinOf(x)};
}

// The L2 vector.
Vector l2Vector(double n, double p) {
    const double p2 = 2.0 * p;
    return {1.0 - 0.2505 * cosOf(p2) - 0.1102 * cosOf(p2 - n) - 0.0156 * cosOf(p2 - 2.0 * n) -
                0.037 * cosOf(n),
            -0.2505 * sinOf(p2) - 0.1102 * sinOf(p2 - n) - 0.0156 * sinOf(p2 - 2.0 * n) -
                0.037 * sinOf(n)};
}

double length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

double NodalAngleFromComponents(double x, double y) {
    if (x == 0.0) {
        if (y > 0.0) {
            return 90.0;
        }
        if (y < 0.0) {
            return -90.0;
        }
        return 0.0;
    }
    double angle = std::atan(y / x) * kDegreesPerRadian;
    if (x < 0.0) {
        angle += 180.0;
    }
    return angle;
}

// ---- Base factors ----

double NodalFactorOne(double, double) {
    return 1.0;
}

double NodalFactorMm(double n, double p) {
    return 1.0 - 0.1311 * cosOf(n) + 0.0538 * cosOf(2.0 * p) + 0.0205 * cosOf(2.0 * p - n);
}

double NodalFactorMf(double n, double) {
    return 1.084 + 0.415 * cosOf(n) + 0.039 * cosOf(2.0 * n);
}

double NodalFactorO1(double n, double) {
    return 1.0176 + 0.1871 * cosOf(n) - 0.0147 * cosOf(2.0 * n);
}

double NodalFactorK1(double n, double) {
    return 1.006 + 0.115 * cosOf(n) - 0.0088 * cosOf(2.0 * n) + 0.0006 * cosOf(3.0 * n);
}

// Schureman's series: 1.165 at N = 0 (sin 2I / 0.7214 at the greatest inclination I = 28.6 deg).
double NodalFactorJ1(double n, double) {
    return 1.0129 + 0.1676 * cosOf(n) - 0.017 * cosOf(2.0 * n) + 0.0016 * cosOf(3.0 * n);
}

double NodalFactorM2(double n, double) {
    return 1.0007 - 0.0373 * cosOf(n) + 0.0002 * cosOf(2.0 * n);
}

double NodalFactorK2(double n, double) {
    return 1.0246 + 0.2863 * cosOf(n) + 0.0083 * cosOf(2.0 * n) - 0.0015 * cosOf(3.0 * n);
}

double NodalFactorM1(double n, double p) {
    return length(m1Vector(n, p));
}

double NodalFactorPerigee147(double n, double p) {
    return length(perigee147Vector(n, p));
}

double NodalFactorL2(double n, double p) {
    return length(l2Vector(n, p));
}

// ---- Base angles (degrees) ----

double NodalAngleZero(double, double) {
    return 0.0;
}

double NodalAngleMf(double n, double) {
    return -23.7 * sinOf(n) + 2.7 * sinOf(2.0 * n) - 0.4 * sinOf(3.0 * n);
}

double NodalAngleO1(double n, double) {
    return 10.8 * sinOf(n) - 1.34 * sinOf(2.0 * n) + 0.19 * sinOf(3.0 * n);
}

double NodalAngleK1(double n, double) {
    return -8.86 * sinOf(n) + 0.68 * sinOf(2.0 * n) - 0.07 * sinOf(3.0 * n);
}

double NodalAngleJ1(double n, double) {
    return -12.94 * sinOf(n) + 1.34 * sinOf(2.0 * n) - 0.19 * sinOf(3.0 * n);
}

double NodalAngleM2(double n, double) {
    return -2.14 * sinOf(n);
}

double NodalAngleK2(double n, double) {
    return -17.74 * sinOf(n) + 0.68 * sinOf(2.0 * n) - 0.04 * sinOf(3.0 * n);
}

double NodalAngleMinus321SinN(double n, double) {
    return -3.21 * sinOf(n);
}

double NodalAngleM1(double n, double p) {
    const Vector v = m1Vector(n, p);
    return NodalAngleFromComponents(v.x, v.y);
}

double NodalAnglePerigee147(double n, double p) {
    const Vector v = perigee147Vector(n, p);
    return NodalAngleFromComponents(v.x, v.y);
}

double NodalAngleL2(double n, double p) {
    const Vector v = l2Vector(n, p);
    return NodalAngleFromComponents(v.x, v.y);
}

// ---- Composite factors ----

double NodalFactorM2Pow2(double n, double p) {
    const double f = NodalFactorM2(n, p);
    return f * f;
}

double NodalFactorM2Pow3(double n, double p) {
    const double f = NodalFactorM2(n, p);
    return f * f * f;
}

double NodalFactorM2Pow4(double n, double p) {
    const double f = NodalFactorM2(n, p);
    return f * f * f * f;
}

double NodalFactorM2Pow5(double n, double p) {
    const double f = NodalFactorM2(n, p);
    return f * f * f * f * f;
}

double NodalFactorM2Pow6(double n, double p) {
    const double f = NodalFactorM2(n, p);
    return f * f * f * f * f * f;
}

double NodalFactorM2Pow3Half(double n, double p) {
    const double root = std::sqrt(NodalFactorM2(n, p));
    return root * root * root;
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

} // namespace zephrune
