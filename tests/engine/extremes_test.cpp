#include "engine/extremes.h"

#include "engine/constituents.h"
#include "engine/numeric.h"
#include "engine/sine_cosine.h"
#include "support/minute_curve_extremes.h"
#include "support/test_days.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;
using zephrune::testing::kMinute;

int indexOf(std::string_view name) {
    for (const ConstituentDefinition& d : ConstituentDefinitions) {
        if (d.name == name) {
            return d.index;
        }
    }
    ADD_FAILURE() << "no constituent " << name;
    return 0;
}

struct Constant {
    const char* name;
    double amplitude; // mm
    double phase;     // degrees
};

ExtremesInputs extendedPort(float z0Centimetres, std::initializer_list<Constant> constants,
                            float heightUnitFactor = 1.0f) {
    ExtremesInputs inputs;
    inputs.tide.method = PredictionMethod::Extended;
    inputs.tide.constituents.z0 = z0Centimetres;
    for (const Constant& c : constants) {
        inputs.tide.constituents.pairs[static_cast<std::size_t>(indexOf(c.name))] = {
            static_cast<float>(c.amplitude), static_cast<float>(c.phase)};
    }
    inputs.tide.tenTable = tenTableFromSet(inputs.tide.constituents);
    inputs.heightUnitFactor = heightUnitFactor;
    return inputs;
}

ExtremesInputs simplifiedPort(float z0, float k1, float o1, float m2, float s2) {
    ExtremesInputs inputs;
    inputs.tide.method = PredictionMethod::Simplified;
    inputs.tide.tenTable.meanLevel = z0;
    inputs.tide.tenTable.amplitudes[1] = k1;
    inputs.tide.tenTable.phases[1] = 40;
    inputs.tide.tenTable.amplitudes[2] = o1;
    inputs.tide.tenTable.phases[2] = 10;
    inputs.tide.tenTable.amplitudes[4] = m2;
    inputs.tide.tenTable.phases[4] = 100;
    inputs.tide.tenTable.amplitudes[6] = s2;
    inputs.tide.tenTable.phases[6] = 140;
    inputs.tide.constituents = setFromTenTable(inputs.tide.tenTable);
    return inputs;
}

TideEvent at(double time, bool high = true, double height = 1.0) {
    TideEvent e;
    e.time = time;
    e.isHigh = high;
    e.height = height;
    return e;
}

TEST(TideEventList, InsertMovesEveryFieldAndRefusesTheEventBeyondCapacity) {
    TideEventList list;
    TideEvent first = at(10.0, true, 4.5);
    first.coefficient = 88;
    first.correctedTime = 10.01;
    first.correctedHeight = 4.2f;
    ASSERT_TRUE(list.insert(0, first));
    ASSERT_TRUE(list.insert(0, at(9.0, false, 0.5)));
    EXPECT_EQ(list[1], first);
    EXPECT_EQ(list[0].time, 9.0);

    list.clear();
    for (int i = 0; i < TideEventList::kCapacity; ++i) {
        ASSERT_TRUE(list.insert(i, at(i)));
    }
    EXPECT_TRUE(list.full());
    EXPECT_FALSE(list.insert(0, at(-1.0)));
    EXPECT_EQ(list.count(), TideEventList::kCapacity);
    EXPECT_EQ(list[0].time, 0.0);
}

