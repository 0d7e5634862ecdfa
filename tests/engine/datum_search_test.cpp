#include "engine/datum_search.h"

#include "support/sanitizer_sweep.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr int kSaIndex = 0;
constexpr int kM2Index = 38;

// The injected clock: 2026-06-21 12:00 UT (2026-01-01 0 h is JD 2461041.5, plus 171.5 days).
constexpr double kNow = 2461213.0;

// Mean elements in degrees at a universal time, from the J2000 series of Meeus, Astronomical
// Algorithms (2nd ed.), chapters 22 and 47 (moon, sun, lunar perigee, ascending node); Delta T
// neglected as the engine neglects it. An independent source from the engine's 1900 series.
struct MeeusElements {
    double s, h, p, n;
};
MeeusElements meanElements(double julianDay) {
    const double t = (julianDay - 2451545.0) / 36525.0;
    return {218.3164477 + 481267.88123421 * t - 0.0015786 * t * t,
            280.46646 + 36000.76983 * t + 0.0003032 * t * t,
            83.3532465 + 4069.0137287 * t - 0.0103200 * t * t,
            125.0445479 - 1934.1362891 * t + 0.0020754 * t * t};
}

// Direct double-precision harmonic sums (mm about the mean level) at a universal time, phases
// referred to UT. 2T is twice the mean sun's hour angle, 360 + 30 x UT hours.
double twiceSunHourAngle(double julianDay) {
    const double ut = julianDay + 0.5 - std::floor(julianDay + 0.5);
    return 360.0 + 720.0 * ut;
}

// Sa: A cos(h - G).
double saHeight(double julianDay, double amplitude, double phase) {
    const MeeusElements e = meanElements(julianDay);
    return amplitude * std::cos((e.h - phase) * kDeg);
}

// M2 with a nodal correction: f = 1.0007 - 0.0373 cos N + 0.0002 cos 2N, the series the
// program's constituent table uses for M2, u = -2.14 sin N degrees (the IHO's tabulated
// approximation; the lowest heights do not depend on u).
double m2HeightExtended(double julianDay, double amplitude, double phase) {
    const MeeusElements e = meanElements(julianDay);
    const double n = e.n * kDeg;
    const double f = 1.0007 - 0.0373 * std::cos(n) + 0.0002 * std::cos(2 * n);
    const double u = -2.14 * std::sin(n);
    return f * amplitude *
           std::cos((twiceSunHourAngle(julianDay) + 2 * e.h - 2 * e.s + u - phase) * kDeg);
}

// The same with Schureman's nodal factor, Manual of Harmonic Analysis and Prediction of Tides
// (1958), formula 78: f = cos^4(I/2) / 0.9154, the inclination I of the moon's orbit to the
// equator from cos I = cos(i) cos(w) - sin(i) sin(w) cos N, i = 5.145 and w = 23.452 degrees. It
// differs from the series by less than 0.0005.
double m2HeightSchureman(double julianDay, double amplitude, double phase) {
    const MeeusElements e = meanElements(julianDay);
    const double n = e.n * kDeg;
    const double i = 5.145 * kDeg;
    const double w = 23.452 * kDeg;
    const double inclination =
        std::acos(std::cos(i) * std::cos(w) - std::sin(i) * std::sin(w) * std::cos(n));
    const double f = std::pow(std::cos(inclination / 2), 4) / 0.9154;
    const double u = -2.14 * std::sin(n);
    return f * amplitude *
           std::cos((twiceSunHourAngle(julianDay) + 2 * e.h - 2 * e.s + u - phase) * kDeg);
}

// M2 as the simplified method models it: M2, L2 at -1/35 (argument 2T - s + 2h - p) and the
// node satellite at -1/27 (argument of M2 + N), each a cosine of its own argument.
double m2HeightSimplified(double julianDay, double amplitude, double phase) {
    const MeeusElements e = meanElements(julianDay);
    const double t2 = twiceSunHourAngle(julianDay);
    const double m2 = t2 + 2 * e.h - 2 * e.s - phase;
    const double l2 = t2 + 2 * e.h - e.s - e.p - phase;
    return amplitude *
           (std::cos(m2 * kDeg) - std::cos(l2 * kDeg) / 35.0 - std::cos((m2 + e.n) * kDeg) / 27.0);
}

// The lowest height and the mean of the daily lowest heights (mm) of a direct sum over the
// search's first `days` days (all 6,941 by default) of minutes 0 .. 1440, zone 0.
struct Reference {
    double lowest = 0.0;
    double meanDailyLowest = 0.0;
};
template <typename Height>
Reference referenceSearch(double firstDay, Height height, int days = kDatumSearchDays) {
    Reference r;
    double sum = 0.0;
    for (int d = 0; d < days; ++d) {
        double daily = 0.0;
        for (int m = 0; m <= 1440; ++m) {
            daily = std::min(daily, height(firstDay + d + m / 1440.0));
        }
        r.lowest = std::min(r.lowest, daily);
        sum += daily;
    }
    r.meanDailyLowest = sum / days;
    return r;
}

