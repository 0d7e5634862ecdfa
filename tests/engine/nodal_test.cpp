#include "engine/nodal.h"

#include "engine/constituents.h"

#include <array>
#include <cmath>
#include <string_view>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kDeg = kPi / 180.0;

struct NodalCase {
    const char* name;
    NodalFunction function;
    double nodeDegrees;
    double perigeeDegrees;
    double expected;
    double tolerance;
};

// Reference values worked by hand from the series (four-decimal factors, angles in degrees).
TEST(NodalCorrections, FactorsAndAnglesAtReferenceNodes) {
    const NodalCase cases[] = {
        // N = 0, p = 0: every factor at its maximum (or minimum), every angle 0.
        {"f(M2)", NodalFactorM2, 0, 0, 0.9636, 5e-5},
        {"f(K1)", NodalFactorK1, 0, 0, 1.1128, 5e-5},
        {"f(O1)", NodalFactorO1, 0, 0, 1.19, 5e-5},
        {"f(K2)", NodalFactorK2, 0, 0, 1.3177, 5e-5},
        {"f(J1)", NodalFactorJ1, 0, 0, 1.1651, 5e-5},
        {"f(Mf)", NodalFactorMf, 0, 0, 1.538, 5e-5},
        {"f(Mm)", NodalFactorMm, 0, 0, 0.9432, 5e-5},
        {"f(M1)", NodalFactorM1, 0, 0, 2.4, 5e-5},
        {"f(Gamma2)", NodalFactorPerigee147, 0, 0, 1.147, 5e-5},
        {"f(L2)", NodalFactorL2, 0, 0, 0.5867, 5e-5},
        {"f(one)", NodalFactorOne, 0, 0, 1.0, 0},
        {"u(M2)", NodalAngleM2, 0, 0, 0.0, 1e-12},
        {"u(K1)", NodalAngleK1, 0, 0, 0.0, 1e-12},
        {"u(O1)", NodalAngleO1, 0, 0, 0.0, 1e-12},
        {"u(K2)", NodalAngleK2, 0, 0, 0.0, 1e-12},
        {"u(J1)", NodalAngleJ1, 0, 0, 0.0, 1e-12},
        {"u(Mf)", NodalAngleMf, 0, 0, 0.0, 1e-12},
        {"u(M3)", NodalAngleMinus321SinN, 0, 0, 0.0, 1e-12},
        {"u(M1)", NodalAngleM1, 0, 0, 0.0, 1e-12},
        {"u(Gamma2)", NodalAnglePerigee147, 0, 0, 0.0, 1e-12},
        {"u(L2)", NodalAngleL2, 0, 0, 0.0, 1e-12},
        // N = 90 degrees, p = 0.
        {"u(M2) N=90", NodalAngleM2, 90, 0, -2.14, 5e-5},
        {"u(K1) N=90", NodalAngleK1, 90, 0, -8.79, 5e-5},
        {"u(O1) N=90", NodalAngleO1, 90, 0, 10.61, 5e-5},
        {"u(K2) N=90", NodalAngleK2, 90, 0, -17.70, 5e-5},
        {"u(J1) N=90", NodalAngleJ1, 90, 0, -12.75, 5e-5},
        {"u(Mf) N=90", NodalAngleMf, 90, 0, -23.3, 5e-5},
        {"u(M3) N=90", NodalAngleMinus321SinN, 90, 0, -3.21, 5e-5},
        {"u(L2) N=90", NodalAngleL2, 90, 0, 5.465, 5e-4},
        {"f(Gamma2) N=90", NodalFactorPerigee147, 90, 0, 0.853, 5e-5},
        {"u(zero) N=90", NodalAngleZero, 90, 0, 0.0, 0},
        // M1: N = 90, p = 90 gives X = 0.4, Y = 1; N = 0, p = 180 gives X = -2.4, Y = 0.
        {"f(M1) N=90 p=90", NodalFactorM1, 90, 90, 1.0770, 5e-5},
        {"u(M1) N=90 p=90", NodalAngleM1, 90, 90, 68.199, 5e-4},
        {"u(M1) N=0 p=180", NodalAngleM1, 0, 180, 180.0, 1e-9},
    };
    for (const NodalCase& c : cases) {
        EXPECT_NEAR(c.function(c.nodeDegrees * kDeg, c.perigeeDegrees * kDeg), c.expected,
                    c.tolerance)
            << c.name;
    }
}