// Wiggles: events less than 2 hours apart lose the pair with the smallest height difference
// among them and their outer neighbours, when that difference is below 200 mm.
TEST(ExtremesSearch, AWiggleIsRemovedAsAPairKeepingTheHigherHighAndTheLowerLow) {
    struct Event {
        double hour;
        bool high;
        double metres;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<double> kept; // hours of the events that stay
    };
    const Case cases[] = {
        {"double high water, the second higher",
         {{0, false, 0.5}, {6, true, 4.0}, {7, false, 3.9}, {8, true, 4.1}, {14, false, 0.4}},
         {0, 8, 14}},
        {"double high water, the first higher",
         {{0, false, 0.5}, {6, true, 4.1}, {7, false, 3.9}, {8, true, 4.0}, {14, false, 0.4}},
         {0, 6, 14}},
        {"double low water, the first lower",
         {{0, true, 4.0}, {6, false, 0.3}, {7, true, 0.4}, {8, false, 0.35}, {14, true, 4.2}},
         {0, 6, 14}},
        {"a stand on the flood",
         {{0, false, 0.5}, {3, true, 2.01}, {4, false, 2.0}, {8, true, 4.0}},
         {0, 8}},
        {"a short swing of 0.5 m stays",
         {{0, false, 0.5}, {6, true, 4.0}, {7, false, 3.5}, {8, true, 4.1}, {14, false, 0.4}},
         {0, 6, 7, 8, 14}},
        {"at the start of a list", {{0, true, 4.0}, {1, false, 3.9}, {7, true, 4.2}}, {7}},
        {"two hours apart is not a wiggle",
         {{0, false, 0.5}, {6, true, 4.0}, {8.05, false, 3.9}, {10.1, true, 4.1}},
         {0, 6, 8, 10}},
    };
    for (const Case& c : cases) {
        TideEventList list;
        for (const Event& e : c.events) {
            ASSERT_TRUE(list.insert(list.count(), at(100.0 + e.hour / 24.0, e.high, e.metres)));
        }
        RemoveWiggles(list, 1.0f);
        std::vector<double> kept;
        for (const TideEvent& e : list) {
            kept.push_back(std::round((e.time - 100.0) * 24.0));
        }
        EXPECT_EQ(kept, c.kept) << c.what;
    }
    // Heights in feet: 0.5 ft (152 mm) is a wiggle, 0.7 ft (213 mm) is not.
    for (const auto& [feet, count] : {std::pair{0.5, 2}, std::pair{0.7, 4}}) {
        TideEventList list;
        list.insert(0, at(100.0, false, 1.0));
        list.insert(1, at(100.25, true, 10.0));
        list.insert(2, at(100.30, false, 10.0 - feet));
        list.insert(3, at(100.35, true, 10.1));
        RemoveWiggles(list, 0.3048f);
        EXPECT_EQ(list.count(), count) << feet;
    }
}

TEST(ExtremesSearch, LowWaterTakesTheMeanOfItsHighWatersRoundedHalfToEven) {
    EXPECT_EQ(LowWaterCoefficient(70, 71), 70);
    EXPECT_EQ(LowWaterCoefficient(71, 72), 72);
    EXPECT_EQ(LowWaterCoefficient(95, 101), 98);
    EXPECT_EQ(LowWaterCoefficient(kNoCoefficient, 80), 80);
    EXPECT_EQ(LowWaterCoefficient(80, kNoCoefficient), 80);
    EXPECT_EQ(LowWaterCoefficient(kNoCoefficient, kNoCoefficient), kNoCoefficient);
}

// Nodal factor of M2 by Schureman's formula, N the longitude of the moon's ascending node from
// Meeus (degrees, T in Julian centuries from J2000).
double m2NodalFactor(double julianDay) {
    const double t = (julianDay - 2451545.0) / 36525.0;
    const double n = (125.0445479 - 1934.1362891 * t) * kPi / 180.0;
    return 1.0004 - 0.0373 * std::cos(n) + 0.0002 * std::cos(2 * n);
}

// Nodal factor of M3 by Schureman's formula: f(M2) to the power 1.5.
double m3NodalFactor(double julianDay) {
    return std::pow(m2NodalFactor(julianDay), 1.5);
}

TEST(ExtremesSearch, M2OnlyPortAlternatesEveryHalfLunarDayWithTheNodalAmplitude) {
    const double amplitude = 1000.0; // mm
    const ExtremesInputs inputs = extendedPort(300.0f, {{"M2", amplitude, 75.0}});
    const SearchDays days = SearchDaysForPeriod(kJune21of2026, kJune21of2026 + 2, 0, 0);
    const double f = m2NodalFactor(kJune21of2026 + 1);
    for (auto search : {&FindHighLowWaters, &FindDailyHighLowWaters}) {
        const Outcome<TideEventList> found = search(inputs, days);
        ASSERT_TRUE(found.ok());
        const TideEventList& list = *found;
        ASSERT_GE(list.count(), 10);
        for (int i = 1; i < list.count(); ++i) {
            EXPECT_NE(list[i].isHigh, list[i - 1].isHigh) << i;
            // Half of 12 h 25.2 min between a high and the next low, within 2 minutes.
            EXPECT_NEAR((list[i].time - list[i - 1].time) / kMinute, 745.2 / 2, 2.0) << i;
            if (i >= 2) {
                EXPECT_NEAR((list[i].time - list[i - 2].time) / kMinute, 745.2, 2.0) << i;
            }
        }
        for (const TideEvent& e : list) {
            const double expected = 3.0 + (e.isHigh ? 1 : -1) * f * amplitude / 1000.0;
            EXPECT_NEAR(e.height, expected, 0.002) << e.time;
            EXPECT_EQ(e.correctedTime, e.time);
        }
    }
}

