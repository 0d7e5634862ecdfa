#include "engine/numeric.h"
#include "engine/synthesis.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

constexpr double kSynthesisDay = 2461000.5;

// A prepared day with hand-set species values, so that the interpolation is checked against
// numbers of its own.
DayCoefficients handMadeDay(PredictionMethod method) {
    DayCoefficients d;
    d.method = method;
    d.calculationJulianDay = kSynthesisDay;
    d.meanLevel = 400.0f;
    for (int k = 0; k < kSpeciesCount; ++k) {
        d.speciesAmplitudeStart[k] = 100.0 + 10 * k;
        d.speciesAmplitudeEnd[k] = 120.0 + 10 * k;
        d.speciesPhaseStart[k] = 0.1 * k - 0.5;
        d.speciesPhaseEnd[k] = 0.1 * k - 0.7;
        d.speciesPhaseDrift[k] = -0.2;
    }
    return d;
}

TEST(Interpolation, LinearBetweenTheMidnights) {
    struct Case {
        PredictionMethod method;
        int count;
    };
    for (const Case& c :
         {Case{PredictionMethod::Simplified, 5}, Case{PredictionMethod::Extended, 11}}) {
        const DayCoefficients d = handMadeDay(c.method);
        for (double minute : {0.0, 360.0, 720.5, 1440.0, -30.0, 1470.0}) {
            const SpeciesNow now = InterpolateSpeciesAtMinute(d, minute);
            const double f = minute / 1440.0;
            for (int k = 0; k < c.count; ++k) {
                if (k == 3 && c.method == PredictionMethod::Simplified) {
                    continue;
                }
                if (c.method == PredictionMethod::Extended && (k == 5 || k == 7 || k == 9)) {
                    continue;
                }
                EXPECT_NEAR(now.amplitude[k], 100.0 + 10 * k + 20 * f, 1e-9) << minute << " " << k;
                EXPECT_NEAR(now.phase[k], 0.1 * k - 0.5 + f * (kTwoPi * k - 0.2), 1e-9)
                    << minute << " " << k;
            }
        }
        // Minute 0: exactly the start values.
        const SpeciesNow first = InterpolateSpeciesAtMinute(d, 0.0);
        EXPECT_EQ(first.amplitude[2], d.speciesAmplitudeStart[2]);
        EXPECT_EQ(first.phase[2], d.speciesPhaseStart[2]);
    }
}

TEST(Interpolation, UnfedSpeciesContributeNothing) {
    // Whatever the arrays hold, species 3 (simplified) and 5, 7, 9 (extended) come out as 0.
    const SpeciesNow simple = InterpolateSpecies(handMadeDay(PredictionMethod::Simplified), 500.0);
    EXPECT_EQ(simple.amplitude[3], 0.0);
    EXPECT_EQ(simple.phase[3], 0.0);
    for (int k = 5; k < kSpeciesCount; ++k) {
        EXPECT_EQ(simple.amplitude[k], 0.0) << k;
    }
    const SpeciesNow extended =
        InterpolateExtendedSpeciesAtMinute(handMadeDay(PredictionMethod::Extended), 500.0);
    for (int k : {5, 7, 9}) {
        EXPECT_EQ(extended.amplitude[k], 0.0) << k;
        EXPECT_EQ(extended.phase[k], 0.0) << k;
    }
    EXPECT_NE(extended.amplitude[3], 0.0);
    EXPECT_NE(extended.amplitude[10], 0.0);
}

TEST(Height, ConstantMeanLevelWithoutAmplitudes) {
    // Z0 250 cm and no amplitude: 2,500 mm at every minute, by both methods, and the same with the
    // port marked as having no harmonic data.
    struct Unit {
        float factor;
        float shown;
    };
    const Unit units[] = {{1.0f, 2.5f}, {0.3048f, 8.202f}, {1.8288f, 1.367f}};
    for (PredictionMethod method : {PredictionMethod::Simplified, PredictionMethod::Extended}) {
        for (bool hasData : {true, false}) {
            TideInputs in;
            in.method = method;
            in.tenTable.meanLevel = 250.0f;
            in.constituents.z0 = 250.0f;
            in.hasHarmonicData = hasData;
            const DayCoefficients d = PrepareTideDay(in, kSynthesisDay);
            for (double minute : {0.0, 1.0, 720.5, 1440.0}) {
                const float mm = TideHeightAtMinute(d, minute);
                EXPECT_EQ(mm, 2500.0f);
                for (const Unit& u : units) {
                    EXPECT_NEAR(HeightInDisplayUnit(mm, u.factor), u.shown, 0.0005f);
                }
            }
        }
    }
}