// The J1 factor against Schureman's definition (Manual of Harmonic Analysis and Prediction of
// Tides, 1958, formula 76): f(J1) = sin 2I / 0.7214, with the inclination I of the lunar orbit to
// the equator from cos I = cos w cos i - sin w sin i cos N (w = 23.452 deg, i = 5.145 deg); his
// table of it gives 1.165 at N = 0 and 0.826 at N = 180 deg.
TEST(NodalCorrections, TheJ1FactorFollowsTheInclinationOfTheLunarOrbit) {
    const double w = 23.452 * kDeg;
    const double i = 5.145 * kDeg;
    for (int degrees = 0; degrees <= 360; degrees += 15) {
        const double n = degrees * kDeg;
        const double inclination =
            std::acos(std::cos(w) * std::cos(i) - std::sin(w) * std::sin(i) * std::cos(n));
        EXPECT_NEAR(NodalFactorJ1(n, 0.0), std::sin(2.0 * inclination) / 0.7214, 2e-3) << degrees;
    }
}

// A compound constituent's angle is the same combination of its members' angles as its argument
// is of theirs: 2MK3 = M2 + M2 - K1, MK3 = M2 + K1, KJ2 = K1 + J1.
TEST(NodalCorrections, CompoundConstituentsCombineTheirMembersAngles) {
    const double n = 63.0 * kDeg;
    const double p = 140.0 * kDeg;
    const auto row = [](std::string_view name) {
        for (const ConstituentDefinition& d : ConstituentDefinitions) {
            if (d.name == name) {
                return d;
            }
        }
        ADD_FAILURE() << name;
        return ConstituentDefinitions[0];
    };
    const double uM2 = NodalAngleM2(n, p);
    const double uK1 = NodalAngleK1(n, p);
    const double uJ1 = NodalAngleJ1(n, p);
    EXPECT_NEAR(row("2MK3").nodalAngle(n, p), 2 * uM2 - uK1, 1e-12);
    EXPECT_NEAR(row("MK3").nodalAngle(n, p), uM2 + uK1, 1e-12);
    EXPECT_NEAR(row("KJ2").nodalAngle(n, p), uK1 + uJ1, 1e-12);
    // Their arguments: 2MK3 is twice M2's less K1's, s and h multipliers alike.
    EXPECT_EQ(row("2MK3").moonMultiplier, 2 * row("M2").moonMultiplier - row("K1").moonMultiplier);
    EXPECT_EQ(row("2MK3").sunMultiplier, 2 * row("M2").sunMultiplier - row("K1").sunMultiplier);
}