TEST(ExtremesSearch, PortWithoutHarmonicDataGivesOneHighWaterAtMeanLevel) {
    ExtremesInputs inputs = extendedPort(250.0f, {});
    inputs.tide.hasHarmonicData = false;
    inputs.tide.constituentZone = 1.0f;
    inputs.displayZone = 2.0f;
    inputs.heightUnitFactor = 0.3048f;
    const Outcome<TideEventList> found =
        FindDailyHighLowWaters(inputs, SearchDays{2461211.5, 2461214.5});
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found->count(), 1);
    const TideEvent& e = (*found)[0];
    EXPECT_TRUE(e.isHigh);
    EXPECT_NEAR(e.time, 2461213.0 + 1.0 / 24.0, 1e-9);
    EXPECT_NEAR(e.height, 2.5 / 0.3048, 1e-4);
    EXPECT_EQ(e.coefficient, kNoCoefficient);
}

TEST(ExtremesSearch, SemidiurnalPortCoefficientsFollowTheHighWaters) {
    const ExtremesInputs inputs = simplifiedPort(400.0f, 80, 70, 1500, 500);
    const Outcome<TideEventList> found =
        FindHighLowWaters(inputs, SearchDays{2461200.5, 2461215.5});
    ASSERT_TRUE(found.ok());
    const TideEventList& list = *found;
    ASSERT_GT(list.count(), 55);
    int lastHigh = -1;
    for (int i = 0; i < list.count(); ++i) {
        if (i > 0) {
            EXPECT_GT(list[i].time - list[i - 1].time, 2.0 / 24.0) << i;
        }
        if (list[i].isHigh) {
            EXPECT_GE(list[i].coefficient, 20) << i;
            EXPECT_LE(list[i].coefficient, 120) << i;
            lastHigh = i;
        }
    }
    for (int i = 0; i < list.count(); ++i) {
        if (list[i].isHigh) {
            continue;
        }
        if (i > lastHigh) {
            EXPECT_EQ(list[i].coefficient, kNoCoefficient) << i; // no later high water
        } else if (i == 0) {
            EXPECT_EQ(list[i].coefficient, list[1].coefficient); // no earlier high water
        } else {
            EXPECT_EQ(list[i].coefficient,
                      LowWaterCoefficient(list[i - 1].coefficient, list[i + 1].coefficient))
                << i;
        }
    }
    // Over a fortnight the coefficient runs from neaps to springs.
    int lowest = 200;
    int highest = -200;
    for (const TideEvent& e : list) {
        if (e.isHigh) {
            lowest = std::min<int>(lowest, e.coefficient);
            highest = std::max<int>(highest, e.coefficient);
        }
    }
    EXPECT_LT(lowest, 80);
    EXPECT_GT(highest, 90);
}

// A high water on the trough of the semidiurnal sum (M4 larger than M2 brings one every tide)
// has a negative raw coefficient, which is no tide coefficient.
TEST(ExtremesSearch, ANegativeCoefficientIsNoCoefficient) {
    ExtremesInputs inputs = simplifiedPort(300.0f, 10, 10, 300, 100);
    inputs.tide.tenTable.amplitudes[8] = 400; // M4
    inputs.tide.tenTable.phases[8] = 60;
    inputs.tide.constituents = setFromTenTable(inputs.tide.tenTable);
    const Outcome<TideEventList> found =
        FindHighLowWaters(inputs, SearchDays{2461200.5, 2461215.5});
    ASSERT_TRUE(found.ok());
    int withCoefficient = 0;
    int without = 0;
    for (const TideEvent& e : *found) {
        EXPECT_TRUE(e.coefficient >= 0 || e.coefficient == kNoCoefficient) << e.coefficient;
        if (e.isHigh) {
            (e.coefficient == kNoCoefficient ? without : withCoefficient) += 1;
        }
    }
    EXPECT_GT(withCoefficient, 0);
    EXPECT_GT(without, 0);
}

TEST(ExtremesSearch, DiurnalPortGetsNoCoefficients) {
    const ExtremesInputs inputs = simplifiedPort(200.0f, 600, 450, 120, 40);
    for (auto search : {&FindHighLowWaters, &FindDailyHighLowWaters}) {
        const Outcome<TideEventList> found = search(inputs, SearchDays{2461211.5, 2461214.5});
        ASSERT_TRUE(found.ok());
        ASSERT_GE(found->count(), 6);
        for (const TideEvent& e : *found) {
            EXPECT_EQ(e.coefficient, kNoCoefficient);
        }
    }
}

