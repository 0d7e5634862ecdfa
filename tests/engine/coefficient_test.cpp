#include "engine/coefficient.h"
#include "engine/numeric.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephrune {
namespace {

// Ten-constituent table with the given amplitudes (mm) of K1, O1, M2, N2 and S2.
TenConstituentTable tenTable(float k1, float o1, float m2, float n2, float s2) {
    TenConstituentTable table;
    table.amplitudes[1] = k1;
    table.amplitudes[2] = o1;
    table.amplitudes[4] = m2;
    table.amplitudes[5] = n2;
    table.amplitudes[6] = s2;
    return table;
}

TEST(TideCoefficient, HalvesRoundToEven) {
    EXPECT_EQ(RoundTideCoefficient(72.5), 72.0f);
    EXPECT_EQ(RoundTideCoefficient(73.5), 74.0f);
    EXPECT_EQ(RoundTideCoefficient(72.49), 72.0f);
    EXPECT_EQ(RoundTideCoefficient(72.51), 73.0f);
}

TEST(TideCoefficient, DivisorSumsTheElevenSemidiurnalTerms) {
    // M2 1000, N2 200, S2 300 mm: 1000 + 200 + 300 + 200 (1/7.6 + 1/6.3 + 1/5.3)
    // - 1000 (1/35 + 1/27) + 300 (1/3.7 + 1/17 + 1/12) = 1500 + 95.7976 - 65.6085 + 123.7281.
    EXPECT_NEAR(CoefficientDivisor(tenTable(0, 0, 1000, 200, 300)), 1653.9172, 0.001);
}

TEST(TideCoefficient, AllSemidiurnalTermsInPhaseGive120AndTheSumIsInterpolatedOverTheDay) {
    const TenConstituentTable table = tenTable(0, 0, 1000, 200, 300);
    const double d = CoefficientDivisor(table);
    const double drift = -0.43;
    DayCoefficients day;
    day.coefficientAmplitudeStart = d;
    day.coefficientAmplitudeEnd = d / 2;
    day.coefficientPhaseDrift = drift;
    struct Case {
        double phaseStart;
        double minute;
        float expected;
    };
    const Case cases[] = {
        {0.0, 0.0, 120},         // start-of-day sum in phase
        {kPi, 0.0, -120},        // half a turn out
        {-drift, 1440.0, 60},    // end amplitude, phase advanced by 4 pi + drift: back to 0
        {-drift / 2, 720.0, 90}, // midday: three quarters of the amplitude, phase 2 pi
        {kPi / 3 - drift / 2, 720.0, 45}, // cos 60 deg of three quarters
    };
    for (const Case& c : cases) {
        day.coefficientPhaseStart = c.phaseStart;
        EXPECT_EQ(ComputeTideCoefficient(day, c.minute, table).value, c.expected) << c.minute;
    }
}

TEST(TideCoefficient, AppliesOnlyToASemidiurnalTide) {
    EXPECT_TRUE(CoefficientApplies(tenTable(100, 150, 800, 0, 200)));  // ratio exactly 0.25
    EXPECT_FALSE(CoefficientApplies(tenTable(100, 151, 800, 0, 200))); // just above
    EXPECT_FALSE(CoefficientApplies(tenTable(0, 0, 0, 50, 0)));        // no M2 and S2
    EXPECT_FALSE(CoefficientApplies(tenTable(400, 300, 100, 0, 0)));   // diurnal
}

} // namespace
} // namespace zephrune
