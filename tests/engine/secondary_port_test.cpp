#include "engine/secondary_port.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TideEventList eventListOf(std::initializer_list<TideEvent> events) {
    TideEventList list;
    int i = 0;
    for (const TideEvent& e : events) {
        EXPECT_TRUE(list.insert(i++, e));
    }
    return list;
}

TideEvent event(bool high, double time, double height, std::int16_t coefficient) {
    TideEvent e;
    e.isHigh = high;
    e.time = time;
    e.height = height;
    e.coefficient = coefficient;
    return e;
}

TEST(SecondaryPort, MainPortCorrectedValuesEqualTheReference) {
    const TideEventList in =
        eventListOf({event(true, 2461212.7, 4.25, 95), event(false, 2461212.96, 0.81, 90)});
    const TideEventList out = ApplySecondaryPortCorrections(in, {}, {}, 1.0f);
    ASSERT_EQ(out.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out[i].correctedTime, in[i].time);
        EXPECT_EQ(out[i].correctedHeight, static_cast<float>(in[i].height));
        EXPECT_EQ(out[i].time, in[i].time);
        EXPECT_EQ(out[i].coefficient, in[i].coefficient);
    }
}

TEST(SecondaryPort, ForeignOffsetIsAppliedBeforeTheRatio) {
    ForeignCorrectionSet foreign;
    foreign.hwTimeMinutes = -30;
    foreign.hwHeightOffset = 0.2f;
    foreign.hwHeightRatio = 0.9f;
    foreign.lwTimeMinutes = 15;
    foreign.lwHeightOffset = -0.1f;
    foreign.lwHeightRatio = 1.1f;
    // Metres: (4.00 + 0.2) x 0.9 = 3.78; low water (1.00 - 0.1) x 1.1 = 0.99.
    const TideEventList metres = ApplySecondaryPortCorrections(
        eventListOf({event(true, 100.5, 4.00, 80), event(false, 100.75, 1.00, 80)}), foreign, {},
        1.0f);
    EXPECT_NEAR(metres[0].correctedHeight, 3.78, 1e-5);
    EXPECT_NEAR(metres[0].correctedTime, 100.5 - 30.0 / 1440.0, 1e-9);
    EXPECT_NEAR(metres[1].correctedHeight, 0.99, 1e-5);
    EXPECT_NEAR(metres[1].correctedTime, 100.75 + 15.0 / 1440.0, 1e-9);
    // Feet: the offset is converted to feet first, so the result is 3.78 m in feet.
    const TideEventList feet = ApplySecondaryPortCorrections(
        eventListOf({event(true, 100.5, 4.00 / 0.3048, 80)}), foreign, {}, 0.3048f);
    EXPECT_NEAR(feet[0].correctedHeight, 3.78 / 0.3048, 1e-4);
}

TEST(SecondaryPort, FrenchPairsAreInterpolatedOnTheCoefficient) {
    // Spring (95) 1.5, neap (45) 0.5: the line through both, continued beyond the ends.
    struct Case {
        float coefficient;
        float expected;
    };
    const Case cases[] = {{45, 0.5f}, {95, 1.5f}, {120, 2.0f}, {20, 0.0f}, {70, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(InterpolateFrenchCorrection(1.5f, 0.5f, c.coefficient), c.expected)
            << c.coefficient;
    }

    FrenchCorrectionSet french;
    french.hwTimeSpring = -0.5f;
    french.hwTimeNeap = -0.25f;
    french.hwHeightSpring = 0.4f;
    french.hwHeightNeap = 0.2f;
    french.lwTimeSpring = 0.5f;
    french.lwTimeNeap = 0.0f;
    french.lwHeightSpring = -0.3f;
    french.lwHeightNeap = -0.1f;
    const TideEventList out = ApplySecondaryPortCorrections(
        eventListOf({event(true, 10.5, 5.0, 95), event(false, 10.75, 1.0, 45)}), {}, french, 1.0f);
    EXPECT_NEAR(out[0].correctedTime, 10.5 - 0.5 / 24.0, 1e-7);
    EXPECT_NEAR(out[0].correctedHeight, 5.4, 1e-5);
    EXPECT_NEAR(out[1].correctedTime, 10.75, 1e-7);
    EXPECT_NEAR(out[1].correctedHeight, 0.9, 1e-5);
}

TEST(SecondaryPort, EventWithoutCoefficientUsesTheMeanTideAndKeepsItsMarker) {
    FrenchCorrectionSet french;
    french.hwHeightSpring = 0.6f;
    french.hwHeightNeap = 0.2f;
    french.hwTimeSpring = 1.0f;
    french.hwTimeNeap = 0.5f;
    const TideEventList out = ApplySecondaryPortCorrections(
        eventListOf({event(true, 10.5, 3.0, kNoCoefficient)}), {}, french, 1.0f);
    // Coefficient 70 lies midway between neap and spring.
    EXPECT_NEAR(out[0].correctedHeight, 3.4, 1e-5);
    EXPECT_NEAR(out[0].correctedTime, 10.5 + 0.75 / 24.0, 1e-7);
    EXPECT_EQ(out[0].coefficient, kNoCoefficient);
}

} // namespace
} // namespace zephrune