DatumSearchInputs singleWave(int index, float amplitude, float phase, PredictionMethod method) {
    DatumSearchInputs in;
    in.constituents.z0 = 321.0f; // never read
    in.constituents.pairs[index] = {amplitude, phase};
    in.constituentZone = 0.0f;
    in.method = method;
    in.nowJulianDay = kNow;
    return in;
}

// Sa alone, 100 mm: the lowest tide is -100 mm (0.1 m below the mean level) in both methods, and
// the reference sum at the time found is that low too.
TEST(DatumSearch, SaAloneGivesMinusAHundredMillimetres) {
    for (PredictionMethod method : {PredictionMethod::Simplified, PredictionMethod::Extended}) {
        const Outcome<DatumSearch> found =
            EstimateDatumLevels(singleWave(kSaIndex, 100.0f, 40.0f, method));
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->searched);
        EXPECT_NEAR(found->LowestTideHeight, -0.100, 1e-6);
        EXPECT_NEAR(saHeight(found->LowestTideTime, 100.0, 40.0), -100.0, 0.01);
        // A day's lowest is 0 while the wave stands above the mean level and follows the wave
        // below it: over whole years the mean is that of min(0, A cos), -A / pi.
        EXPECT_NEAR(found->MeanLowestLowWater, -0.100 / std::numbers::pi, 0.001);
        EXPECT_GE(found->LowestTideTime, found->SearchFirstDay);
        EXPECT_LE(found->LowestTideTime, found->SearchLastDay + 1.0);
    }
}

// M2 alone, 1000 mm, against a direct double-precision sum over the same 6,941 x 1,441 minutes.
// Extended method: LAT about -1038 mm (nodal factor up to 1.038), MLLW about -1000 mm. The
// simplified method's own model (L2 and node satellite) reaches lower still. Under the sanitizers
// the search is cancelled after its first 867 days (an eighth) and compared over those days with
// the lowest it found so far: the mean of the daily lows, given only for the whole search, and the
// nineteen-year figures are read in the ordinary build.
TEST(DatumSearch, M2AloneAgreesWithADirectHarmonicSum) {
    struct Case {
        PredictionMethod method;
        double (*height)(double, double, double);
        double lowest;     // mm, rough value for the reader
        double lowestSlop; // mm, reference agreement
    };
    const int days = kDatumSearchDays / testing::sweepStride(8);
    const bool whole = days == kDatumSearchDays;
    const double phase = 123.0;
    for (const Case& c : {Case{PredictionMethod::Extended, m2HeightExtended, -1038.0, 0.3},
                          Case{PredictionMethod::Simplified, m2HeightSimplified, -1065.0, 0.3}}) {
        std::vector<int> progress;
        std::atomic<bool> cancel{false};
        const Outcome<DatumSearch> found = EstimateDatumLevels(
            singleWave(kM2Index, 1000.0f, static_cast<float>(phase), c.method),
            [&](int done) {
                progress.push_back(done);
                cancel = done == days;
            },
            &cancel);
        ASSERT_TRUE(found);
        const Reference ref = referenceSearch(
            found->SearchFirstDay, [&](double t) { return c.height(t, 1000.0, phase); }, days);
        EXPECT_NEAR(found->LowestTideHeight * 1000.0, ref.lowest, c.lowestSlop);
        // The time found is a low water of the reference as deep as the lowest.
        EXPECT_NEAR(c.height(found->LowestTideTime, 1000.0, phase), ref.lowest, c.lowestSlop);
        if (whole) {
            EXPECT_NEAR(found->MeanLowestLowWater * 1000.0, ref.meanDailyLowest, 0.1);
            EXPECT_NEAR(ref.lowest, c.lowest, 1.5);
        }
        if (c.method == PredictionMethod::Extended) {
            const Reference schureman = referenceSearch(
                found->SearchFirstDay,
                [&](double t) { return m2HeightSchureman(t, 1000.0, phase); }, days);
            EXPECT_NEAR(found->LowestTideHeight * 1000.0, schureman.lowest, 0.6);
            if (whole) {
                EXPECT_NEAR(found->MeanLowestLowWater * 1000.0, schureman.meanDailyLowest, 0.6);
                EXPECT_NEAR(found->MeanLowestLowWater * 1000.0, -1000.5, 1.0);
            }
        }
        // One progress report a day, in order, ending at the last day searched.
        ASSERT_EQ(progress.size(), static_cast<std::size_t>(days));
        EXPECT_EQ(progress.front(), 1);
        EXPECT_EQ(progress.back(), days);
        EXPECT_EQ(found->cancelled, !whole);
        EXPECT_EQ(found->daysDone, days);
    }
}