// The composite functions are products, powers and sums of the base functions at the same N and
// p; a wrong sign or power shows at an ordinary node and perigee.
TEST(NodalCorrections, CompositesCombineTheirBaseFunctions) {
    const double n = 37.0 * kDeg;
    const double p = 251.0 * kDeg;
    const double m2 = NodalFactorM2(n, p);
    const double k1 = NodalFactorK1(n, p);
    const double k2 = NodalFactorK2(n, p);
    const double o1 = NodalFactorO1(n, p);
    const double j1 = NodalFactorJ1(n, p);
    const double uM2 = NodalAngleM2(n, p);
    const double uK1 = NodalAngleK1(n, p);
    const double uK2 = NodalAngleK2(n, p);
    const double uO1 = NodalAngleO1(n, p);
    const double uJ1 = NodalAngleJ1(n, p);
    struct Composite {
        const char* name;
        NodalFunction function;
        double expected;
    };
    const Composite cases[] = {
        {"M2^2", NodalFactorM2Pow2, std::pow(m2, 2)},
        {"M2^3", NodalFactorM2Pow3, std::pow(m2, 3)},
        {"M2^4", NodalFactorM2Pow4, std::pow(m2, 4)},
        {"M2^5", NodalFactorM2Pow5, std::pow(m2, 5)},
        {"M2^6", NodalFactorM2Pow6, std::pow(m2, 6)},
        {"M2^1.5", NodalFactorM2Pow3Half, std::pow(m2, 1.5)},
        {"M2 K1", NodalFactorM2K1, m2 * k1},
        {"M2^2 K1", NodalFactorM2Pow2K1, m2 * m2 * k1},
        {"M2 K2", NodalFactorM2K2, m2 * k2},
        {"M2^2 K2", NodalFactorM2Pow2K2, m2 * m2 * k2},
        {"M2^3 K2", NodalFactorM2Pow3K2, std::pow(m2, 3) * k2},
        {"M2^4 K2", NodalFactorM2Pow4K2, std::pow(m2, 4) * k2},
        {"K1 J1", NodalFactorK1J1, k1 * j1},
        {"K2 O1", NodalFactorK2O1, k2 * o1},
        {"-u(M2)", NodalAngleMinusM2, -uM2},
        {"2u(M2)", NodalAngleM2Times2, 2 * uM2},
        {"3u(M2)", NodalAngleM2Times3, 3 * uM2},
        {"4u(M2)", NodalAngleM2Times4, 4 * uM2},
        {"5u(M2)", NodalAngleM2Times5, 5 * uM2},
        {"M2-K1", NodalAngleM2MinusK1, uM2 - uK1},
        {"M2+K1", NodalAngleM2PlusK1, uM2 + uK1},
        {"2M2-K1", NodalAngle2M2MinusK1, 2 * uM2 - uK1},
        {"M2-K2", NodalAngleM2MinusK2, uM2 - uK2},
        {"M2+K2", NodalAngleM2PlusK2, uM2 + uK2},
        {"K2-M2", NodalAngleK2MinusM2, uK2 - uM2},
        {"2M2-K2", NodalAngle2M2MinusK2, 2 * uM2 - uK2},
        {"2M2+K2", NodalAngle2M2PlusK2, 2 * uM2 + uK2},
        {"3M2-K2", NodalAngle3M2MinusK2, 3 * uM2 - uK2},
        {"3M2+K2", NodalAngle3M2PlusK2, 3 * uM2 + uK2},
        {"4M2-K2", NodalAngle4M2MinusK2, 4 * uM2 - uK2},
        {"K1+J1", NodalAngleK1PlusJ1, uK1 + uJ1},
        {"K2-O1", NodalAngleK2MinusO1, uK2 - uO1},
    };
    for (const Composite& c : cases) {
        EXPECT_NEAR(c.function(n, p), c.expected, 1e-12) << c.name;
    }
}