TEST(ExtremesSearch, ASearchReusesNothingOfAnEarlierOne) {
    const ExtremesInputs semidiurnal = simplifiedPort(400.0f, 80, 70, 1500, 500);
    const ExtremesInputs diurnal = simplifiedPort(200.0f, 600, 450, 120, 40);
    const SearchDays days{2461211.5, 2461214.5};
    ASSERT_TRUE(FindDailyHighLowWaters(semidiurnal, days).ok());
    const Outcome<TideEventList> after = FindDailyHighLowWaters(diurnal, days);
    ASSERT_TRUE(after.ok());
    for (const TideEvent& e : *after) {
        EXPECT_EQ(e.coefficient, kNoCoefficient);
        EXPECT_EQ(e.correctedTime, e.time);
    }
}

TEST(ExtremesSearch, WindowsThatNeverSettleAreSkippedWithoutHanging) {
    // Only Sa: no species enters the Newton step, no window converges, the list stays empty.
    const ExtremesInputs saOnly = extendedPort(300.0f, {{"Sa", 100.0, 0.0}});
    const Outcome<TideEventList> none = FindHighLowWaters(saOnly, SearchDays{2461211.5, 2461214.5});
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none->count(), 0);

    // Only M3: both searches step on species 3 in the extended method and find its extremes.
    const ExtremesInputs m3Only = extendedPort(300.0f, {{"M3", 200.0, 30.0}});
    const SearchDays days{2461211.5, 2461214.5};
    for (const auto search : {&FindHighLowWaters, &FindDailyHighLowWaters}) {
        const Outcome<TideEventList> found = search(m3Only, days);
        ASSERT_TRUE(found.ok());
        ASSERT_GE(found->count(), 6);
        for (const TideEvent& e : *found) {
            EXPECT_NEAR(std::fabs(e.height - 3.0), 0.2 * m3NodalFactor(e.time), 0.001) << e.time;
        }
    }
}

TEST(ExtremesSearch, AFullListIsAnErrorNotACrash) {
    // About 3.87 events a day: 400 days overflow the 1,500 events of a list.
    const ExtremesInputs inputs = simplifiedPort(400.0f, 80, 70, 1500, 500);
    const Outcome<TideEventList> found =
        FindHighLowWaters(inputs, SearchDays{2461000.5, 2461400.5});
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error(), ErrorCode::ListFull);
}

TEST(ExtremesSearch, SearchDaysCoverADayBeforeAndTwoAfterInTheConstituentZone) {
    const SearchDays same = SearchDaysForPeriod(2461212.5, 2461214.5, 0, 0);
    EXPECT_EQ(same.first, 2461211.5);
    EXPECT_EQ(same.last, 2461216.5);
    const SearchDays shifted = SearchDaysForPeriod(2461212.5, 2461212.5, -5.0f, 2.0f);
    EXPECT_EQ(shifted.first, 2461210.5);
    EXPECT_EQ(shifted.last, 2461213.5);
}

} // namespace
} // namespace zephrune

