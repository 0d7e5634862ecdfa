#include "engine/secondary_port.h"

#include "engine/texts.h"
#include "engine/tide_table_month.h"

#include <gtest/gtest.h>

#include <vector>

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

// A subordinate port whose high and low waters are corrected by different times: where a low water
// follows a high water closely at the reference port, it comes out before it. The list is given
// back in time order, each event with all its own fields, so that the walk of a day (stopping at
// the first event of a later day) and the month page's row both list every event of the day.
namespace reordering {

// Thursday 7 January 2027 at 0 h in the display zone (JD 2461412.5: 9,868 days after 1 January
// 2000 at 0 h, JD 2451544.5).
constexpr double kThursday = 2461412.5;
constexpr double kMinute = 1.0 / 1440.0;

double minutesAfterThursday(double t) {
    return (t - kThursday) / kMinute;
}

struct ReorderCase {
    const char* name;
    ForeignCorrectionSet foreign;
    FrenchCorrectionSet french;
    std::vector<TideEvent> reference; // in time order, kinds alternating
    // The corrected list: for each of its events, the index of the reference event it holds and
    // its corrected time in minutes from Thursday 0 h, worked out by hand from the rule.
    std::vector<std::pair<int, double>> corrected;
};

ForeignCorrectionSet foreignSet(float hwMinutes, float lwMinutes, float ratio) {
    ForeignCorrectionSet set;
    set.hwTimeMinutes = hwMinutes;
    set.lwTimeMinutes = lwMinutes;
    set.hwHeightRatio = ratio;
    set.lwHeightRatio = ratio;
    return set;
}

FrenchCorrectionSet frenchTimes(float hwSpring, float hwNeap, float lwSpring, float lwNeap) {
    FrenchCorrectionSet set;
    set.hwTimeSpring = hwSpring;
    set.hwTimeNeap = hwNeap;
    set.lwTimeSpring = lwSpring;
    set.lwTimeNeap = lwNeap;
    return set;
}

double at(int day, int hour, int minute) {
    return kThursday + day + (hour * 60 + minute) * kMinute;
}

std::vector<ReorderCase> reorderCases() {
    return {
        // High waters 5 h 34 min later, low waters 2 h 38 min later (ratios 0.8): the high water
        // of 18:27 moves to Friday 00:01, the low water of 21:08 to Thursday 23:46, across
        // midnight.
        {"across midnight",
         foreignSet(334.0f, 158.0f, 0.8f),
         {},
         {event(false, at(0, 9, 37), -0.224, 60), event(true, at(0, 18, 27), 0.308, 62),
          event(false, at(0, 21, 8), 0.297, 63), event(true, at(1, 0, 46), 0.308, 64),
          event(false, at(1, 10, 8), -0.213, 65)},
         {{0, 12 * 60 + 15},
          {2, 23 * 60 + 46},
          {1, 24 * 60 + 1},
          {3, 30 * 60 + 20},
          {4, 36 * 60 + 46}}},
        // French method: high waters +2 h at spring and neap, low waters -1 h: a low water 1 h 30
        // after a high water comes out 1 h 30 before it, within the day.
        {"within a day, French method",
         {},
         frenchTimes(2.0f, 2.0f, -1.0f, -1.0f),
         {event(true, at(0, 3, 0), 4.1, 95), event(false, at(0, 4, 30), 3.9, 90),
          event(true, at(0, 15, 20), 4.3, 85)},
         {{1, 3 * 60 + 30}, {0, 5 * 60}, {2, 17 * 60 + 20}}},
    };
}

TEST(SecondaryPort, CorrectionsThatInvertTwoEventsGiveTheListInTimeOrder) {
    for (const ReorderCase& c : reorderCases()) {
        SCOPED_TRACE(c.name);
        TideEventList in;
        for (const TideEvent& e : c.reference) {
            ASSERT_TRUE(in.insert(in.count(), e));
        }
        const TideEventList out = ApplySecondaryPortCorrections(in, c.foreign, c.french, 1.0f);
        ASSERT_EQ(out.count(), static_cast<int>(c.corrected.size()));
        for (int i = 0; i < out.count(); ++i) {
            SCOPED_TRACE(i);
            const auto [from, minutes] = c.corrected[static_cast<std::size_t>(i)];
            const TideEvent& ref = c.reference[static_cast<std::size_t>(from)];
            // The event keeps its kind, reference time and height and its coefficient.
            EXPECT_EQ(out[i].isHigh, ref.isHigh);
            EXPECT_EQ(out[i].time, ref.time);
            EXPECT_EQ(out[i].height, ref.height);
            EXPECT_EQ(out[i].coefficient, ref.coefficient);
            EXPECT_NEAR(minutesAfterThursday(out[i].correctedTime), minutes, 1e-4);
            const float ratio = ref.isHigh ? c.foreign.hwHeightRatio : c.foreign.lwHeightRatio;
            EXPECT_NEAR(out[i].correctedHeight, ref.height * ratio, 1e-6);
            if (i > 0) {
                EXPECT_LT(out[i - 1].correctedTime, out[i].correctedTime);
            }
        }
    }
}

// The day's events as the day lists read them (EventsListedOnDay) and as the month page's row
// holds them (TidesOfTableDay), as the times of the corrected events.
std::vector<double> dayListMinutes(const TideEventList& list, double day) {
    std::vector<double> minutes;
    for (const TideEvent& e : EventsListedOnDay(list, day)) {
        minutes.push_back(std::round(minutesAfterThursday(e.correctedTime)));
    }
    return minutes;
}
std::vector<double> pageRowMinutes(const TideEventList& list, double day) {
    std::vector<double> minutes;
    const TideTableDay row = TidesOfTableDay(list, day, true);
    for (int n = 0; n < row.count; ++n) {
        minutes.push_back(std::round(
            minutesAfterThursday(list[row.events[static_cast<std::size_t>(n)]].correctedTime)));
    }
    EXPECT_EQ(row.total, row.count);
    return minutes;
}

TEST(SecondaryPort, EveryCorrectedEventIsListedOnItsDayInTimeOrder) {
    const ReorderCase c = reorderCases().front();
    TideEventList in;
    for (const TideEvent& e : c.reference) {
        ASSERT_TRUE(in.insert(in.count(), e));
    }
    const TideEventList out = ApplySecondaryPortCorrections(in, c.foreign, c.french, 1.0f);
    const std::vector<double> thursday = {12 * 60 + 15, 23 * 60 + 46};
    const std::vector<double> friday = {24 * 60 + 1, 30 * 60 + 20, 36 * 60 + 46};
    EXPECT_EQ(dayListMinutes(out, kThursday), thursday);
    EXPECT_EQ(pageRowMinutes(out, kThursday), thursday);
    EXPECT_EQ(dayListMinutes(out, kThursday + 1.0), friday);
    EXPECT_EQ(pageRowMinutes(out, kThursday + 1.0), friday);
}

// Events brought to one instant keep the order they had (times and corrections exact in binary:
// 06:00 + 3 h and 09:00).
TEST(SecondaryPort, EventsCorrectedToOneInstantKeepTheirOrder) {
    TideEventList in;
    ASSERT_TRUE(in.insert(0, event(true, kThursday + 0.25, 4.0, 80)));
    ASSERT_TRUE(in.insert(1, event(false, kThursday + 0.375, 3.8, 81)));
    const TideEventList out =
        ApplySecondaryPortCorrections(in, foreignSet(180.0f, 0.0f, 1.0f), {}, 1.0f);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out[0].correctedTime, kThursday + 0.375);
    EXPECT_EQ(out[1].correctedTime, kThursday + 0.375);
    EXPECT_TRUE(out[0].isHigh);
    EXPECT_FALSE(out[1].isHigh);
}

} // namespace reordering

} // namespace
} // namespace zephrune