// The M1 angle's x component vanishes where cos p + 0.2 cos(p - N) = 0. The angle must stay
// defined there (no division by zero) and agree with its limits on either side.
TEST(NodalCorrections, M1AngleIsDefinedWhereItsDenominatorVanishes) {
    EXPECT_DOUBLE_EQ(NodalAngleFromComponents(0.0, 1.0), 90.0);
    EXPECT_DOUBLE_EQ(NodalAngleFromComponents(0.0, -0.5), -90.0);
    EXPECT_DOUBLE_EQ(NodalAngleFromComponents(0.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(NodalAngleFromComponents(-0.0, 2.0), 90.0);
    // Ordinary quadrants: (-90, 270).
    EXPECT_NEAR(NodalAngleFromComponents(1.0, 1.0), 45.0, 1e-9);
    EXPECT_NEAR(NodalAngleFromComponents(-1.0, 1.0), 135.0, 1e-9);
    EXPECT_NEAR(NodalAngleFromComponents(-1.0, -1.0), 225.0, 1e-9);
    EXPECT_NEAR(NodalAngleFromComponents(1.0, -1.0), -45.0, 1e-9);

    // With N = 0 the x component is 2.4 cos p, zero at p = 90 degrees, where y = 1.2: the angle
    // approaches 90 degrees from both sides and is finite at the zero itself.
    for (double p : {89.999999, 90.0, 90.000001}) {
        const double angle = NodalAngleM1(0.0, p * kDeg);
        EXPECT_TRUE(std::isfinite(angle)) << p;
        EXPECT_NEAR(angle, 90.0, 1e-3) << p;
    }
    EXPECT_NEAR(NodalFactorM1(0.0, 90.0 * kDeg), 1.2, 1e-9);
}

// The day set-ups evaluate every function at once: each value must be the function's own, to the
// last bit, at nodes and perigees all round the circle (both turns, and the angles where a vector
// component vanishes), and every function the constituent table names must have its place.
TEST(NodalCorrections, EvaluatingEveryFunctionAtOnceGivesEachFunctionsOwnValue) {
    for (const ConstituentDefinition& row : ConstituentDefinitions) {
        for (const NodalFunction function : {row.nodalFactor, row.nodalAngle}) {
            const int position = NodalFunctionPosition(function);
            ASSERT_GE(position, 0) << row.name;
            ASSERT_LT(position, kNodalFunctionCount) << row.name;
        }
    }
    EXPECT_EQ(NodalFunctionPosition(nullptr), -1);

    // Every position belongs to one function: the functions tried below fill all of them.
    const NodalFunction functions[] = {
        NodalFactorOne,       NodalFactorMm,         NodalFactorMf,          NodalFactorO1,
        NodalFactorK1,        NodalFactorJ1,         NodalFactorM2,          NodalFactorK2,
        NodalFactorM1,        NodalFactorPerigee147, NodalFactorL2,          NodalAngleZero,
        NodalAngleMf,         NodalAngleO1,          NodalAngleK1,           NodalAngleJ1,
        NodalAngleM2,         NodalAngleK2,          NodalAngleMinus321SinN, NodalAngleM1,
        NodalAnglePerigee147, NodalAngleL2,          NodalFactorM2Pow2,      NodalFactorM2Pow3,
        NodalFactorM2Pow4,    NodalFactorM2Pow5,     NodalFactorM2Pow6,      NodalFactorM2Pow3Half,
        NodalFactorM2K1,      NodalFactorM2Pow2K1,   NodalFactorM2K2,        NodalFactorM2Pow2K2,
        NodalFactorM2Pow3K2,  NodalFactorM2Pow4K2,   NodalFactorK1J1,        NodalFactorK2O1,
        NodalAngleMinusM2,    NodalAngleM2Times2,    NodalAngleM2Times3,     NodalAngleM2Times4,
        NodalAngleM2Times5,   NodalAngleM2MinusK1,   NodalAngleM2PlusK1,     NodalAngle2M2MinusK1,
        NodalAngleM2MinusK2,  NodalAngleM2PlusK2,    NodalAngleK2MinusM2,    NodalAngle2M2MinusK2,
        NodalAngle2M2PlusK2,  NodalAngle3M2MinusK2,  NodalAngle3M2PlusK2,    NodalAngle4M2MinusK2,
        NodalAngleK1PlusJ1,   NodalAngleK2MinusO1};
    std::array<int, kNodalFunctionCount> seen{};
    for (const NodalFunction function : functions) {
        const int position = NodalFunctionPosition(function);
        ASSERT_GE(position, 0);
        ++seen[static_cast<std::size_t>(position)];
    }
    for (int i = 0; i < kNodalFunctionCount; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], 1) << "position " << i;
    }

    const double nodes[] = {0.0, 37.0, 90.0, 179.5, 233.0, 359.99, -151.0, 611.0};
    const double perigees[] = {0.0, 90.0, 181.0, 251.0, -45.0, 700.0};
    for (const double nodeDegrees : nodes) {
        for (const double perigeeDegrees : perigees) {
            const double n = nodeDegrees * kDeg;
            const double p = perigeeDegrees * kDeg;
            const NodalValues values = EvaluateNodalFunctions(n, p);
            for (const NodalFunction function : functions) {
                const auto position = static_cast<std::size_t>(NodalFunctionPosition(function));
                EXPECT_EQ(values[position], function(n, p))
                    << "position " << position << " at N = " << nodeDegrees
                    << ", p = " << perigeeDegrees;
            }
        }
    }
}

} // namespace
} // namespace zephrune