namespace zephrune {
namespace {

// Boston, Massachusetts (NOAA station 8443970), the 30 constituents of its NOAA harmonic
// constants that the program's 116 hold. Source: harmonics-dwf-20191229-free.tcd of the Debian
// package xtide-data (public-domain NOAA CO-OPS data, imported 2019-12-21), read with
// restore_tide_db of tcd-utils. Amplitudes in feet, phases as Greenwich epochs (zone 0; S1's
// 122.8 plus 90 degrees, in the program's convention for its argument); datum offset 5.21 ft
// above mean lower low water. Expected extremes for 2026-06-21 in UTC, heights in
// feet above MLLW: NOAA CO-OPS predictions for the station.
ExtremesInputs bostonPort() {
    constexpr double kFoot = 304.8; // mm
    const struct {
        const char* name;
        double feet;
        double epoch;
    } constants[] = {
        {"J1", 0.03, 213.5},      {"K1", 0.47, 205.2},   {"K2", 0.19, 144.5}, {"L2", 0.18, 156.2},
        {"M1", 0.02, 214.4},      {"M2", 4.59, 109.4},   {"M4", 0.08, 25.9},  {"M6", 0.11, 282.1},
        {"M8", 0.02, 237.1},      {"N2", 1.01, 78.9},    {"2N2", 0.13, 55.0}, {"O1", 0.39, 186.7},
        {"OO1", 0.02, 227.0},     {"P1", 0.15, 202.1},   {"Q1", 0.07, 171.1}, {"2Q1", 0.01, 168.3},
        {"R2", 0.02, 8.2},        {"S1", 0.01, 212.8},   {"S2", 0.70, 146.2}, {"T2", 0.06, 123.9},
        {"Lambda2", 0.07, 143.2}, {"Mu2", 0.03, 69.0},   {"Nu2", 0.22, 85.5}, {"Rho1", 0.01, 152.8},
        {"MK3", 0.02, 232.5},     {"2MK3", 0.02, 207.9}, {"MN4", 0.04, 14.6}, {"MS4", 0.03, 68.7},
        {"Sa", 0.10, 126.3},      {"SSa", 0.06, 89.8},
    };
    ExtremesInputs inputs;
    inputs.tide.method = PredictionMethod::Extended;
    inputs.tide.constituentZone = 0.0f;
    inputs.tide.constituents.z0 = static_cast<float>(5.21 * 30.48); // cm
    for (const auto& c : constants) {
        inputs.tide.constituents.pairs[static_cast<std::size_t>(indexOf(c.name))] = {
            static_cast<float>(c.feet * kFoot), static_cast<float>(c.epoch)};
    }
    inputs.tide.tenTable = tenTableFromSet(inputs.tide.constituents);
    inputs.displayZone = 0.0f;
    inputs.heightUnitFactor = 0.3048f;
    return inputs;
}

TEST(ExtremesSearch, BostonAgreesWithNoaaPredictions) {
    const struct {
        bool high;
        int hour;
        int minute;
        double feet;
    } expected[] = {
        {false, 2, 38, 0.65}, {true, 8, 54, 10.12}, {false, 15, 9, 0.18}, {true, 21, 32, 9.92}};
    const ExtremesInputs inputs = bostonPort();
    const SearchDays days = SearchDaysForPeriod(kJune21of2026, kJune21of2026, 0, 0);
    // Both searches step on every species that varies within the day (M6 is 0.11 ft here).
    const struct {
        Outcome<TideEventList> (*search)(const ExtremesInputs&, SearchDays);
        double minutes;
    } searches[] = {{&FindDailyHighLowWaters, 3.0}, {&FindHighLowWaters, 3.0}};
    for (const auto& s : searches) {
        const Outcome<TideEventList> found = s.search(inputs, days);
        ASSERT_TRUE(found.ok());
        std::vector<TideEvent> day;
        for (const TideEvent& e : *found) {
            if (e.time >= kJune21of2026 && e.time < kJune21of2026 + 1) {
                day.push_back(e);
            }
        }
        ASSERT_EQ(day.size(), std::size(expected));
        for (std::size_t i = 0; i < day.size(); ++i) {
            const double minute = (day[i].time - kJune21of2026) / kMinute;
            EXPECT_EQ(day[i].isHigh, expected[i].high) << i;
            EXPECT_NEAR(minute, expected[i].hour * 60 + expected[i].minute, s.minutes) << i;
            EXPECT_NEAR(day[i].height, expected[i].feet, 0.07) << i;
        }
    }
}

} // namespace
} // namespace zephrune

