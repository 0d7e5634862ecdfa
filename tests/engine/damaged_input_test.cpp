// Values a damaged file can hand the engine: not numbers, infinities, zones of a million hours.
// Each entry point that loops or indexes a table on them answers with its documented "no value"
// and returns, instead of looping for ever, writing past an array or reading past a name table.
#include "engine/day_sampling.h"
#include "engine/ephemeris.h"
#include "engine/port_types.h"
#include "engine/texts.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;

// A quiet NaN makes every ordered comparison false, so a check made only of "below the lower bound
// or above the upper" lets it through; each case below expects NaN to be refused anyway.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each instant below is tried in both languages, and every one of the four formatters must print
// "?".
TEST(DamagedInput, TextsOfValuesNoCalendarHoldsAreAQuestionMark) {
    struct Case {
        const char* what;
        double julianDay;
        float zone;
    };
    // In the zone case the day is moved by 1e30 / 24, about 4.2e28 days, which leaves no calendar
    // date.
    const Case cases[] = {
        {"NaN day", std::nan(""), 1.0f},
        {"infinite day", std::numeric_limits<double>::infinity(), 0.0f},
        {"day pushed by a zone of 1e30 h", kJune21of2026 + 1.0e30 / 24.0, 1.0e30f},
        {"day past the single-precision split", 2.0e7, 0.0f},
    };
    for (const Case& c : cases) {
        for (const Language language : {Language::French, Language::English}) {
            const DateTimeTexts texts = FormatDateTimeText(c.julianDay, c.zone, language);
            EXPECT_EQ(texts.dateText, "?") << c.what;
            EXPECT_EQ(texts.dateTimeText, "?") << c.what;
            EXPECT_EQ(FormatTimeText(c.julianDay, language), "?") << c.what;
            EXPECT_EQ(FormatTimeTenthsText(c.julianDay, language), "?") << c.what;
        }
    }
    // A good day with a zone that is no zone prints the time without one.
    EXPECT_EQ(FormatDateTimeText(kJune21of2026 + 0.5, kNaN, Language::English).timeText,
              FormatDateTimeText(kJune21of2026 + 0.5, 0.0f, Language::English).timeText);
    // A height of 3e9 is finite, yet it is refused like the infinities and NaN, both as a height
    // with factor 1 and as a coefficient.
    for (const float height : {kNaN, kInf, -kInf, 3.0e9f}) {
        EXPECT_EQ(FormatHeightText(height, 1.0f, Language::French), "?") << height;
        EXPECT_EQ(FormatCoefficientText(height), "?") << height;
    }
}

// An instant with no calendar date gives an age of 0 and a new-moon day of 0, and the call still
// returns.
TEST(DamagedInput, MoonAgeOfAnInstantNoCalendarHoldsIsZeroAndReturns) {
    for (const double day : {std::nan(""), std::numeric_limits<double>::infinity(), -1.0e300,
                             kJune21of2026 + 1.0e12}) {
        const MoonAge age = ComputeMoonAge(day, 69.184 / 60.0);
        EXPECT_EQ(age.MoonAge, 0.0f) << day;
        EXPECT_EQ(age.newMoonJulianDay, 0.0) << day;
    }
    // Far but valid instants still find their lunation: 0 <= age < 29.6 days.
    for (const double day : {1.0e6, 5.0e6}) {
        // Julian days 1e6 and 5e6 are far from now, but they are dates, so the age must fall
        // within one lunation.
        const MoonAge age = ComputeMoonAge(day, 69.184 / 60.0);
        EXPECT_GE(age.MoonAge, 0.0f) << day;
        EXPECT_LT(age.MoonAge, 29.6f) << day;
    }
}