// The window starts at the local midnight, in the constituent zone, of the day holding `now`.
TEST(DatumSearch, WindowStartsAtTheLocalMidnightOfTheCurrentDay) {
    struct Case {
        double now;   // UT
        float zone;   // hours
        double first; // local midnight, Julian day
    };
    const double midnight = 2461212.5; // 2026-06-21 0 h
    for (const Case& c : {
             Case{midnight + 23.5 / 24, 1.0f, midnight + 1},  // 23:30 UT is 00:30 the next day
             Case{midnight + 23.5 / 24, 0.0f, midnight},      // still the same date in UT
             Case{midnight + 2.0 / 24, -5.0f, midnight - 1},  // 21:00 the day before at UT-5
             Case{midnight, 0.0f, midnight},                  // exactly midnight
             Case{midnight + 12.0 / 24, 12.0f, midnight + 1}, // 24:00 at UT+12 is the next day
         }) {
        DatumSearchInputs in; // no constituents: the window alone
        in.constituentZone = c.zone;
        in.nowJulianDay = c.now;
        const Outcome<DatumSearch> found = EstimateDatumLevels(in);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->SearchFirstDay, c.first) << c.now << " " << c.zone;
        EXPECT_EQ(found->SearchLastDay, c.first + 6940);
    }
}

// A set without amplitudes is not searched: LAT and MLLW 0, whatever Z0 and the phases hold.
TEST(DatumSearch, NoAmplitudesGiveZeroWithoutSearching) {
    DatumSearchInputs in;
    in.constituents.z0 = 250.0f;
    in.constituents.pairs[kM2Index].phase = 90.0f;
    in.nowJulianDay = kNow;
    int reports = 0;
    const Outcome<DatumSearch> found = EstimateDatumLevels(in, [&reports](int) { ++reports; });
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->searched);
    EXPECT_EQ(found->LowestTideHeight, 0.0f);
    EXPECT_EQ(found->MeanLowestLowWater, 0.0);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(HasConstituents(in.constituents));
    in.constituents.pairs[115].amplitude = -1.0f; // any amplitude counts, by its absolute value
    EXPECT_TRUE(HasConstituents(in.constituents));
}

// An unset zone (999999) would move the window a century ahead: it is refused, as is any zone or
// value beyond the port limits, before anything is computed.
TEST(DatumSearch, RefusesAnUnsetZoneAndValuesOutOfRange) {
    struct Case {
        float zone;
        int index;
        ConstituentPair pair;
        const char* field;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {
             Case{999999.0f, kM2Index, {1000.0f, 0.0f}, "ConstituentZone"},
             Case{-14.25f, kM2Index, {1000.0f, 0.0f}, "ConstituentZone"},
             Case{nan, kM2Index, {1000.0f, 0.0f}, "ConstituentZone"},
             Case{0.0f, kM2Index, {nan, 0.0f}, "Amplitude"},
             Case{0.0f, kM2Index, {-60000.0f, 0.0f}, "Amplitude"},
             Case{0.0f, kSaIndex, {10.0f, 1e9f}, "Phase"},
         }) {
        DatumSearchInputs in;
        in.constituents.pairs[c.index] = c.pair;
        in.constituentZone = c.zone;
        in.nowJulianDay = kNow;
        int reports = 0;
        const Outcome<DatumSearch> found = EstimateDatumLevels(in, [&reports](int) { ++reports; });
        ASSERT_FALSE(found) << c.field;
        EXPECT_EQ(found.error(), ErrorCode::BadValue);
        EXPECT_EQ(found.detail(), c.field);
        EXPECT_EQ(reports, 0);
    }
}

// The cancel flag is read before each day: set during day 10's report, the search stops there
// and says so.
TEST(DatumSearch, CancelStopsBeforeTheNextDay) {
    std::atomic<bool> cancel{false};
    int last = 0;
    const Outcome<DatumSearch> found = EstimateDatumLevels(
        singleWave(kM2Index, 1000.0f, 0.0f, PredictionMethod::Simplified),
        [&](int days) {
            last = days;
            if (days == 10) {
                cancel = true;
            }
        },
        &cancel);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->cancelled);
    EXPECT_EQ(found->daysDone, 10);
    EXPECT_EQ(last, 10);
    EXPECT_EQ(found->MeanLowestLowWater, 0.0);
}

} // namespace
} // namespace zephrune