TEST(Height, NoHarmonicDataIgnoresTheSpecies) {
    TideInputs in;
    in.tenTable.meanLevel = 123.0f;
    in.tenTable.amplitudes[4] = 1000.0f;
    in.hasHarmonicData = false;
    const DayCoefficients d = PrepareTideDay(in, kSynthesisDay);
    EXPECT_EQ(TideHeightAtMinute(d, 200.0), 1230.0f);
}

TEST(Height, MinuteOfDayEndsWhereTheNextDayBegins) {
    for (PredictionMethod method : {PredictionMethod::Simplified, PredictionMethod::Extended}) {
        TideInputs in;
        in.method = method;
        in.constituentZone = -5.0f;
        in.tenTable.meanLevel = 500.0f;
        in.tenTable.amplitudes = {50, 120, 90, 20, 2000, 400, 700, 30, 60, 40};
        in.tenTable.phases = {10, 200, 190, 170, 30, 5, 60, 90, 120, 150};
        in.constituents = setFromTenTable(in.tenTable);
        in.constituents.pairs[88] = {25.0f, 40.0f};
        for (int i = 0; i < 10; ++i) {
            const DayCoefficients today = PrepareTideDay(in, kSynthesisDay + i);
            const DayCoefficients tomorrow = PrepareTideDay(in, kSynthesisDay + i + 1);
            EXPECT_NEAR(TideHeightAtMinute(today, 1440.0), TideHeightAtMinute(tomorrow, 0.0), 0.01)
                << i;
        }
    }
}

TEST(Height, M2OnlyPortOscillatesAroundZ0) {
    // Extended method, M2 of 1,000 mm: heights stay within 10 Z0 +- f(M2) x 1000 (f below 1.04),
    // and reach near both ends within a day; the sum is single precision.
    TideInputs in;
    in.method = PredictionMethod::Extended;
    in.constituents.z0 = 300.0f;
    in.constituents.pairs[38] = {1000.0f, 0.0f};
    const DayCoefficients d = PrepareTideDay(in, kSynthesisDay);
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int m = 0; m <= 1440; ++m) {
        const float h = TideHeightAtMinute(d, m);
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
    }
    EXPECT_NEAR(highest - 3000.0f, d.speciesAmplitudeStart[2], 1.0);
    EXPECT_NEAR(3000.0f - lowest, d.speciesAmplitudeStart[2], 1.0);
    EXPECT_GT(d.speciesAmplitudeStart[2], 960.0);
    EXPECT_LT(d.speciesAmplitudeStart[2], 1040.0);
}