// A zone that is NaN, infinite or beyond 14 hours, as constituent or display zone, leaves the day
// with branch None and no engine day prepared.
TEST(DamagedInput, SampleDayOfAZoneBeyondFourteenHoursFillsNothing) {
    struct Case {
        float constituentZone;
        float displayZone;
    };
    const Case cases[] = {{kNaN, 0.0f},     {0.0f, kNaN},   {1.0e30f, 0.0f},
                          {0.0f, -1.0e30f}, {0.0f, 14.25f}, {kInf, kInf}};
    for (const Case& c : cases) {
        DaySamplingInputs inputs;
        inputs.tide.constituentZone = c.constituentZone;
        inputs.displayZone = c.displayZone;
        // With a nonzero amplitude the port has a tide to sample, so in each case the branch None
        // comes from the zone values.
        inputs.tide.tenTable.amplitudes[4] = 2000.0f;
        const SampleDay day = SynthesiseSampleDay(inputs, kJune21of2026);
        EXPECT_EQ(day.branch, SamplingBranch::None) << c.constituentZone << " " << c.displayZone;
        EXPECT_EQ(day.preparedCount, 0);
    }
    // The limits of -14 and +14 hours are accepted, so the day is synthesised.
    DaySamplingInputs edge;
    edge.tide.constituentZone = -14.0f;
    edge.displayZone = 14.0f;
    EXPECT_EQ(SynthesiseSampleDay(edge, kJune21of2026).branch, SamplingBranch::Synthesis);
}

TEST(DamagedInput, PortValuesOutsideTheirLimitsAreNamed) {
    struct Case {
        const char* field;
        void (*damage)(PortData&);
    };
    const Case cases[] = {
        {"StandardZone", [](PortData& p) { p.standardZone = kNaN; }},
        {"DisplayZone", [](PortData& p) { p.displayZone = 14.5f; }},
        {"ConstituentZone", [](PortData& p) { p.constituentZone = -kInf; }},
        {"Latitude", [](PortData& p) { p.latitude = 90.5f; }},
        {"Longitude", [](PortData& p) { p.longitude = kNaN; }},
        {"HighWaterTimeDifference", [](PortData& p) { p.foreign.hwTimeMinutes = kNaN; }},
        {"LowWaterHeightRatio", [](PortData& p) { p.foreign.lwHeightRatio = 1.0e9f; }},
        {"HighWaterTimeSpring", [](PortData& p) { p.french.hwTimeSpring = kNaN; }},
        {"LowWaterHeightNeap", [](PortData& p) { p.french.lwHeightNeap = -kInf; }},
    };
    // This port sits near several limits, and all of them are accepted: zones of -11 and 14 hours,
    // latitude -77.85, longitude 181 and a time difference of 741 minutes. An empty name means no
    // value is out of range.
    PortData good;
    good.standardZone = good.displayZone = -11.0f;
    good.constituentZone = 14.0f;
    good.latitude = -77.85f;
    good.longitude = 181.0f; // a chart spanning the 180-degree meridian
    good.foreign.hwTimeMinutes = 741.0f;
    good.french.hwTimeSpring = -6.5f;
    EXPECT_TRUE(firstPortValueOutOfRange(good).empty());
    // Each case copies the good port and damages one field, so the name returned must be that
    // field's.
    for (const Case& c : cases) {
        PortData port = good;
        c.damage(port);
        EXPECT_EQ(firstPortValueOutOfRange(port), c.field);
    }

    ConstituentSet set;
    set.z0 = 873.3f;
    set.pairs[38] = {4989.7f, 359.99f};
    EXPECT_TRUE(firstConstituentValueOutOfRange(set).empty());
    // The checker names the field, Phase, and not the index of the pair.
    set.pairs[100].phase = kNaN;
    EXPECT_EQ(firstConstituentValueOutOfRange(set), "Phase");
    set.pairs[100].phase = 0.0f;
    set.pairs[3].amplitude = 1.0e12f;
    EXPECT_EQ(firstConstituentValueOutOfRange(set), "Amplitude");
    // Pair 3 still holds an amplitude of 1e12, yet the answer is Z0, so Z0 is checked before the
    // pairs.
    set.z0 = kNaN;
    EXPECT_EQ(firstConstituentValueOutOfRange(set), "Z0");
}

} // namespace
} // namespace zephrune
