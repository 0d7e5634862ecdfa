#include "engine/sine_cosine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zephrune {
namespace {

// The largest difference from std::sin and std::cos (glibc's, correctly rounded in practice)
// over a set of angles.
struct Worst {
    double difference = 0.0;
    double angle = 0.0;
};

void compare(double x, Worst& worst) {
    const SineCosine got = SineCosineOf(x);
    const double difference =
        std::max(std::fabs(got.sine - std::sin(x)), std::fabs(got.cosine - std::cos(x)));
    if (difference > worst.difference) {
        worst = {difference, x};
    }
}

constexpr double kBound = 4e-16;

// Every 0.0001 radian or so from -250 to 250 (the engine's phases stay within about 100 radians),
// offset so as not to fall on a regular grid of pi/2.
TEST(SineCosine, WithinFourTenthsOfAUnitInTheFifteenthPlaceOverTheEnginesRange) {
    Worst worst;
    for (long i = -2'500'000; i <= 2'500'000; ++i) {
        compare(static_cast<double>(i) * 1.0000123e-4 + 3.1e-9 * static_cast<double>(i % 11),
                worst);
    }
    EXPECT_LT(worst.difference, kBound) << worst.angle;
}

// Near the multiples of pi/2, where the reduction cancels most of the angle, and on to the end of
// the fast range; the two neighbours of each multiple as well.
TEST(SineCosine, QuarterTurnsAndTheirNeighboursUpToTheFastLimit) {
    Worst worst;
    constexpr double kHalfPi = 1.5707963267948966;
    for (long k = -667'000; k <= 667'000; k += 13) {
        const double x = static_cast<double>(k) * kHalfPi;
        compare(x, worst);
        compare(std::nextafter(x, 1e9), worst);
        compare(std::nextafter(x, -1e9), worst);
    }
    for (const double x : {0.0, -0.0, 1e-300, -1e-300, 1e-8, kSineCosineFastLimit,
                           -kSineCosineFastLimit, std::nextafter(kSineCosineFastLimit, 0.0)}) {
        compare(x, worst);
    }
    EXPECT_LT(worst.difference, kBound) << worst.angle;
    // Quarter turns land on the axes.
    EXPECT_EQ(SineCosineOf(0.0).sine, 0.0);
    EXPECT_EQ(SineCosineOf(0.0).cosine, 1.0);
    EXPECT_NEAR(SineCosineOf(kHalfPi).sine, 1.0, 1e-16);
    EXPECT_NEAR(SineCosineOf(-kHalfPi).sine, -1.0, 1e-16);
    EXPECT_NEAR(SineCosineOf(2.0 * kHalfPi).cosine, -1.0, 1e-16);
    EXPECT_NEAR(SineCosineOf(3.0 * kHalfPi).sine, -1.0, 1e-16);
}

// Beyond the fast range, and for infinities and NaN, the values are std::sin's and std::cos's.
TEST(SineCosine, LargeAndNonFiniteAnglesAreTheLibrarysOwn) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : {std::nextafter(kSineCosineFastLimit, inf), 1e7, -3e9, 1e300}) {
        EXPECT_EQ(SineCosineOf(x).sine, std::sin(x)) << x;
        EXPECT_EQ(SineCosineOf(x).cosine, std::cos(x)) << x;
    }
    for (const double x : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(SineCosineOf(x).sine)) << x;
        EXPECT_TRUE(std::isnan(SineCosineOf(x).cosine)) << x;
    }
}

// Two lanes at once give, lane by lane, exactly what one angle at a time gives, in the fast range
// and beyond it (a lane beyond sends both lanes to the one-angle routine).
TEST(SineCosine, APairIsTwoSingleAnglesBitForBit) {
    const double inf = std::numeric_limits<double>::infinity();
    int differing = 0;
    for (long i = -100'000; i <= 100'000; ++i) {
        const double a = static_cast<double>(i) * 7.1e-4;
        const double b = static_cast<double>(i) * -0.0123 + 0.5;
        const SineCosinePair pair = SineCosineOfPair(DoublePair{a, b});
        const SineCosine first = SineCosineOf(a);
        const SineCosine second = SineCosineOf(b);
        differing += pair.sine[0] == first.sine && pair.cosine[0] == first.cosine &&
                             pair.sine[1] == second.sine && pair.cosine[1] == second.cosine
                         ? 0
                         : 1;
    }
    EXPECT_EQ(differing, 0);
    for (const double far : {2e6, -inf}) {
        const SineCosinePair pair = SineCosineOfPair(DoublePair{0.75, far});
        EXPECT_EQ(pair.sine[0], SineCosineOf(0.75).sine);
        EXPECT_EQ(pair.cosine[0], SineCosineOf(0.75).cosine);
        if (std::isfinite(far)) {
            EXPECT_EQ(pair.sine[1], std::sin(far));
            EXPECT_EQ(pair.cosine[1], std::cos(far));
        } else {
            EXPECT_TRUE(std::isnan(pair.sine[1]));
        }
    }
}

// A batch gives each angle, lane by lane, exactly what SineCosineOf gives it, both ways (two
// lanes at a time, and four where the processor has them), whatever the count (the lanes left
// over at the end) and where a lane lies beyond the fast range (its group goes one by one).
TEST(SineCosine, ABatchIsEachAngleAloneBitForBitBothWays) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> angles;
    for (long i = -40'000; i <= 40'000; ++i) {
        angles.push_back(static_cast<double>(i) * 3.3e-3 + 1e-7 * static_cast<double>(i % 7));
    }
    for (const double far : {2e6, -3e9, inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        angles.insert(angles.begin() + 1001, far);
    }
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    using Batch = void (*)(const double*, std::size_t, double*, double*);
    std::vector<Batch> ways = {SinesAndCosinesTwoLanes, SinesAndCosines};
    if (FourDoubleLanesAvailable()) {
        ways.push_back(SinesAndCosinesFourLanes);
        const TwoLanesOnly twoLanesOnly;
        EXPECT_FALSE(FourDoubleLanesAvailable());
    }
    for (const Batch way : ways) {
        for (const std::size_t count : {angles.size(), std::size_t{0}, std::size_t{1},
                                        std::size_t{3}, std::size_t{7}, std::size_t{1003}}) {
            std::vector<double> sines(count);
            std::vector<double> cosines(count);
            way(angles.data(), count, sines.data(), cosines.data());
            int differing = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const SineCosine alone = SineCosineOf(angles[i]);
                differing += same(sines[i], alone.sine) && same(cosines[i], alone.cosine) ? 0 : 1;
            }
            EXPECT_EQ(differing, 0) << "count " << count;
        }
    }
}

} // namespace
} // namespace zephrune