namespace zephrune {
namespace {

using testing::checkAgainstMinuteCurve;
using testing::ExtremeCheck;

// Shapes of tide that trouble a search, each checked against the engine's own minute curve:
// every event is an extreme of it (within 10 s and 1 mm, of the right kind), the kinds alternate
// and no extreme of more than 200 mm range is missing, over a month, in both searches.
TEST(ExtremesSearch, EveryEventIsAnExtremeOfTheDrawnCurveAndNoneIsMissing) {
    struct Case {
        const char* what;
        ExtremesInputs inputs;
    };
    ExtremesInputs nearStand = simplifiedPort(300.0f, 40, 30, 1000, 300);
    nearStand.tide.tenTable.amplitudes[8] = 420; // M4 nearly cancelling the slope on the ebb
    nearStand.tide.tenTable.phases[8] = 20;
    nearStand.tide.constituents = setFromTenTable(nearStand.tide.tenTable);
    ExtremesInputs shifted = extendedPort(
        250.0f, {{"K1", 300, 120}, {"O1", 250, 100}, {"M2", 450, 200}, {"S2", 150, 230}});
    shifted.tide.constituentZone = -5.0f;
    shifted.displayZone = 3.5f;
    const Case cases[] = {
        {"shallow water, double high waters", extendedPort(400.0f, {{"M2", 1500, 100},
                                                                    {"S2", 500, 140},
                                                                    {"N2", 300, 80},
                                                                    {"M4", 300, 310},
                                                                    {"MS4", 120, 350},
                                                                    {"M6", 90, 40},
                                                                    {"K1", 80, 40},
                                                                    {"O1", 70, 10}})},
        {"mixed", extendedPort(300.0f, {{"K1", 600, 40},
                                        {"O1", 450, 10},
                                        {"M2", 300, 100},
                                        {"S2", 100, 140},
                                        {"P1", 190, 38}})},
        {"diurnal with a small semidiurnal wiggle",
         extendedPort(200.0f, {{"K1", 600, 40}, {"O1", 450, 10}, {"M2", 60, 300}})},
        {"simplified, near-stand on the ebb", nearStand},
        {"zones apart", shifted},
    };
    const double from = kJune21of2026;
    const double to = from + 28.0;
    for (const Case& c : cases) {
        const SearchDays days = SearchDaysForPeriod(from, to - 1.0, c.inputs.tide.constituentZone,
                                                    c.inputs.displayZone);
        for (const auto search : {&FindHighLowWaters, &FindDailyHighLowWaters}) {
            const Outcome<TideEventList> found = search(c.inputs, days);
            ASSERT_TRUE(found.ok()) << c.what;
            const ExtremeCheck check = checkAgainstMinuteCurve(c.inputs, *found, from, to);
            EXPECT_GT(check.events, 28) << c.what;
            EXPECT_EQ(check.notExtreme, 0) << c.what << ": " << check.firstFault;
            EXPECT_EQ(check.notAlternate, 0) << c.what << ": " << check.firstFault;
            EXPECT_EQ(check.missing, 0) << c.what << ": " << check.firstFault;
        }
    }
}

// The day, week and month views list the same events for the same day.
// The capacity of a list counts the events a search lists. The reference is the events of the
// same days listed by searches of 30 days each, laid end to end (the events of a day do not
// depend on the period searched): the longest span whose events fit is searched in full and
// lists them; one day more is ListFull. The ports: double low waters each with a hump of about
// 2 cm (M4 a little above a quarter of M2, so every low water is three extremes of which the
// search lists one), a mixed diurnal port and a plain semidiurnal one, in zones that differ.
TEST(ExtremesSearch, TheCapacityCountsTheEventsListedWhateverTheSpan) {
    struct Case {
        const char* what;
        ExtremesInputs inputs;
    };
    ExtremesInputs doubleLows = extendedPort(500.0f, {{"M2", 1000, 100}, {"M4", 300, 200}});
    ExtremesInputs mixed =
        extendedPort(300.0f, {{"K1", 600, 40}, {"O1", 450, 10}, {"M2", 300, 100}});
    mixed.tide.constituentZone = -8.0f;
    mixed.displayZone = -7.0f;
    const Case cases[] = {
        {"double low waters", doubleLows},
        {"mixed", mixed},
        {"semidiurnal", simplifiedPort(400.0f, 80, 70, 1500, 500)},
    };
    const double first = 2461041.5; // 2026-01-01 0 h
    const auto sameEvent = [](const TideEvent& a, const TideEvent& b) {
        return a.isHigh == b.isHigh && a.time == b.time && a.height == b.height;
    };
    for (const Case& c : cases) {
        // The events of the days from `first` on, 30 days a search, until more than a list holds.
        std::vector<TideEvent> reference;
        for (double chunk = first; static_cast<int>(reference.size()) <= TideEventList::kCapacity;
             chunk += 30.0) {
            const Outcome<TideEventList> part =
                FindHighLowWaters(c.inputs, SearchDays{chunk, chunk + 29.0});
            ASSERT_TRUE(part.ok()) << c.what;
            reference.insert(reference.end(), part->begin(), part->end());
        }
        // The events of the calculation days first .. first + d, d = 0, 1, ...
        const double zoneShift =
            static_cast<double>(c.inputs.displayZone - c.inputs.tide.constituentZone) / 24.0;
        std::vector<int> countUpToDay;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            const auto day = static_cast<std::size_t>(reference[i].time - zoneShift - first);
            countUpToDay.resize(day + 1, static_cast<int>(i));
            countUpToDay[day] = static_cast<int>(i + 1);
        }
        // The longest span from `first` whose events fit.
        int span = 0;
        while (countUpToDay[static_cast<std::size_t>(span)] <= TideEventList::kCapacity) {
            ++span;
        }
        const int listed = countUpToDay[static_cast<std::size_t>(span - 1)];
        ASSERT_GT(span, 300) << c.what;
        const Outcome<TideEventList> fits =
            FindHighLowWaters(c.inputs, SearchDays{first, first + span - 1.0});
        ASSERT_TRUE(fits.ok()) << c.what << ": " << span << " days, " << listed << " events";
        ASSERT_EQ(fits->count(), listed) << c.what;
        for (int i = 0; i < listed; ++i) {
            ASSERT_TRUE(sameEvent((*fits)[i], reference[static_cast<std::size_t>(i)]))
                << c.what << ", event " << i;
        }
        const Outcome<TideEventList> over =
            FindDailyHighLowWaters(c.inputs, SearchDays{first, first + span});
        ASSERT_FALSE(over.ok()) << c.what;
        EXPECT_EQ(over.error(), ErrorCode::ListFull) << c.what;
    }
}

TEST(ExtremesSearch, ADayListsTheSameEventsWhateverThePeriodSearched) {
    const ExtremesInputs ports[] = {
        extendedPort(300.0f, {{"K1", 600, 40}, {"O1", 450, 10}, {"M2", 300, 100}}),
        simplifiedPort(400.0f, 80, 70, 1500, 500),
    };
    for (const ExtremesInputs& inputs : ports) {
        const Outcome<TideEventList> month = FindHighLowWaters(
            inputs, SearchDaysForPeriod(kJune21of2026 - 10, kJune21of2026 + 20, 0, 0));
        ASSERT_TRUE(month.ok());
        for (int d = 0; d < 10; ++d) {
            const double day = kJune21of2026 + d;
            const Outcome<TideEventList> daily =
                FindDailyHighLowWaters(inputs, SearchDaysForPeriod(day, day, 0, 0));
            const Outcome<TideEventList> week =
                FindHighLowWaters(inputs, SearchDaysForPeriod(day - 3, day + 3, 0, 0));
            ASSERT_TRUE(daily.ok() && week.ok());
            const auto eventsOf = [day](const TideEventList& list) {
                std::vector<TideEvent> events;
                for (const TideEvent& e : list) {
                    if (e.time >= day && e.time < day + 1) {
                        events.push_back(e);
                    }
                }
                return events;
            };
            EXPECT_EQ(eventsOf(*daily), eventsOf(*month)) << d;
            EXPECT_EQ(eventsOf(*week), eventsOf(*month)) << d;
        }
    }
}

} // namespace
} // namespace zephrune

