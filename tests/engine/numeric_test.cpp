/*
 * Tests the engine's numeric helpers. Half-to-even rounding is checked at whole numbers and at a
 * given number of decimals, first on plain halves and then on the edges of double precision in
 * each of the four processor rounding modes. basicInt, which rounds down, is checked against
 * basicFix, which truncates. basicVal is checked on reading the leading number of a text.
 */
#include "engine/numeric.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

namespace zephrune {
namespace {

TEST(Numeric, RoundHalfEvenGoesToTheEvenNeighbourOnHalves) {
    struct Case {
        double in;
        double out;
    };
    // Each exact half goes to the even neighbour: 2.5 and -2.5 give 2 and -2, while 3.5 and 73.5
    // give 4 and 74. Values just off a half, such as 2.4999 and 2.5001, round to the nearer whole
    // number.
    const Case cases[] = {{0.5, 0},    {1.5, 2},      {2.5, 2},   {3.5, 4},   {-0.5, 0},
                          {-1.5, -2},  {-2.5, -2},    {72.5, 72}, {73.5, 74}, {2.4999, 2},
                          {2.5001, 3}, {-2.5001, -3}, {5.5, 6},   {4.5, 4},   {0.0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    }
    // With a second argument the rounding is to that many decimals, so 1.25 goes to the even 1.2.
    // The expected 1.2 and 1.4 have no exact binary form, so they are compared within a few units
    // in the last place.
    EXPECT_DOUBLE_EQ(roundHalfEven(1.25, 1), 1.2);
    EXPECT_DOUBLE_EQ(roundHalfEven(1.35, 1), 1.4);
}

// The edges of the rounding: the neighbours of a half, the largest fractions below 2^52, numbers
// too large to have a fraction, zeros, tiny and non-finite values; in every rounding mode of the
// processor the same results.
TEST(Numeric, RoundHalfEvenHoldsAtTheEdgesInEveryRoundingMode) {
    struct Case {
        double in;
        double out;
    };
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // 0.49999999999999994 is the largest double below one half, and adding 0.5 to it in
    // round-to-nearest gives exactly 1. 4503599627370495.5 lies just below 2^52
    // (4503599627370496), the last range where halves exist. Above 2^52 every double is already
    // whole and must come back unchanged, as must 1e300 and the infinities.
    const Case cases[] = {
        {0.49999999999999994, 0.0},
        {-0.49999999999999994, 0.0},
        {2.4999999999999996, 2.0},
        {2.5000000000000004, 3.0},
        {-2.5000000000000004, -3.0},
        {-3.5, -4.0},
        {1e-300, 0.0},
        {-1e-300, 0.0},
        {-0.7, -1.0},
        {1000000000000000.5, 1000000000000000.0},
        {-1000000000000001.5, -1000000000000002.0},
        {4503599627370494.5, 4503599627370494.0},
        {4503599627370495.5, 4503599627370496.0},
        {-4503599627370495.5, -4503599627370496.0},
        {4503599627370497.0, 4503599627370497.0},
        {-9007199254740994.0, -9007199254740994.0},
        {1e300, 1e300},
        {kInfinity, kInfinity},
        {-kInfinity, -kInfinity},
    };
    // fesetround returns zero on success. The assertion ends the test if a mode cannot be set,
    // rather than checking the cases in a mode that is not in force.
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const Case& c : cases) {
            EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in << " mode " << mode;
        }
        // EXPECT_EQ cannot tell -0.0 from 0.0, so signbit checks that rounding keeps the sign of
        // zero.
        EXPECT_TRUE(std::signbit(roundHalfEven(-0.0))) << mode;
        EXPECT_FALSE(std::signbit(roundHalfEven(0.0))) << mode;
        EXPECT_TRUE(std::isnan(roundHalfEven(std::numeric_limits<double>::quiet_NaN()))) << mode;
    }
    // Restores the default mode so that later tests in the same process run in round-to-nearest.
    std::fesetround(FE_TONEAREST);
}

TEST(Numeric, IntIsFloorAndFixTruncates) {
    EXPECT_EQ(basicInt(2.7), 2);
    EXPECT_EQ(basicInt(-2.5), -3);
    EXPECT_EQ(basicInt(-2.0), -2);
    EXPECT_EQ(basicFix(2.7), 2);
    EXPECT_EQ(basicFix(-2.5), -2);
    EXPECT_EQ(basicFix(-0.1), 0);
}

TEST(Numeric, ValReadsTheLeadingNumberOnly) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue a number: a comma ends "1,5" at 1,
    // a second point ends "1.2.3" at 1.2, and a second sign leaves "--5" with no number. Blanks
    // between digits are skipped, so "1 2 3" gives 123. D works as an exponent letter like E, and
    // an exponent with no digits is ignored. &H and &O read hexadecimal and octal, and a text with
    // no number gives 0.
    const Case cases[] = {
        {"12.5", 12.5}, {"  -3.25 m", -3.25},
        {"1,5", 1},     {"abc", 0},
        {"", 0},        {"+7", 7},
        {"1 2 3", 123}, {"2.5e2x", 250},
        {"1D3", 1000},  {"3e", 3},
        {".5", 0.5},    {"-.25", -0.25},
        {"&H1F", 31},   {"&O17", 15},
        {"1.2.3", 1.2}, {"--5", 0},
        {"5-", 5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(basicVal(c.text), c.value) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace zephrune
