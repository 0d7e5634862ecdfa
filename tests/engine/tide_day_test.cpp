#include "engine/tide_day.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/constituents.h"
#include "engine/nodal.h"
#include "engine/numeric.h"
#include "engine/sine_cosine.h"

namespace zephrune {
namespace {

constexpr double kTideDayStart = 2461000.5; // 0 h of 2025-09-23 in the constituent zone

// Positions in a TenConstituentTable.
enum { kSa, kK1, kO1, kQ1, kM2, kN2, kS2, kMN4, kM4, kMS4 };

// A port whose only constituent among the ten (and among the 116) is `tenIndex`.
TideInputs singleConstituentPort(int tenIndex, float amplitude, float phase, float zone = 0.0f) {
    TideInputs in;
    in.constituentZone = zone;
    in.tenTable.meanLevel = 300.0f;
    in.tenTable.amplitudes[tenIndex] = amplitude;
    in.tenTable.phases[tenIndex] = phase;
    in.constituents = setFromTenTable(in.tenTable);
    return in;
}

// A port with all ten constituents (values of an Atlantic port of moderate range).
TideInputs mixedPort(PredictionMethod method) {
    TideInputs in;
    in.method = method;
    in.constituentZone = 1.0f;
    in.tenTable.meanLevel = 420.0f;
    in.tenTable.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    in.tenTable.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    in.constituents = setFromTenTable(in.tenTable);
    // Constituents outside the ten, only the extended method sees them.
    in.constituents.pairs[47] = {150.0f, 135.0f}; // K2
    in.constituents.pairs[88] = {30.0f, 20.0f};   // M6
    in.constituents.pairs[55] = {12.0f, 40.0f};   // MS3
    return in;
}

double wrapToPi(double a) {
    a = std::fmod(a, kTwoPi);
    if (a > kPi) {
        a -= kTwoPi;
    } else if (a <= -kPi) {
        a += kTwoPi;
    }
    return a;
}

double angleDifference(double a, double b) {
    return std::fabs(wrapToPi(a - b));
}

// V + u - G of one row, radians, summed directly from the mean elements.
double directArgument(const ConstituentDefinition& row, const TideArguments& a,
                      const ConstituentPair& pair) {
    return row.moonMultiplier * a.moonMeanLongitude + row.sunMultiplier * a.sunMeanLongitude +
           row.perigeeMultiplier * a.perigeeLongitude +
           row.solarPerigeeMultiplier * a.solarPerigeeLongitude +
           (row.constantDegrees + row.nodalAngle(a.nodeLongitude, a.perigeeLongitude) -
            pair.phase) *
               kRadiansPerDegree;
}

// Mean elements at J2000.0 (2000-01-01 12 h UT) from the modern almanac series: moon 218.3165,
// sun 280.4665, lunar perigee 83.3532, ascending node 125.0445, solar perigee 282.9373 degrees.
// The tide arguments use the older series of 1900; they agree within a few thousandths of a degree.
TEST(TideArguments, AgreeWithAlmanacMeanElementsAtJ2000) {
    // Zone +12 h: the day 2451545.5 starts at 2451545.0 UT.
    const TideArguments simple = ComputeTideArguments(2451545.5, 12.0f, 0);
    EXPECT_DOUBLE_EQ(simple.workingJulianDay, 2451545.0);
    EXPECT_NEAR(simple.julianCenturies, (2451545.0 - 2415020.0) / 36525.0, 1e-15);
    EXPECT_LT(angleDifference(simple.moonMeanLongitude, 218.3165 * kRadiansPerDegree),
              0.01 * kRadiansPerDegree);
    EXPECT_LT(angleDifference(simple.sunMeanLongitude, 280.4665 * kRadiansPerDegree),
              0.01 * kRadiansPerDegree);
    EXPECT_LT(angleDifference(simple.perigeeLongitude, 83.3532 * kRadiansPerDegree),
              0.01 * kRadiansPerDegree);
    // The simplified step stores the node negated.
    EXPECT_LT(angleDifference(simple.nodeLongitude, -125.0445 * kRadiansPerDegree),
              0.01 * kRadiansPerDegree);

    const TideArguments extended = ComputeExtendedTideArguments(2451545.5, 12.0f, 0);
    EXPECT_DOUBLE_EQ(extended.moonMeanLongitude, simple.moonMeanLongitude);
    EXPECT_DOUBLE_EQ(extended.sunMeanLongitude, simple.sunMeanLongitude);
    EXPECT_DOUBLE_EQ(extended.perigeeLongitude, simple.perigeeLongitude);
    EXPECT_LT(angleDifference(extended.nodeLongitude, 125.0445 * kRadiansPerDegree),
              0.01 * kRadiansPerDegree);
    EXPECT_LT(angleDifference(extended.solarPerigeeLongitude, 282.9373 * kRadiansPerDegree),
              0.01 * kRadiansPerDegree);
}

TEST(TideArguments, ZoneShiftsTheInstantAndTheEndIsOneDayLater) {
    const struct {
        float zone;
        double shift;
    } cases[] = {{0.0f, 0.0}, {5.75f, 5.75 / 24}, {-3.5f, -3.5 / 24}, {13.0f, 13.0 / 24}};
    for (const auto& c : cases) {
        EXPECT_NEAR(ComputeTideArguments(kTideDayStart, c.zone, 0).workingJulianDay,
                    kTideDayStart - c.shift, 1e-9)
            << c.zone;
        EXPECT_NEAR(ComputeTideArguments(kTideDayStart, c.zone, 1).workingJulianDay,
                    kTideDayStart - c.shift + 1, 1e-9)
            << c.zone;
        EXPECT_NEAR(ComputeExtendedTideArguments(kTideDayStart, c.zone, 1).workingJulianDay,
                    kTideDayStart - c.shift + 1, 1e-9)
            << c.zone;
    }
    // The same universal instant reached from two zones gives the same arguments.
    const TideArguments a = ComputeTideArguments(kTideDayStart, 0.0f, 0);
    const TideArguments b = ComputeTideArguments(kTideDayStart + 5.75 / 24, 5.75f, 0);
    EXPECT_NEAR(angleDifference(a.moonMeanLongitude, b.moonMeanLongitude), 0.0, 1e-9);
}

TEST(SimplifiedSetUp, SpeciesThreeIsAlwaysZeroAndFiveToTenUnused) {
    const TideInputs in = mixedPort(PredictionMethod::Simplified);
    for (double day : {kTideDayStart, kTideDayStart + 1, kTideDayStart + 3000}) {
        const DayCoefficients d = PrepareTideDay(in, day);
        EXPECT_EQ(d.speciesAmplitudeStart[3], 0.0);
        EXPECT_EQ(d.speciesPhaseStart[3], 0.0);
        EXPECT_EQ(d.speciesAmplitudeEnd[3], 0.0);
        EXPECT_EQ(d.speciesPhaseEnd[3], 0.0);
        EXPECT_EQ(d.speciesPhaseDrift[3], 0.0);
        for (int k = 5; k <= 10; ++k) {
            EXPECT_EQ(d.speciesAmplitudeStart[k], 0.0) << k;
            EXPECT_EQ(d.speciesPhaseDrift[k], 0.0) << k;
        }
        for (int k : {0, 1, 2, 4}) {
            EXPECT_GT(d.speciesAmplitudeStart[k], 0.0) << k;
            EXPECT_GT(d.speciesPhaseStart[k], -kPi) << k;
            EXPECT_LE(d.speciesPhaseStart[k], kPi) << k;
        }
    }
}

// An M2-only port: species 2 is the sum of the M2, L2 (-1/35) and M2 satellite (-1/27) rows;
// the other species are empty.
TEST(SimplifiedSetUp, M2OnlyPortFeedsSpeciesTwoOnly) {
    const float amplitude = 1000.0f;
    const float phase = 123.0f;
    const TideInputs in = singleConstituentPort(kM2, amplitude, phase);
    const SpeciesAtMidnight start = ComputeSpeciesAtDayStart(in.tenTable, 0.0f, kTideDayStart);
    for (int k : {0, 1, 3, 4}) {
        EXPECT_EQ(start.amplitude[k], 0.0) << k;
        EXPECT_EQ(start.phase[k], 0.0) << k;
    }
    const TideArguments a = ComputeTideArguments(kTideDayStart, 0.0f, 0);
    const double g = phase * kRadiansPerDegree;
    const double xM2 = -2 * a.moonMeanLongitude + 2 * a.sunMeanLongitude - g;
    const double xL2 = -a.moonMeanLongitude + 2 * a.sunMeanLongitude - a.perigeeLongitude - g;
    const double xSat = xM2 - a.nodeLongitude;
    const double c = amplitude * (std::cos(xM2) - std::cos(xL2) / 35 - std::cos(xSat) / 27);
    const double s = amplitude * (std::sin(xM2) - std::sin(xL2) / 35 - std::sin(xSat) / 27);
    EXPECT_NEAR(start.amplitude[2], std::hypot(c, s), 1e-9);
    EXPECT_NEAR(start.phase[2], std::atan2(s, c), 1e-12);
    // The satellite gives the nodal factor 1 - 0.037 cos N, L2 a few per cent more.
    EXPECT_GT(start.amplitude[2], amplitude * (1 - 1.0 / 35 - 1.0 / 27));
    EXPECT_LT(start.amplitude[2], amplitude * (1 + 1.0 / 35 + 1.0 / 27));
}

TEST(SimplifiedSetUp, ConsecutiveDaysAgreeAtMidnight) {
    for (PredictionMethod method : {PredictionMethod::Simplified, PredictionMethod::Extended}) {
        TideInputs in = mixedPort(method);
        in.constituentZone = 5.75f;
        DayCoefficients previous = PrepareTideDay(in, kTideDayStart);
        for (int i = 1; i <= 40; ++i) {
            const DayCoefficients next = PrepareTideDay(in, kTideDayStart + i);
            for (int k = 0; k < kSpeciesCount; ++k) {
                EXPECT_NEAR(previous.speciesAmplitudeEnd[k], next.speciesAmplitudeStart[k], 1e-9)
                    << "day " << i << " species " << k;
                EXPECT_NEAR(angleDifference(previous.speciesPhaseEnd[k], next.speciesPhaseStart[k]),
                            0.0, 1e-9)
                    << "day " << i << " species " << k;
            }
            EXPECT_NEAR(previous.coefficientAmplitudeEnd, next.coefficientAmplitudeStart, 1e-9);
            previous = next;
        }
    }
}

// Every field of two set-ups to the last bit.
bool sameSetUp(const DayCoefficients& a, const DayCoefficients& b) {
    return a.calculationJulianDay == b.calculationJulianDay && a.method == b.method &&
           a.meanLevel == b.meanLevel && a.hasHarmonicData == b.hasHarmonicData &&
           a.speciesAmplitudeStart == b.speciesAmplitudeStart &&
           a.speciesPhaseStart == b.speciesPhaseStart &&
           a.speciesAmplitudeEnd == b.speciesAmplitudeEnd &&
           a.speciesPhaseEnd == b.speciesPhaseEnd && a.speciesPhaseDrift == b.speciesPhaseDrift &&
           a.coefficientAmplitudeStart == b.coefficientAmplitudeStart &&
           a.coefficientPhaseStart == b.coefficientPhaseStart &&
           a.coefficientAmplitudeEnd == b.coefficientAmplitudeEnd &&
           a.coefficientPhaseEnd == b.coefficientPhaseEnd &&
           a.coefficientPhaseDrift == b.coefficientPhaseDrift;
}

// A chain of following days (each taking the day before's end midnight as its start) gives the
// full set-up of every day bit for bit, in both methods and zones of quarter hours either side;
// a "previous" day that is not the day before, or of the other method, gives the full set-up.
TEST(SetUp, AFollowingDayIsTheFullSetUpBitForBit) {
    for (const PredictionMethod method :
         {PredictionMethod::Simplified, PredictionMethod::Extended}) {
        for (const float zone : {0.0f, 1.0f, -3.5f, 5.75f, -11.25f, 13.0f}) {
            TideInputs in = mixedPort(method);
            in.constituentZone = zone;
            DayCoefficients chain = PrepareTideDay(in, kTideDayStart - 200);
            int differing = 0;
            for (int i = -199; i <= 200; ++i) {
                chain = PrepareFollowingTideDay(in, kTideDayStart + i, chain);
                differing += sameSetUp(chain, PrepareTideDay(in, kTideDayStart + i)) ? 0 : 1;
            }
            EXPECT_EQ(differing, 0) << static_cast<int>(method) << " zone " << zone;
        }
    }
    const TideInputs extended = mixedPort(PredictionMethod::Extended);
    const TideInputs simplified = mixedPort(PredictionMethod::Simplified);
    const DayCoefficients twoDaysBefore = PrepareTideDay(extended, kTideDayStart - 2);
    EXPECT_TRUE(sameSetUp(PrepareFollowingTideDay(extended, kTideDayStart, twoDaysBefore),
                          PrepareTideDay(extended, kTideDayStart)));
    const DayCoefficients otherMethod = PrepareTideDay(simplified, kTideDayStart - 1);
    EXPECT_TRUE(sameSetUp(PrepareFollowingTideDay(extended, kTideDayStart, otherMethod),
                          PrepareTideDay(extended, kTideDayStart)));
}

// Daily drift beyond whole turns, from the constituent speeds: M2 28.9841042 deg/h falls 24.38
// degrees short of two turns a day (-0.4256 rad), O1 13.9430356 deg/h 25.37 degrees short of one
// turn (-0.4427 rad), K1 15.0410686 deg/h 0.9856 degrees beyond it (+0.0172 rad).
TEST(SetUp, DailyDriftOfDominantConstituents) {
    struct Case {
        const char* name;
        int tenIndex;
        int row;
        int species;
        double drift;
    };
    const Case cases[] = {
        {"M2", kM2, 38, 2, -24.3815 * kRadiansPerDegree},
        {"O1", kO1, 10, 1, -25.3671 * kRadiansPerDegree},
        {"K1", kK1, 18, 1, 0.98565 * kRadiansPerDegree},
    };
    for (const Case& c : cases) {
        for (PredictionMethod method : {PredictionMethod::Simplified, PredictionMethod::Extended}) {
            TideInputs in = singleConstituentPort(c.tenIndex, 800.0f, 45.0f);
            in.method = method;
            for (int i = 0; i < 30; ++i) {
                const DayCoefficients d = PrepareTideDay(in, kTideDayStart + 13 * i);
                // The simplified method's satellites let the drift wander a little around the
                // main constituent's; the extended one adds only the daily change of the nodal
                // angle (K1: 8.86 x 0.053 degrees at most).
                const double tolerance = method == PredictionMethod::Simplified ? 0.03 : 3e-4;
                EXPECT_NEAR(d.speciesPhaseDrift[c.species], c.drift, tolerance) << c.name;
            }
        }
    }
}

TEST(SetUp, AllAmplitudesZeroGiveEmptySpecies) {
    for (PredictionMethod method : {PredictionMethod::Simplified, PredictionMethod::Extended}) {
        TideInputs in;
        in.method = method;
        in.tenTable.phases = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
        for (auto& pair : in.constituents.pairs) {
            pair.phase = 77.0f;
        }
        const DayCoefficients d = PrepareTideDay(in, kTideDayStart);
        for (int k = 0; k < kSpeciesCount; ++k) {
            EXPECT_EQ(d.speciesAmplitudeStart[k], 0.0);
            EXPECT_EQ(d.speciesPhaseStart[k], 0.0);
            EXPECT_EQ(d.speciesAmplitudeEnd[k], 0.0);
            EXPECT_EQ(d.speciesPhaseEnd[k], 0.0);
            EXPECT_EQ(d.speciesPhaseDrift[k], 0.0);
        }
        EXPECT_EQ(d.coefficientAmplitudeStart, 0.0);
        EXPECT_EQ(d.coefficientPhaseStart, 0.0);
        EXPECT_EQ(d.coefficientAmplitudeEnd, 0.0);
        EXPECT_EQ(d.coefficientPhaseEnd, 0.0);
    }
}

TEST(CoefficientSums, EqualSpeciesTwoInTheSimplifiedMethod) {
    const TideInputs in = mixedPort(PredictionMethod::Simplified);
    for (int i = 0; i < 20; ++i) {
        const DayCoefficients d = PrepareTideDay(in, kTideDayStart + 17 * i);
        EXPECT_DOUBLE_EQ(d.coefficientAmplitudeStart, d.speciesAmplitudeStart[2]);
        EXPECT_DOUBLE_EQ(d.coefficientPhaseStart, d.speciesPhaseStart[2]);
        EXPECT_DOUBLE_EQ(d.coefficientAmplitudeEnd, d.speciesAmplitudeEnd[2]);
        EXPECT_DOUBLE_EQ(d.coefficientPhaseEnd, d.speciesPhaseEnd[2]);
        EXPECT_DOUBLE_EQ(d.coefficientPhaseDrift, d.speciesPhaseDrift[2]);
    }
}

TEST(CoefficientSums, IgnoreConstituentsOutsideTheTenInTheExtendedMethod) {
    const TideInputs extended = mixedPort(PredictionMethod::Extended);
    const TideInputs simplified = mixedPort(PredictionMethod::Simplified);
    const DayCoefficients e = PrepareTideDay(extended, kTideDayStart);
    const DayCoefficients s = PrepareTideDay(simplified, kTideDayStart);
    EXPECT_EQ(e.coefficientAmplitudeStart, s.coefficientAmplitudeStart);
    EXPECT_EQ(e.coefficientPhaseStart, s.coefficientPhaseStart);
    EXPECT_EQ(e.coefficientPhaseDrift, s.coefficientPhaseDrift);
    // ... while the extended species 2 holds K2 and the nodal corrections.
    EXPECT_GT(std::fabs(e.speciesAmplitudeStart[2] - e.coefficientAmplitudeStart), 1.0);

    // No M2, N2 or S2: no semidiurnal sum at either midnight.
    TideInputs diurnal = singleConstituentPort(kK1, 500.0f, 10.0f);
    const DayCoefficients d = PrepareTideDay(diurnal, kTideDayStart);
    EXPECT_EQ(d.coefficientAmplitudeStart, 0.0);
    EXPECT_EQ(d.coefficientPhaseStart, 0.0);
    EXPECT_EQ(d.coefficientAmplitudeEnd, 0.0);
}

// Extended method, M2 alone (row 38): R = f(M2) A and phi = -2s + 2h + u(M2) - G.
TEST(ExtendedSetUp, M2OnlyPort) {
    TideInputs in;
    in.method = PredictionMethod::Extended;
    in.constituentZone = -4.0f;
    in.constituents.pairs[38] = {1234.0f, 250.0f};
    const TideArguments a = ComputeExtendedTideArguments(kTideDayStart, -4.0f, 0);
    const DayCoefficients d = PrepareTideDay(in, kTideDayStart);
    const double f = NodalFactorM2(a.nodeLongitude, a.perigeeLongitude);
    const double u = NodalAngleM2(a.nodeLongitude, a.perigeeLongitude) * kRadiansPerDegree;
    EXPECT_NEAR(d.speciesAmplitudeStart[2], f * 1234.0, 1e-9);
    EXPECT_NEAR(
        d.speciesPhaseStart[2],
        wrapToPi(-2 * a.moonMeanLongitude + 2 * a.sunMeanLongitude + u - 250.0 * kRadiansPerDegree),
        1e-9);
    for (int k = 0; k < kSpeciesCount; ++k) {
        if (k != 2) {
            EXPECT_EQ(d.speciesAmplitudeStart[k], 0.0) << k;
            EXPECT_EQ(d.speciesPhaseStart[k], 0.0) << k;
        }
    }
}

// T2 alone (row 44): argument -h + p1, so its phase follows the solar perigee.
TEST(ExtendedSetUp, T2FollowsTheSolarPerigee) {
    TideInputs in;
    in.method = PredictionMethod::Extended;
    in.constituents.pairs[44] = {50.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        const double day = kTideDayStart + 1000 * i;
        const TideArguments a = ComputeExtendedTideArguments(day, 0.0f, 0);
        const DayCoefficients d = PrepareTideDay(in, day);
        EXPECT_NEAR(d.speciesAmplitudeStart[2], 50.0, 1e-12);
        EXPECT_LT(
            angleDifference(d.speciesPhaseStart[2], -a.sunMeanLongitude + a.solarPerigeeLongitude),
            1e-12);
    }
}

TEST(ExtendedSetUp, SpeciesFiveSevenNineStayEmptyAndSumsMatchTheRows) {
    TideInputs in = mixedPort(PredictionMethod::Extended);
    for (int i = 0; i < 116; ++i) {
        in.constituents.pairs[i].amplitude = 10.0f + (i % 7);
        in.constituents.pairs[i].phase = static_cast<float>((37 * i) % 360);
    }
    const DayCoefficients d = PrepareTideDay(in, kTideDayStart);
    for (int k : {5, 7, 9}) {
        EXPECT_EQ(d.speciesAmplitudeStart[k], 0.0);
        EXPECT_EQ(d.speciesPhaseStart[k], 0.0);
        EXPECT_EQ(d.speciesAmplitudeEnd[k], 0.0);
        EXPECT_EQ(d.speciesPhaseDrift[k], 0.0);
    }
    for (int k : {0, 1, 2, 3, 4, 6, 8, 10}) {
        EXPECT_GT(d.speciesAmplitudeStart[k], 0.0) << k;
    }
    // At the start instant the species sum equals the sum of f A cos(theta) over the 116 rows.
    const TideArguments a = ComputeExtendedTideArguments(kTideDayStart, in.constituentZone, 0);
    double rows = 0.0;
    for (const ConstituentDefinition& row : ConstituentDefinitions) {
        const ConstituentPair& pair = in.constituents.pairs[row.index];
        const double theta = directArgument(row, a, pair);
        rows +=
            row.nodalFactor(a.nodeLongitude, a.perigeeLongitude) * pair.amplitude * std::cos(theta);
    }
    double species = 0.0;
    for (int k = 0; k < kSpeciesCount; ++k) {
        species += d.speciesAmplitudeStart[k] * std::cos(d.speciesPhaseStart[k]);
    }
    EXPECT_NEAR(species, rows, 1e-9);
}

TEST(CalculationDay, InstantToDayAndMinuteAndBack) {
    struct Case {
        double instant; // display zone
        float constituentZone;
        float displayZone;
        double day;
        double minute;
    };
    const Case cases[] = {
        // 00:30 in zone +1 is 23:30 of the previous day in zone 0.
        {2461000.5 + 0.5 / 24, 0.0f, 1.0f, 2460999.5, 1410.0},
        {2461000.5 + 0.5 / 24, 1.0f, 1.0f, 2461000.5, 30.0},
        // 22:00 in zone -3 is 06:15 of the next day in zone +5.25.
        {2461000.5 + 22.0 / 24, 5.25f, -3.0f, 2461001.5, 375.0},
        {2461000.5, 0.0f, 0.0f, 2461000.5, 0.0},
    };
    for (const Case& c : cases) {
        const DayAndMinute dm =
            CalculationDayOfInstant(c.instant, c.constituentZone, c.displayZone);
        EXPECT_DOUBLE_EQ(dm.calculationJulianDay, c.day);
        EXPECT_NEAR(dm.minuteOfDay, c.minute, 1e-6);
        EXPECT_NEAR(InstantOfMinute(dm.calculationJulianDay, dm.minuteOfDay, c.constituentZone,
                                    c.displayZone),
                    c.instant, 1e-9);
    }
}

// ---- The day set-up of a set under edit -------------------------------------------------------

bool sameSpecies(const DayCoefficients& a, const DayCoefficients& b) {
    return a.speciesAmplitudeStart == b.speciesAmplitudeStart &&
           a.speciesPhaseStart == b.speciesPhaseStart &&
           a.speciesAmplitudeEnd == b.speciesAmplitudeEnd &&
           a.speciesPhaseEnd == b.speciesPhaseEnd && a.speciesPhaseDrift == b.speciesPhaseDrift;
}

// For the same constants and zone the set-up of an edited set gives exactly the species of the
// active port's set-up; it reads no Z0 (mean level 0) and computes no coefficient sums.
TEST(EditedSetUp, EqualsTheActivePortSetUpWithoutZ0) {
    for (PredictionMethod method : {PredictionMethod::Simplified, PredictionMethod::Extended}) {
        TideInputs port = mixedPort(method);
        port.tenTable = tenTableFromSet(port.constituents);
        const DayCoefficients active = PrepareTideDay(port, kTideDayStart);
        const DayCoefficients edited =
            SetUpDailyArguments(port.constituents, port.constituentZone, method, kTideDayStart);
        EXPECT_TRUE(sameSpecies(active, edited));
        EXPECT_EQ(edited.meanLevel, 0.0f);
        EXPECT_EQ(edited.coefficientAmplitudeStart, 0.0);
        EXPECT_EQ(edited.coefficientPhaseDrift, 0.0);
        EXPECT_TRUE(edited.hasHarmonicData);
        EXPECT_EQ(edited.method, method);
    }
}

// The simplified method reads the ten pairs only; neither method reads Z0.
TEST(EditedSetUp, ReadsOnlyWhatItsMethodUses) {
    struct Case {
        PredictionMethod method;
        int index; // -1: Z0
        bool changes;
    };
    const TideInputs port = mixedPort(PredictionMethod::Extended);
    for (const Case& c :
         {Case{PredictionMethod::Simplified, -1, false},
          Case{PredictionMethod::Simplified, 47, false},
          Case{PredictionMethod::Simplified, 1, false},
          Case{PredictionMethod::Simplified, 73, true}, Case{PredictionMethod::Extended, -1, false},
          Case{PredictionMethod::Extended, 47, true}}) {
        ConstituentSet changed = port.constituents;
        if (c.index < 0) {
            changed.z0 += 500.0f;
        } else {
            changed.pairs[c.index].amplitude += 40.0f;
        }
        const DayCoefficients before =
            SetUpDailyArguments(port.constituents, 1.0f, c.method, kTideDayStart);
        const DayCoefficients after = SetUpDailyArguments(changed, 1.0f, c.method, kTideDayStart);
        EXPECT_EQ(!sameSpecies(before, after), c.changes) << c.index;
    }
}

// Only day - zone/24 matters: day D in zone +6 and day D - 1 in zone -18 start at one instant.
TEST(EditedSetUp, DependsOnTheUniversalTimeOfMidnightOnly) {
    const ConstituentSet set = mixedPort(PredictionMethod::Extended).constituents;
    for (PredictionMethod method : {PredictionMethod::Simplified, PredictionMethod::Extended}) {
        const DayCoefficients a = SetUpDailyArguments(set, 6.0f, method, kTideDayStart);
        const DayCoefficients b = SetUpDailyArguments(set, -18.0f, method, kTideDayStart - 1.0);
        EXPECT_TRUE(sameSpecies(a, b));
    }
}

// The species of the 116 constituents at one midnight as a direct double-precision sum with
// std::cos and std::sin: f A (cos, sin)(V + u - G) of every row added into its species.
struct DirectSpecies {
    SpeciesArray c{};
    SpeciesArray s{};
};

DirectSpecies directSpecies(const TideInputs& in, double day, int dayOffset) {
    const TideArguments a = ComputeExtendedTideArguments(day, in.constituentZone, dayOffset);
    DirectSpecies sum;
    for (const ConstituentDefinition& row : ConstituentDefinitions) {
        const ConstituentPair& pair = in.constituents.pairs[row.index];
        const double theta = directArgument(row, a, pair);
        const double fa = row.nodalFactor(a.nodeLongitude, a.perigeeLongitude) * pair.amplitude;
        sum.c[static_cast<std::size_t>(row.species)] += fa * std::cos(theta);
        sum.s[static_cast<std::size_t>(row.species)] += fa * std::sin(theta);
    }
    return sum;
}

// The largest distance (mm) between the species vectors of a set-up's two midnights and the
// direct sums there.
double departureFromDirectSum(const TideInputs& in, const DayCoefficients& d) {
    double worst = 0.0;
    for (int offset : {0, 1}) {
        const DirectSpecies direct = directSpecies(in, d.calculationJulianDay, offset);
        const SpeciesArray& amplitude =
            offset == 0 ? d.speciesAmplitudeStart : d.speciesAmplitudeEnd;
        const SpeciesArray& phase = offset == 0 ? d.speciesPhaseStart : d.speciesPhaseEnd;
        for (std::size_t k = 0; k < amplitude.size(); ++k) {
            worst = std::max(worst, std::hypot(amplitude[k] * std::cos(phase[k]) - direct.c[k],
                                               amplitude[k] * std::sin(phase[k]) - direct.s[k]));
        }
    }
    return worst;
}

TideInputs allConstituentsPort(float zone) {
    TideInputs in = mixedPort(PredictionMethod::Extended);
    in.constituentZone = zone;
    for (int i = 0; i < 116; ++i) {
        in.constituents.pairs[i].amplitude = 10.0f + static_cast<float>(i % 7) * 40.0f;
        in.constituents.pairs[i].phase = static_cast<float>((37 * i) % 360);
    }
    return in;
}

// A walk through a year and a half of days gives every day's species as the direct sum of the
// 116 constituents, within the rounding of both sums (the species reach about 1,500 mm): the
// constituents turned from one midnight to the next, up to seven times between two computed in
// full, stay on their exact arguments. The full set-up of each day is held to the same bound.
TEST(DayWalk, EveryDayIsTheDirectSumOfItsConstituentsWithinRounding) {
    for (const float zone : {0.0f, 1.0f, -3.5f, 5.75f}) {
        const TideInputs in = allConstituentsPort(zone);
        TideDayWalk walk(in);
        double worstWalk = 0.0;
        double worstFull = 0.0;
        for (int i = -200; i <= 350; ++i) {
            const DayCoefficients walked = walk.prepare(kTideDayStart + i);
            worstWalk = std::max(worstWalk, departureFromDirectSum(in, walked));
            worstFull = std::max(worstFull,
                                 departureFromDirectSum(in, PrepareTideDay(in, kTideDayStart + i)));
            // The species' phase drifts as the full set-up gives them (they wrap the same way).
            const DayCoefficients full = PrepareTideDay(in, kTideDayStart + i);
            for (std::size_t k = 0; k < full.speciesPhaseDrift.size(); ++k) {
                ASSERT_NEAR(walked.speciesPhaseDrift[k], full.speciesPhaseDrift[k], 1e-9)
                    << "zone " << zone << " day " << i << " species " << k;
            }
            ASSERT_EQ(walked.coefficientAmplitudeStart, full.coefficientAmplitudeStart);
            ASSERT_EQ(walked.coefficientPhaseEnd, full.coefficientPhaseEnd);
        }
        EXPECT_LT(worstWalk, 1e-9) << "zone " << zone;
        EXPECT_LT(worstFull, 1e-9) << "zone " << zone;
    }
}

// A day's set-up does not depend on the days the walk was asked before: walks started on every
// day of a stretch, or sent back and forth, give each day bit for bit what one walk through the
// stretch gives. The simplified method's walk is PrepareTideDay bit for bit.
TEST(DayWalk, ADayIsTheSameWhereverTheWalkStarted) {
    const TideInputs in = allConstituentsPort(1.0f);
    std::vector<DayCoefficients> through;
    TideDayWalk one(in);
    for (int i = 0; i < 40; ++i) {
        through.push_back(one.prepare(kTideDayStart + i));
    }
    int differing = 0;
    for (int start = 0; start < 40; ++start) {
        TideDayWalk walk(in);
        for (int i = start; i < std::min(40, start + 10); ++i) {
            differing +=
                sameSetUp(walk.prepare(kTideDayStart + i), through[static_cast<std::size_t>(i)])
                    ? 0
                    : 1;
        }
    }
    TideDayWalk jumping(in);
    for (const int i : {30, 31, 5, 6, 7, 39, 0, 17, 16, 15}) {
        differing +=
            sameSetUp(jumping.prepare(kTideDayStart + i), through[static_cast<std::size_t>(i)]) ? 0
                                                                                                : 1;
    }
    EXPECT_EQ(differing, 0);

    const TideInputs simplified = mixedPort(PredictionMethod::Simplified);
    TideDayWalk simplifiedWalk(simplified);
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(sameSetUp(simplifiedWalk.prepare(kTideDayStart + i),
                              PrepareTideDay(simplified, kTideDayStart + i)))
            << i;
    }
}

// The walk gives the same days bit for bit with two lanes a register and, where the processor
// has them, with four (whose nodal corrections are fetched another way); with two lanes too each
// day lies within rounding of the direct sum of its constituents.
TEST(DayWalk, TwoAndFourLanesGiveTheSameDaysBitForBit) {
    for (const float zone : {1.0f, -3.5f}) {
        const TideInputs in = allConstituentsPort(zone);
        std::vector<DayCoefficients> twoLaneDays;
        {
            const TwoLanesOnly twoLanes;
            TideDayWalk walk(in);
            for (int i = 0; i < 40; ++i) {
                twoLaneDays.push_back(walk.prepare(kTideDayStart + i));
                EXPECT_LT(departureFromDirectSum(in, twoLaneDays.back()), 1e-9)
                    << "zone " << zone << " day " << i;
            }
        }
        if (!FourDoubleLanesAvailable()) {
            GTEST_SKIP() << "this processor has two lanes only";
        }
        TideDayWalk walk(in);
        for (int i = 0; i < 40; ++i) {
            EXPECT_TRUE(sameSetUp(walk.prepare(kTideDayStart + i),
                                  twoLaneDays[static_cast<std::size_t>(i)]))
                << "zone " << zone << " day " << i;
        }
    }
}

} // namespace
} // namespace zephrune