namespace zephrune {
namespace {

// A semidiurnal port of the extended method with every one of the 116 constituents non-zero, ten
// of them realistic, its constants in zone +1, shown in zone +2.
ExtremesInputs allConstituentsPort() {
    ExtremesInputs inputs;
    TideInputs& tide = inputs.tide;
    tide.method = PredictionMethod::Extended;
    tide.constituentZone = 1.0f;
    tide.tenTable.meanLevel = 430.0f;
    tide.tenTable.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    tide.tenTable.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    tide.constituents = setFromTenTable(tide.tenTable);
    for (std::size_t i = 0; i < tide.constituents.pairs.size(); ++i) {
        if (tide.constituents.pairs[i].amplitude == 0.0f) {
            tide.constituents.pairs[i] = {5.0f + static_cast<float>(i % 11),
                                          static_cast<float>((47 * i) % 360)};
        }
    }
    inputs.displayZone = 2.0f;
    return inputs;
}

// The extremes of the drawn curve found the slow way: the species of each day interpolated
// linearly between its two midnights and summed in double precision with std::cos and std::sin
// at every minute, each change of sign of the slope between two minutes (or across a midnight,
// listed at minute 0 of the later day) bisected to 1e-7 minute; then the same wiggle rule.
TideEventList directExtremes(const ExtremesInputs& inputs, SearchDays days) {
    struct Curve {
        SpeciesArray amplitude; // mm at minute 0
        SpeciesArray rate;      // mm per minute
        SpeciesArray phase;     // radians at minute 0
        SpeciesArray speed;     // radians per minute
        double heightAt(double m) const {
            double sum = 0.0;
            for (std::size_t k = 0; k < amplitude.size(); ++k) {
                sum += (amplitude[k] + rate[k] * m) * std::cos(phase[k] + speed[k] * m);
            }
            return sum;
        }
        double slopeAt(double m) const {
            double sum = 0.0;
            for (std::size_t k = 0; k < amplitude.size(); ++k) {
                const double angle = phase[k] + speed[k] * m;
                sum += rate[k] * std::cos(angle) -
                       (amplitude[k] + rate[k] * m) * speed[k] * std::sin(angle);
            }
            return sum;
        }
    };
    const double shift =
        static_cast<double>(inputs.displayZone - inputs.tide.constituentZone) / 24.0;
    TideEventList list;
    list.clear();
    bool havePrevious = false;
    bool risingBefore = false;
    for (double day = days.first; day <= days.last + 1e-9; day += 1.0) {
        const DayCoefficients prepared = PrepareTideDay(inputs.tide, day);
        Curve curve{};
        for (std::size_t k = 0; k < curve.amplitude.size(); ++k) {
            if (k == 5 || k == 7 || k == 9) {
                continue;
            }
            curve.amplitude[k] = prepared.speciesAmplitudeStart[k];
            curve.rate[k] =
                (prepared.speciesAmplitudeEnd[k] - prepared.speciesAmplitudeStart[k]) / 1440.0;
            curve.phase[k] = prepared.speciesPhaseStart[k];
            curve.speed[k] = (2.0 * 3.14159265358979323846 * static_cast<double>(k) +
                              prepared.speciesPhaseDrift[k]) /
                             1440.0;
        }
        const auto add = [&](double minute, bool isHigh) {
            TideEvent e;
            e.isHigh = isHigh;
            e.time = day + minute / 1440.0 + shift;
            e.height = (10.0 * prepared.meanLevel + curve.heightAt(minute)) / 1000.0;
            EXPECT_TRUE(list.insert(list.count(), e));
        };
        bool rising = curve.slopeAt(0.0) > 0.0;
        if (havePrevious && rising != risingBefore) {
            add(0.0, risingBefore);
        }
        for (int minute = 1; minute <= 1440; ++minute) {
            const bool now = curve.slopeAt(minute) > 0.0;
            if (now != rising) {
                double low = minute - 1.0;
                double high = minute;
                while (high - low > 1e-7) {
                    const double middle = 0.5 * (low + high);
                    ((curve.slopeAt(middle) > 0.0) == rising ? low : high) = middle;
                }
                add(0.5 * (low + high), rising);
            }
            rising = now;
        }
        havePrevious = true;
        risingBefore = rising;
    }
    RemoveWiggles(list, 1.0f);
    return list;
}

// A year of high and low waters of the 116-constituent port as the period search lists them,
// with four lanes a register where the processor has them and with two: the same events as the
// slow direct search above, each of the same kind within 1 s and 1 mm.
TEST(ExtremesSearch, AYearOfAllConstituentsGivesTheExtremesOfADirectSearch) {
    const ExtremesInputs inputs = allConstituentsPort();
    const double first = 2461041.5; // 2026-01-01 0 h
    const SearchDays days =
        SearchDaysForPeriod(first, first + 364.0, inputs.tide.constituentZone, inputs.displayZone);
    const TideEventList reference = directExtremes(inputs, days);
    ASSERT_GT(reference.count(), 1400);
    for (const bool twoLanes : {false, true}) {
        std::optional<TwoLanesOnly> twoLanesOnly;
        if (twoLanes) {
            twoLanesOnly.emplace();
        }
        const Outcome<TideEventList> found = FindHighLowWaters(inputs, days);
        ASSERT_TRUE(found.ok());
        ASSERT_EQ(found->count(), reference.count()) << twoLanes;
        int faults = 0;
        for (int i = 0; i < reference.count() && faults < 5; ++i) {
            const TideEvent& e = (*found)[i];
            const TideEvent& r = reference[i];
            const double seconds = std::fabs(e.time - r.time) * 86400.0;
            const double millimetres = std::fabs(e.height - r.height) * 1000.0;
            if (e.isHigh != r.isHigh || !(seconds <= 1.0) || !(millimetres <= 1.0)) {
                ++faults;
                ADD_FAILURE() << (twoLanes ? "two lanes, " : "") << "event " << i << ": " << seconds
                              << " s, " << millimetres << " mm";
            }
        }
    }
}

} // namespace
} // namespace zephrune