// The two methods are two routes to the same tide: given the ten constituents plus the companions
// that the simplified method derives from them (P1 = K1/3, 2N2 = N2/7.6, Mu2 = N2/6.3,
// Nu2 = N2/5.3, L2 = M2/35, K2 = S2/3.7, T2 = S2/17, with their stored phases), the extended
// method must give nearly the same heights; they differ only by their nodal corrections (the
// simplified node satellites against the nodal functions, L2's perigee terms), a few per cent of
// the range.
TEST(Height, SimplifiedAndExtendedMethodsAgreeOnTheSameConstituents) {
    TideInputs simple;
    simple.constituentZone = 1.0f;
    simple.tenTable.meanLevel = 450.0f;
    simple.tenTable.amplitudes = {60, 90, 80, 20, 1500, 300, 520, 20, 40, 25};
    simple.tenTable.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    TideInputs extended = simple;
    extended.method = PredictionMethod::Extended;
    extended.constituents = setFromTenTable(simple.tenTable);
    const auto& a = simple.tenTable.amplitudes;
    const auto& g = simple.tenTable.phases;
    auto& pairs = extended.constituents.pairs;
    pairs[16] = {a[1] / 3.0f, g[1]};  // P1
    pairs[31] = {a[5] / 7.6f, g[5]};  // 2N2
    pairs[32] = {a[5] / 6.3f, g[5]};  // Mu2
    pairs[34] = {a[5] / 5.3f, g[5]};  // Nu2
    pairs[42] = {a[4] / 35.0f, g[4]}; // L2
    pairs[47] = {a[6] / 3.7f, g[6]};  // K2
    pairs[44] = {a[6] / 17.0f, g[6]}; // T2

    float total = 0.0f;
    for (float amplitude : a) {
        total += amplitude;
    }
    double worst = 0.0;
    for (int i = 0; i < 19 * 365; i += 97) {
        const DayCoefficients ds = PrepareTideDay(simple, 2461000.5 + i);
        const DayCoefficients de = PrepareTideDay(extended, 2461000.5 + i);
        for (int m = 0; m <= 1440; m += 15) {
            worst = std::max(worst, std::fabs(static_cast<double>(TideHeightAtMinute(ds, m)) -
                                              TideHeightAtMinute(de, m)));
        }
    }
    EXPECT_LT(worst, 0.03 * total);
}

// The largest difference over `days` days from `firstDay` between the heights of a whole day
// (MinuteHeightsOfDay) and one TideHeightAtMinute call for each minute 0 to 1440.
double worstDayHeightDifference(const TideInputs& in, double firstDay, int days) {
    double worst = 0.0;
    for (int d = 0; d < days; ++d) {
        const DayCoefficients day = PrepareTideDay(in, firstDay + d);
        const DayMinuteHeights heights = MinuteHeightsOfDay(day);
        for (int m = 0; m <= 1440; ++m) {
            worst = std::max(
                worst, std::fabs(static_cast<double>(heights[m]) - TideHeightAtMinute(day, m)));
        }
    }
    return worst;
}

// A year of every minute of a port whose 116 constituents are all non-zero (every species of the
// extended method turns), of the simplified method on the same ten constituents, and of a
// diurnal port two zones east: the whole-day heights equal the one-minute heights within 0.01 mm.
TEST(MinuteHeightsOfDay, EqualTheOneMinuteHeightsOverAYear) {
    TideInputs semidiurnal;
    semidiurnal.constituentZone = 1.0f;
    semidiurnal.tenTable.meanLevel = 430.0f;
    semidiurnal.tenTable.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    semidiurnal.tenTable.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    semidiurnal.constituents = setFromTenTable(semidiurnal.tenTable);
    TideInputs full = semidiurnal;
    full.method = PredictionMethod::Extended;
    for (int i = 0; i < kConstituentCount; ++i) {
        if (full.constituents.pairs[i].amplitude == 0.0f) {
            full.constituents.pairs[i] = {5.0f + i % 11, static_cast<float>((47 * i) % 360)};
        }
    }
    TideInputs diurnal = semidiurnal;
    diurnal.method = PredictionMethod::Extended;
    diurnal.constituentZone = 2.0f;
    diurnal.tenTable.amplitudes = {10, 900, 700, 120, 150, 30, 60, 0, 5, 0};
    diurnal.constituents = setFromTenTable(diurnal.tenTable);

    struct Case {
        const char* what;
        TideInputs inputs;
    };
    const Case cases[] = {
        {"116 constituents", full},
        {"simplified", semidiurnal},
        {"diurnal", diurnal},
    };
    for (const Case& c : cases) {
        EXPECT_LT(worstDayHeightDifference(c.inputs, 2461041.5, 365), 0.01) << c.what;
    }
}

TEST(MinuteHeightsOfDay, APortWithoutConstantsIsFlat) {
    TideInputs in;
    in.method = PredictionMethod::Extended;
    in.hasHarmonicData = false;
    in.constituents.z0 = 312.5f;
    const DayMinuteHeights heights = MinuteHeightsOfDay(PrepareTideDay(in, 2461041.5));
    EXPECT_TRUE(std::all_of(heights.begin(), heights.end(), [](float h) { return h == 3125.0f; }));
}

} // namespace
} // namespace zephrune
