#include "engine/tide_day.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/angles.h"
#include "engine/calendar.h"
#include "engine/constituents.h"
#include "engine/numeric.h"
#include "engine/simplified_terms.h"
#include "engine/sine_cosine.h"

#if ZEPHRUNE_FOUR_DOUBLE_LANES
#include <immintrin.h>
#endif

namespace zephrune {

namespace {

// Mean elements of one instant in degrees, before reduction.
struct MeanElements {
    double t; // Julian centuries
    double s; // moon's mean longitude
    double h; // sun's mean longitude
    double p; // lunar perigee
    double n; // moon's ascending node
};

// The rates of the linear terms of the mean elements, degrees a Julian century: the moon's mean
// longitude and mean anomaly, the sun's mean longitude and mean anomaly.
constexpr double kMoonLongitudeRate = 481267.8831;
constexpr double kMoonAnomalyRate = 477198.8491;
constexpr double kSunLongitudeRate = 36000.76892;
constexpr double kSunAnomalyRate = 35999.04975;

// Mean elements at the universal time of the zone's midnight, day offset 0 or 1 (lunar and solar
// mean elements referred to 1900 January 0.5, with the principal periodic terms of the moon).
MeanElements computeMeanElements(double workingJulianDay) {
    const double t = ComputeJulianCenturies(workingJulianDay, 0.0);
    const double t2 = t * t;
    const double t3 = t2 * t;
    double s = 270.434164 + kMoonLongitudeRate * t - 0.001133 * t2 + 0.0000019 * t3;
    double moonAnomaly = 296.104608 + kMoonAnomalyRate * t + 0.009192 * t2 + 0.0000144 * t3;
    const double n = 259.183275 - 1934.142 * t + 0.002078 * t2 + 0.0000022 * t3;
    const double h = 279.69668 + kSunLongitudeRate * t + 0.0003025 * t2;

    const double a = SinDegrees(51.2 + 20.2 * t);
    s += 0.000233 * a;
    moonAnomaly += 0.000817 * a;
    const double b = 0.003964 * SinDegrees(346.56 + 132.87 * t - 0.0091731 * t2);
    s += b;
    moonAnomaly += b;
    const double sinN = SinDegrees(n);
    s += 0.001964 * sinN;
    moonAnomaly += 0.002541 * sinN;

    return {t, s, h, s - moonAnomaly, n};
}

double workingJulianDayOf(double calculationJulianDay, float constituentZone, int dayOffset) {
    return calculationJulianDay - static_cast<double>(constituentZone) / 24.0 + dayOffset;
}

// Phase of the vector (c, s) in (-pi, pi]; 0 when c is exactly 0.
double phaseOf(double c, double s) {
    if (c == 0.0) {
        return 0.0;
    }
    double phase = std::atan(s / c);
    if (c < 0.0) {
        phase += kPi;
    }
    if (phase > kPi) {
        phase -= kTwoPi;
    } else if (phase < -kPi) {
        phase += kTwoPi;
    }
    return phase;
}

// End - start brought into [-pi, pi].
double wrapDrift(double phaseStart, double phaseEnd) {
    double d = phaseEnd - phaseStart;
    if (d < -kPi) {
        d += kTwoPi;
    }
    if (d > kPi) {
        d -= kTwoPi;
    }
    return d;
}

// The sine and cosine of the first `count` angles (each that of SineCosineOf), in the order of
// SinesAndCosines.
template <std::size_t N>
void computeSinesAndCosines(const std::array<double, N>& angles, std::size_t count,
                            std::array<double, N>& sines, std::array<double, N>& cosines) {
    assert(count <= N);
    SinesAndCosines(angles.data(), count, sines.data(), cosines.data());
}

// The argument x = V - G + extra of a term of the simplified table (radians) and its amplitude.
double simplifiedTermAngle(const SimplifiedTerm& term, const TenConstituentTable& table,
                           const TideArguments& args) {
    return termArgument(term, args) -
           static_cast<double>(table.phases[term.source]) * kRadiansPerDegree +
           term.extraDegrees * kRadiansPerDegree;
}

double simplifiedTermAmplitude(const SimplifiedTerm& term, const TenConstituentTable& table) {
    return term.ratio * static_cast<double>(table.amplitudes[term.source]);
}

constexpr std::size_t kSimplifiedTermCount = std::size(kSimplifiedTermTable);

SpeciesAtMidnight simplifiedSpecies(const TenConstituentTable& table, const TideArguments& args) {
    std::array<double, kSimplifiedTermCount> x{};
    for (std::size_t i = 0; i < kSimplifiedTermCount; ++i) {
        x[i] = simplifiedTermAngle(kSimplifiedTermTable[i], table, args);
    }
    std::array<double, kSimplifiedTermCount> cosines;
    std::array<double, kSimplifiedTermCount> sines;
    computeSinesAndCosines(x, kSimplifiedTermCount, sines, cosines);
    SpeciesArray c{};
    SpeciesArray s{};
    for (std::size_t i = 0; i < kSimplifiedTermCount; ++i) {
        const SimplifiedTerm& term = kSimplifiedTermTable[i];
        const double amplitude = simplifiedTermAmplitude(term, table);
        c[term.species] += amplitude * cosines[i];
        s[term.species] += amplitude * sines[i];
    }
    SpeciesAtMidnight result;
    for (int k : {0, 1, 2, 4}) {
        result.amplitude[k] = std::sqrt(c[k] * c[k] + s[k] * s[k]);
        result.phase[k] = phaseOf(c[k], s[k]);
    }
    return result;
}

// The rows of the constituent table as the set-up reads them: the multipliers of the argument
// as doubles, the constant part in radians, and the positions of the row's factor and angle
// functions in NodalValues (a set-up evaluates every nodal function once).
// The rows of the constituent table as the set-up reads them, one array a column, so that the
// arguments of all the rows are computed by loops the compiler vectorizes.
constexpr auto kSetUpRowCount = static_cast<std::size_t>(kConstituentCount);

struct SetUpColumns {
    std::array<double, kSetUpRowCount> moon{};
    std::array<double, kSetUpRowCount> sun{};
    std::array<double, kSetUpRowCount> perigee{};
    std::array<double, kSetUpRowCount> solarPerigee{};
    std::array<double, kSetUpRowCount> constantRadians{};
    std::array<int, kSetUpRowCount> species{};
    std::array<int, kSetUpRowCount> pair{}; // position of the row's pair in a ConstituentSet
    std::array<int, kSetUpRowCount> factor{};
    std::array<int, kSetUpRowCount> angle{};
};

SetUpColumns makeSetUpColumns() {
    SetUpColumns columns;
    for (std::size_t i = 0; i < ConstituentDefinitions.size(); ++i) {
        const ConstituentDefinition& row = ConstituentDefinitions[i];
        columns.moon[i] = static_cast<double>(row.moonMultiplier);
        columns.sun[i] = static_cast<double>(row.sunMultiplier);
        columns.perigee[i] = static_cast<double>(row.perigeeMultiplier);
        columns.solarPerigee[i] = static_cast<double>(row.solarPerigeeMultiplier);
        columns.constantRadians[i] = row.constantDegrees * kRadiansPerDegree;
        columns.species[i] = row.species;
        columns.pair[i] = row.index;
        columns.factor[i] = NodalFunctionPosition(row.nodalFactor);
        columns.angle[i] = NodalFunctionPosition(row.nodalAngle);
        assert(columns.factor[i] >= 0 && columns.angle[i] >= 0);
    }
    return columns;
}

const SetUpColumns& setUpColumns() {
    static const SetUpColumns columns = makeSetUpColumns();
    return columns;
}

SpeciesAtMidnight extendedSpecies(const ConstituentSet& constituents, const TideArguments& args) {
    const NodalValues nodal = EvaluateNodalFunctions(args.nodeLongitude, args.perigeeLongitude);
    const SetUpColumns& rows = setUpColumns();
    // The angle V + u - G and the amplitude f A of every row, then those of the rows with a
    // non-zero amplitude kept in table order, their cosines and sines in one batch, summed into
    // their species in the same order. Rows of one species are contiguous (ascending species),
    // so each species is summed in a register.
    std::array<double, kSetUpRowCount> f;
    std::array<double, kSetUpRowCount> u;
    std::array<double, kSetUpRowCount> pairAmplitude;
    std::array<double, kSetUpRowCount> pairPhase;
    std::size_t count = 0;
    for (std::size_t i = 0; i < kSetUpRowCount; ++i) {
        const ConstituentPair& pair = constituents.pairs[static_cast<std::size_t>(rows.pair[i])];
        f[i] = nodal[static_cast<std::size_t>(rows.factor[i])];
        u[i] = nodal[static_cast<std::size_t>(rows.angle[i])];
        pairAmplitude[i] = static_cast<double>(pair.amplitude);
        pairPhase[i] = static_cast<double>(pair.phase);
        count += pair.amplitude != 0.0f ? 1 : 0;
    }
    std::array<double, kSetUpRowCount> theta;
    std::array<double, kSetUpRowCount> amplitude;
    for (std::size_t i = 0; i < kSetUpRowCount; ++i) {
        const double v =
            rows.moon[i] * args.moonMeanLongitude + rows.sun[i] * args.sunMeanLongitude +
            rows.perigee[i] * args.perigeeLongitude +
            rows.solarPerigee[i] * args.solarPerigeeLongitude + rows.constantRadians[i];
        theta[i] = v + u[i] * kRadiansPerDegree - pairPhase[i] * kRadiansPerDegree;
        amplitude[i] = f[i] * pairAmplitude[i];
    }
    const std::array<int, kSetUpRowCount>* speciesOf = &rows.species;
    std::array<int, kSetUpRowCount> keptSpecies;
    if (count < kSetUpRowCount) {
        // A row without amplitude contributes nothing: left out.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < kSetUpRowCount; ++i) {
            if (pairAmplitude[i] != 0.0) {
                theta[kept] = theta[i];
                amplitude[kept] = amplitude[i];
                keptSpecies[kept] = rows.species[i];
                ++kept;
            }
        }
        speciesOf = &keptSpecies;
    }
    const std::array<int, kSetUpRowCount>& species = *speciesOf;
    std::array<double, kConstituentCount> cosines;
    std::array<double, kConstituentCount> sines;
    computeSinesAndCosines(theta, count, sines, cosines);
    SpeciesArray c{};
    SpeciesArray s{};
    std::size_t i = 0;
    while (i < count) {
        const int k = species[i];
        double sumC = 0.0;
        double sumS = 0.0;
        for (; i < count && species[i] == k; ++i) {
            sumC += amplitude[i] * cosines[i];
            sumS += amplitude[i] * sines[i];
        }
        c[static_cast<std::size_t>(k)] = sumC;
        s[static_cast<std::size_t>(k)] = sumS;
    }
    SpeciesAtMidnight result;
    for (int k = 0; k < kSpeciesCount; ++k) {
        if (SpeciesUnused(PredictionMethod::Extended, k)) {
            continue;
        }
        result.amplitude[k] = std::sqrt(c[k] * c[k] + s[k] * s[k]);
        result.phase[k] = phaseOf(c[k], s[k]);
    }
    return result;
}

constexpr std::size_t kCoefficientTermCount = kLastCoefficientRow - kFirstCoefficientRow + 1;

SemidiurnalSum coefficientSum(const TenConstituentTable& table, const TideArguments& args) {
    std::array<double, kCoefficientTermCount> x{};
    for (std::size_t i = 0; i < kCoefficientTermCount; ++i) {
        x[i] = simplifiedTermAngle(kSimplifiedTermTable[kFirstCoefficientRow + i], table, args);
    }
    std::array<double, kCoefficientTermCount> cosines;
    std::array<double, kCoefficientTermCount> sines;
    computeSinesAndCosines(x, kCoefficientTermCount, sines, cosines);
    double c = 0.0;
    double s = 0.0;
    for (std::size_t i = 0; i < kCoefficientTermCount; ++i) {
        const double amplitude =
            simplifiedTermAmplitude(kSimplifiedTermTable[kFirstCoefficientRow + i], table);
        c += amplitude * cosines[i];
        s += amplitude * sines[i];
    }
    return {std::sqrt(c * c + s * s), phaseOf(c, s)};
}

// The arguments of both steps from the mean elements of their instant.
TideArguments simplifiedArguments(double workingJulianDay, const MeanElements& e) {
    TideArguments args;
    args.workingJulianDay = workingJulianDay;
    args.julianCenturies = e.t;
    args.moonMeanLongitude = ReduceDegrees(e.s) * kRadiansPerDegree;
    args.sunMeanLongitude = ReduceDegrees(e.h) * kRadiansPerDegree;
    args.perigeeLongitude = ReduceDegrees(e.p) * kRadiansPerDegree;
    args.nodeLongitude = -ReduceDegrees(e.n) * kRadiansPerDegree; // N' = 360 q - N
    return args;
}

TideArguments extendedArguments(double workingJulianDay, const MeanElements& e) {
    TideArguments args;
    args.workingJulianDay = workingJulianDay;
    const double t = e.t;
    double sunAnomaly = 358.47583 + kSunAnomalyRate * t - 0.000150 * t * t - 0.0000033 * t * t * t;
    sunAnomaly -= 0.001778 * SinDegrees(51.2 + 20.2 * t);
    const double p1 = e.h - sunAnomaly;

    args.julianCenturies = t;
    args.moonMeanLongitude = ReduceDegrees(e.s) * kRadiansPerDegree;
    args.sunMeanLongitude = ReduceDegrees(e.h) * kRadiansPerDegree;
    args.perigeeLongitude = ReduceDegrees(e.p) * kRadiansPerDegree;
    args.nodeLongitude = ReduceDegrees(e.n) * kRadiansPerDegree;
    args.solarPerigeeLongitude = ReduceDegrees(p1) * kRadiansPerDegree;
    return args;
}

} // namespace

TideArguments ComputeTideArguments(double calculationJulianDay, float constituentZone,
                                   int dayOffset) {
    const double w = workingJulianDayOf(calculationJulianDay, constituentZone, dayOffset);
    return simplifiedArguments(w, computeMeanElements(w));
}

TideArguments ComputeExtendedTideArguments(double calculationJulianDay, float constituentZone,
                                           int dayOffset) {
    const double w = workingJulianDayOf(calculationJulianDay, constituentZone, dayOffset);
    return extendedArguments(w, computeMeanElements(w));
}

SpeciesAtMidnight ComputeSpeciesAtDayStart(const TenConstituentTable& table, float constituentZone,
                                           double calculationJulianDay) {
    return simplifiedSpecies(table, ComputeTideArguments(calculationJulianDay, constituentZone, 0));
}

SpeciesAtMidnight ComputeSpeciesAtDayEnd(const TenConstituentTable& table, float constituentZone,
                                         double calculationJulianDay) {
    return simplifiedSpecies(table, ComputeTideArguments(calculationJulianDay, constituentZone, 1));
}

SpeciesArray ComputeSpeciesPhaseDrift(const SpeciesArray& phaseStart,
                                      const SpeciesArray& phaseEnd) {
    SpeciesArray drift{};
    for (int k = 0; k < kSimplifiedSpeciesCount; ++k) {
        drift[k] = wrapDrift(phaseStart[k], phaseEnd[k]);
    }
    drift[3] = 0.0;
    return drift;
}

SpeciesAtMidnight ComputeExtendedSpeciesAtDayStart(const ConstituentSet& constituents,
                                                   float constituentZone,
                                                   double calculationJulianDay) {
    return extendedSpecies(constituents,
                           ComputeExtendedTideArguments(calculationJulianDay, constituentZone, 0));
}

SpeciesAtMidnight ComputeExtendedSpeciesAtDayEnd(const ConstituentSet& constituents,
                                                 float constituentZone,
                                                 double calculationJulianDay) {
    return extendedSpecies(constituents,
                           ComputeExtendedTideArguments(calculationJulianDay, constituentZone, 1));
}

SpeciesArray ComputeExtendedSpeciesPhaseDrift(const SpeciesArray& phaseStart,
                                              const SpeciesArray& phaseEnd) {
    SpeciesArray drift{};
    for (int k = 0; k < kSpeciesCount; ++k) {
        drift[k] = wrapDrift(phaseStart[k], phaseEnd[k]);
    }
    drift[5] = 0.0;
    drift[7] = 0.0;
    drift[9] = 0.0;
    return drift;
}

SemidiurnalSum ComputeCoefficientSumsAtDayStart(const TenConstituentTable& table,
                                                float constituentZone,
                                                double calculationJulianDay) {
    return coefficientSum(table, ComputeTideArguments(calculationJulianDay, constituentZone, 0));
}

SemidiurnalSum ComputeCoefficientSumsAtDayEnd(const TenConstituentTable& table,
                                              float constituentZone, double calculationJulianDay) {
    return coefficientSum(table, ComputeTideArguments(calculationJulianDay, constituentZone, 1));
}

double ComputeCoefficientPhaseDrift(double phaseStart, double phaseEnd) {
    return wrapDrift(phaseStart, phaseEnd);
}

namespace {

// The species of `method` at both midnights and their drift: the simplified method from `ten`,
// the extended one from `constituents`.
void setUpSpecies(DayCoefficients& day, PredictionMethod method, const TenConstituentTable& ten,
                  const ConstituentSet& constituents, float constituentZone,
                  double calculationJulianDay) {
    SpeciesAtMidnight start;
    SpeciesAtMidnight end;
    if (method == PredictionMethod::Extended) {
        start =
            ComputeExtendedSpeciesAtDayStart(constituents, constituentZone, calculationJulianDay);
        end = ComputeExtendedSpeciesAtDayEnd(constituents, constituentZone, calculationJulianDay);
        day.speciesPhaseDrift = ComputeExtendedSpeciesPhaseDrift(start.phase, end.phase);
    } else {
        start = ComputeSpeciesAtDayStart(ten, constituentZone, calculationJulianDay);
        end = ComputeSpeciesAtDayEnd(ten, constituentZone, calculationJulianDay);
        day.speciesPhaseDrift = ComputeSpeciesPhaseDrift(start.phase, end.phase);
    }
    day.speciesAmplitudeStart = start.amplitude;
    day.speciesPhaseStart = start.phase;
    day.speciesAmplitudeEnd = end.amplitude;
    day.speciesPhaseEnd = end.phase;
}

// What a set-up computes at one midnight: the species of inputs.method and the coefficient sum.
struct MidnightValues {
    SpeciesAtMidnight species;
    SemidiurnalSum sum;
};

MidnightValues midnightValues(const TideInputs& inputs, double calculationJulianDay,
                              int dayOffset) {
    // The mean elements of the instant serve both steps' arguments.
    const double w = workingJulianDayOf(calculationJulianDay, inputs.constituentZone, dayOffset);
    const MeanElements elements = computeMeanElements(w);
    const TideArguments args = simplifiedArguments(w, elements);
    MidnightValues values;
    values.species = inputs.method == PredictionMethod::Extended
                         ? extendedSpecies(inputs.constituents, extendedArguments(w, elements))
                         : simplifiedSpecies(inputs.tenTable, args);
    values.sum = coefficientSum(inputs.tenTable, args);
    return values;
}

MidnightValues endValuesOf(const DayCoefficients& day) {
    MidnightValues values;
    values.species.amplitude = day.speciesAmplitudeEnd;
    values.species.phase = day.speciesPhaseEnd;
    values.sum = {day.coefficientAmplitudeEnd, day.coefficientPhaseEnd};
    return values;
}

DayCoefficients dayOf(const TideInputs& inputs, double calculationJulianDay,
                      const MidnightValues& start, const MidnightValues& end) {
    DayCoefficients day;
    day.calculationJulianDay = calculationJulianDay;
    day.method = inputs.method;
    day.hasHarmonicData = inputs.hasHarmonicData;
    if (inputs.method == PredictionMethod::Extended) {
        day.meanLevel = inputs.constituents.z0;
        day.speciesPhaseDrift =
            ComputeExtendedSpeciesPhaseDrift(start.species.phase, end.species.phase);
    } else {
        day.meanLevel = inputs.tenTable.meanLevel;
        day.speciesPhaseDrift = ComputeSpeciesPhaseDrift(start.species.phase, end.species.phase);
    }
    day.speciesAmplitudeStart = start.species.amplitude;
    day.speciesPhaseStart = start.species.phase;
    day.speciesAmplitudeEnd = end.species.amplitude;
    day.speciesPhaseEnd = end.species.phase;
    day.coefficientAmplitudeStart = start.sum.amplitude;
    day.coefficientPhaseStart = start.sum.phase;
    day.coefficientAmplitudeEnd = end.sum.amplitude;
    day.coefficientPhaseEnd = end.sum.phase;
    day.coefficientPhaseDrift = ComputeCoefficientPhaseDrift(start.sum.phase, end.sum.phase);
    return day;
}

} // namespace

DayCoefficients PrepareTideDay(const TideInputs& inputs, double calculationJulianDay) {
    return dayOf(inputs, calculationJulianDay, midnightValues(inputs, calculationJulianDay, 0),
                 midnightValues(inputs, calculationJulianDay, 1));
}

DayCoefficients PrepareFollowingTideDay(const TideInputs& inputs, double calculationJulianDay,
                                        const DayCoefficients& previous) {
    const bool sameMidnight =
        previous.method == inputs.method &&
        workingJulianDayOf(calculationJulianDay, inputs.constituentZone, 0) ==
            workingJulianDayOf(previous.calculationJulianDay, inputs.constituentZone, 1);
    if (!sameMidnight) {
        return PrepareTideDay(inputs, calculationJulianDay);
    }
    return dayOf(inputs, calculationJulianDay, endValuesOf(previous),
                 midnightValues(inputs, calculationJulianDay, 1));
}

namespace {

// 2 pi in two parts (the first with 33 bits, so n x its value is exact for |n| < 2^20): the
// turns taken out of an argument's change, whatever the engine's own rounded constants.
constexpr double kTurnHigh = 4.0 * sine_cosine_detail::kHalfPiHigh;
constexpr double kTurnLow = 4.0 * sine_cosine_detail::kHalfPiLow;
constexpr double kOverTurn = 1.59154943091895335769e-01;
constexpr double kTurnShifter = 6755399441055744.0; // 1.5 x 2^52: rounds to a whole number

// The mean daily advances of s, h, p and p1 (radians a day): the rates of their linear terms.
constexpr double kDaysPerCentury = 36525.0;
constexpr double kMoonAdvance = kMoonLongitudeRate / kDaysPerCentury * kRadiansPerDegree;
constexpr double kSunAdvance = kSunLongitudeRate / kDaysPerCentury * kRadiansPerDegree;
constexpr double kPerigeeAdvance =
    (kMoonLongitudeRate - kMoonAnomalyRate) / kDaysPerCentury * kRadiansPerDegree;
constexpr double kSolarPerigeeAdvance =
    (kSunLongitudeRate - kSunAnomalyRate) / kDaysPerCentury * kRadiansPerDegree;

// The columns of a walk's rows that turn their terms.
struct TurnColumns {
    const double* moon;
    const double* sun;
    const double* perigee;
    const double* solarPerigee;
    const double* advanceC;
    const double* advanceS;
};

// Each term (c, s) of the first `padded` rows (a multiple of the lane count) turned by its mean
// advance a, then by its departure e = the multipliers times the elements' departures:
// t a (1 + i e - e^2 / 2). Always inlined, so that each caller compiles it for its own lanes.
template <typename Lanes>
[[gnu::always_inline]] inline void turnRowsIn(std::size_t padded, const TurnColumns& columns,
                                              const std::array<double, 4>& departure, double* c,
                                              double* s) {
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(double);
    // Copied in, not returned: a function compiled without AVX never returns four lanes.
    const auto load = [](Lanes& lanes, const double* values) {
        std::memcpy(&lanes, values, sizeof lanes);
    };
    const Lanes zero{};
    const Lanes moonDeparture = zero + departure[0];
    const Lanes sunDeparture = zero + departure[1];
    const Lanes perigeeDeparture = zero + departure[2];
    const Lanes solarPerigeeDeparture = zero + departure[3];
    for (std::size_t k = 0; k < padded; k += kLanes) {
        Lanes moon;
        Lanes sun;
        Lanes perigee;
        Lanes solarPerigee;
        Lanes oldC;
        Lanes oldS;
        Lanes advanceC;
        Lanes advanceS;
        load(moon, columns.moon + k);
        load(sun, columns.sun + k);
        load(perigee, columns.perigee + k);
        load(solarPerigee, columns.solarPerigee + k);
        load(oldC, c + k);
        load(oldS, s + k);
        load(advanceC, columns.advanceC + k);
        load(advanceS, columns.advanceS + k);
        const Lanes e = moon * moonDeparture + sun * sunDeparture + perigee * perigeeDeparture +
                        solarPerigee * solarPerigeeDeparture;
        const Lanes half = 0.5 * e * e;
        const Lanes turnedC = oldC * advanceC - oldS * advanceS;
        const Lanes turnedS = oldS * advanceC + oldC * advanceS;
        const Lanes newC = turnedC - e * turnedS - half * turnedC;
        const Lanes newS = turnedS + e * turnedC - half * turnedS;
        std::memcpy(c + k, &newC, sizeof newC);
        std::memcpy(s + k, &newS, sizeof newS);
    }
}

void turnRowsTwoLanes(std::size_t padded, const TurnColumns& columns,
                      const std::array<double, 4>& departure, double* c, double* s) {
    turnRowsIn<DoublePair>(padded, columns, departure, c, s);
}

#if ZEPHRUNE_FOUR_DOUBLE_LANES
// Compiled for AVX2 (no fused multiply-add: each lane rounds as in the two-lane code).
[[gnu::target("avx2")]] void turnRowsFourLanes(std::size_t padded, const TurnColumns& columns,
                                               const std::array<double, 4>& departure, double* c,
                                               double* s) {
    turnRowsIn<DoubleQuad>(padded, columns, departure, c, s);
}
#endif

void turnRows(std::size_t padded, const TurnColumns& columns,
              const std::array<double, 4>& departure, double* c, double* s) {
#if ZEPHRUNE_FOUR_DOUBLE_LANES
    if (FourDoubleLanesAvailable()) {
        turnRowsFourLanes(padded, columns, departure, c, s);
        return;
    }
#endif
    turnRowsTwoLanes(padded, columns, departure, c, s);
}

// A walk's terms and their nodal corrections, summed into species.
struct SpeciesTerms {
    const std::size_t* begin;  // each species' first place, a multiple of four
    const std::size_t* end;    // past its last, a multiple of four
    const int* correction;     // each place's correction
    const double* correctionC; // f cos u and f sin u of each correction
    const double* correctionS;
    const double* c; // each place's term
    const double* s;
};

// Each species' sum of its terms times their corrections (complex products), four places at a
// time: `Lanes` holds two or four of them, `Halves` how many Lanes make four. Each place of the
// four keeps its own sum, and the four are added in the same order whatever the lanes, so both
// ways give the same sums. Always inlined, so that each caller compiles it for its own lanes.
template <typename Lanes, std::size_t Halves>
[[gnu::always_inline]] inline void speciesSumsIn(const SpeciesTerms& terms, SpeciesArray& c,
                                                 SpeciesArray& s) {
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(double);
    static_assert(kLanes * Halves == 4);
    for (std::size_t k = 0; k < c.size(); ++k) {
        Lanes sumC[Halves] = {};
        Lanes sumS[Halves] = {};
        for (std::size_t place = terms.begin[k]; place < terms.end[k]; place += 4) {
            for (std::size_t half = 0; half < Halves; ++half) {
                const std::size_t first = place + half * kLanes;
                Lanes termC;
                Lanes termS;
                std::memcpy(&termC, terms.c + first, sizeof termC);
                std::memcpy(&termS, terms.s + first, sizeof termS);
                Lanes correctionC{};
                Lanes correctionS{};
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    const auto j = static_cast<std::size_t>(terms.correction[first + lane]);
                    correctionC[lane] = terms.correctionC[j];
                    correctionS[lane] = terms.correctionS[j];
                }
                sumC[half] += correctionC * termC - correctionS * termS;
                sumS[half] += correctionS * termC + correctionC * termS;
            }
        }
        double totalC = 0.0;
        double totalS = 0.0;
        for (std::size_t half = 0; half < Halves; ++half) {
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                totalC += sumC[half][lane];
                totalS += sumS[half][lane];
            }
        }
        c[k] = totalC;
        s[k] = totalS;
    }
}

#if ZEPHRUNE_FOUR_DOUBLE_LANES
// Compiled for AVX2 (no fused multiply-add): speciesSumsIn<DoubleQuad, 1>, the same operations
// in the same order, with the four places' corrections fetched by one gather each.
[[gnu::target("avx2")]] void speciesSumsFourLanes(const SpeciesTerms& terms, SpeciesArray& c,
                                                  SpeciesArray& s) {
    static_assert(sizeof(int) == 4);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d every = _mm256_castsi256_pd(_mm256_set1_epi64x(-1)); // gather all four lanes
    for (std::size_t k = 0; k < c.size(); ++k) {
        DoubleQuad sumC = {};
        DoubleQuad sumS = {};
        for (std::size_t place = terms.begin[k]; place < terms.end[k]; place += 4) {
            DoubleQuad termC;
            DoubleQuad termS;
            std::memcpy(&termC, terms.c + place, sizeof termC);
            std::memcpy(&termS, terms.s + place, sizeof termS);
            const __m128i index =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(terms.correction + place));
            const auto correctionC = __builtin_bit_cast(
                DoubleQuad, _mm256_mask_i32gather_pd(zero, terms.correctionC, index, every, 8));
            const auto correctionS = __builtin_bit_cast(
                DoubleQuad, _mm256_mask_i32gather_pd(zero, terms.correctionS, index, every, 8));
            sumC += correctionC * termC - correctionS * termS;
            sumS += correctionS * termC + correctionC * termS;
        }
        double totalC = 0.0;
        double totalS = 0.0;
        for (std::size_t lane = 0; lane < 4; ++lane) {
            totalC += sumC[lane];
            totalS += sumS[lane];
        }
        c[k] = totalC;
        s[k] = totalS;
    }
}
#endif

void speciesSums(const SpeciesTerms& terms, SpeciesArray& c, SpeciesArray& s) {
#if ZEPHRUNE_FOUR_DOUBLE_LANES
    if (FourDoubleLanesAvailable()) {
        speciesSumsFourLanes(terms, c, s);
        return;
    }
#endif
    speciesSumsIn<DoublePair, 2>(terms, c, s);
}

} // namespace

TideDayWalk::TideDayWalk(const TideInputs& inputs) : m_inputs(inputs) {
    if (inputs.method != PredictionMethod::Extended) {
        return;
    }
    const SetUpColumns& rows = setUpColumns();
    // The rows with an amplitude, in table order (ascending species), each species starting on a
    // multiple of four places; the places between are padding rows (no multipliers, no
    // amplitude).
    std::array<double, kRows> advance{};
    std::size_t place = 0;
    int species = -1;
    for (std::size_t i = 0; i < kSetUpRowCount; ++i) {
        const ConstituentPair& pair =
            inputs.constituents.pairs[static_cast<std::size_t>(rows.pair[i])];
        if (pair.amplitude == 0.0f) {
            continue;
        }
        if (rows.species[i] != species) {
            place = (place + 3) / 4 * 4;
            species = rows.species[i];
            m_speciesBegin[static_cast<std::size_t>(species)] = place;
        }
        m_moon[place] = rows.moon[i];
        m_sun[place] = rows.sun[i];
        m_perigee[place] = rows.perigee[i];
        m_solarPerigee[place] = rows.solarPerigee[i];
        m_constant[place] =
            rows.constantRadians[i] - static_cast<double>(pair.phase) * kRadiansPerDegree;
        m_amplitude[place] = static_cast<double>(pair.amplitude);
        advance[place] = rows.moon[i] * kMoonAdvance + rows.sun[i] * kSunAdvance +
                         rows.perigee[i] * kPerigeeAdvance +
                         rows.solarPerigee[i] * kSolarPerigeeAdvance;
        // The row's nodal correction among those in use.
        std::size_t angle = 0;
        while (angle < m_angleCount && m_angleNodal[angle] != rows.angle[i]) {
            ++angle;
        }
        if (angle == m_angleCount) {
            m_angleNodal[m_angleCount++] = rows.angle[i];
        }
        std::size_t correction = 0;
        while (correction < m_correctionCount &&
               !(m_correctionFactor[correction] == rows.factor[i] &&
                 m_correctionAngle[correction] == static_cast<int>(angle))) {
            ++correction;
        }
        if (correction == m_correctionCount) {
            m_correctionFactor[m_correctionCount] = rows.factor[i];
            m_correctionAngle[m_correctionCount] = static_cast<int>(angle);
            ++m_correctionCount;
        }
        m_rowCorrection[place] = static_cast<int>(correction);
        ++place;
        m_speciesEnd[static_cast<std::size_t>(species)] = (place + 3) / 4 * 4;
    }
    m_padded = (place + 3) / 4 * 4;
    SinesAndCosines(advance.data(), m_padded, m_advanceS.data(), m_advanceC.data());
}

bool TideDayWalk::isExactDay(double calculationJulianDay) {
    const double whole = std::floor(calculationJulianDay);
    return whole - kExactEvery * std::floor(whole / kExactEvery) == 0.0;
}

TideDayWalk::Midnight TideDayWalk::midnight(double calculationJulianDay, bool exact) {
    const double w = workingJulianDayOf(calculationJulianDay, m_inputs.constituentZone, 0);
    const MeanElements elements = computeMeanElements(w);
    Midnight result;
    const TideArguments args = extendedArguments(w, elements);
    // The simplified step's arguments are the extended step's, the node negated: the same values
    // as simplifiedArguments(w, elements) gives, bit for bit.
    TideArguments simplified;
    simplified.workingJulianDay = w;
    simplified.julianCenturies = args.julianCenturies;
    simplified.moonMeanLongitude = args.moonMeanLongitude;
    simplified.sunMeanLongitude = args.sunMeanLongitude;
    simplified.perigeeLongitude = args.perigeeLongitude;
    simplified.nodeLongitude = -args.nodeLongitude;
    const SemidiurnalSum sum = coefficientSum(m_inputs.tenTable, simplified);
    result.coefficientAmplitude = sum.amplitude;
    result.coefficientPhase = sum.phase;

    const std::array<double, 4> longitudes = {args.moonMeanLongitude, args.sunMeanLongitude,
                                              args.perigeeLongitude, args.solarPerigeeLongitude};
    if (!exact) {
        // The departures of s, h, p and p1 from their mean advance since the previous midnight,
        // whole turns taken out.
        constexpr std::array<double, 4> kAdvance = {kMoonAdvance, kSunAdvance, kPerigeeAdvance,
                                                    kSolarPerigeeAdvance};
        std::array<double, 4> departure{};
        for (std::size_t j = 0; j < 4; ++j) {
            const double change = longitudes[j] - m_heldLongitudes[j] - kAdvance[j];
            const double turns = (change * kOverTurn + kTurnShifter) - kTurnShifter;
            departure[j] = (change - turns * kTurnHigh) - turns * kTurnLow;
            exact = exact || !(std::fabs(departure[j]) <= kLargestDeparture);
        }
        if (!exact) {
            turnRows(m_padded,
                     {m_moon.data(), m_sun.data(), m_perigee.data(), m_solarPerigee.data(),
                      m_advanceC.data(), m_advanceS.data()},
                     departure, m_cos.data(), m_sin.data());
        }
    }
    if (exact) {
        std::array<double, kRows> v;
        for (std::size_t k = 0; k < m_padded; ++k) {
            v[k] = m_moon[k] * longitudes[0] + m_sun[k] * longitudes[1] +
                   m_perigee[k] * longitudes[2] + m_solarPerigee[k] * longitudes[3] + m_constant[k];
        }
        SinesAndCosines(v.data(), m_padded, m_sin.data(), m_cos.data());
        for (std::size_t k = 0; k < m_padded; ++k) {
            m_cos[k] *= m_amplitude[k];
            m_sin[k] *= m_amplitude[k];
        }
    }
    m_heldLongitudes = longitudes;

    // The nodal corrections, applied to each run of terms that shares them.
    const NodalValues nodal = EvaluateNodalFunctions(args.nodeLongitude, args.perigeeLongitude);
    std::array<double, kRows> u;
    for (std::size_t a = 0; a < m_angleCount; ++a) {
        u[a] = nodal[static_cast<std::size_t>(m_angleNodal[a])] * kRadiansPerDegree;
    }
    std::array<double, kRows> uCos;
    std::array<double, kRows> uSin;
    SinesAndCosines(u.data(), m_angleCount, uSin.data(), uCos.data());
    std::array<double, kRows> correctionC;
    std::array<double, kRows> correctionS;
    for (std::size_t j = 0; j < m_correctionCount; ++j) {
        const double f = nodal[static_cast<std::size_t>(m_correctionFactor[j])];
        const auto angle = static_cast<std::size_t>(m_correctionAngle[j]);
        correctionC[j] = f * uCos[angle];
        correctionS[j] = f * uSin[angle];
    }
    SpeciesArray c{};
    SpeciesArray s{};
    speciesSums({m_speciesBegin.data(), m_speciesEnd.data(), m_rowCorrection.data(),
                 correctionC.data(), correctionS.data(), m_cos.data(), m_sin.data()},
                c, s);
    for (int j = 0; j < kSpeciesCount; ++j) {
        if (j == 5 || j == 7 || j == 9) {
            continue;
        }
        result.amplitude[j] = std::sqrt(c[j] * c[j] + s[j] * s[j]);
        result.phase[j] = phaseOf(c[j], s[j]);
    }
    m_held = true;
    m_heldDay = calculationJulianDay;
    m_heldMidnight = result;
    return result;
}

DayCoefficients TideDayWalk::prepare(double calculationJulianDay) {
    if (m_inputs.method != PredictionMethod::Extended) {
        m_previous = m_havePrevious
                         ? PrepareFollowingTideDay(m_inputs, calculationJulianDay, m_previous)
                         : PrepareTideDay(m_inputs, calculationJulianDay);
        m_havePrevious = true;
        return m_previous;
    }
    Midnight start;
    if (m_held && m_heldDay == calculationJulianDay) {
        start = m_heldMidnight;
    } else {
        // From the exact midnight at or before the day.
        double day = calculationJulianDay;
        int steps = 0;
        while (!isExactDay(day) && steps < kExactEvery) {
            day -= 1.0;
            ++steps;
        }
        start = midnight(day, true);
        for (int step = 0; step < steps; ++step) {
            day += 1.0;
            start = midnight(day, isExactDay(day));
        }
    }
    const double next = calculationJulianDay + 1.0;
    const Midnight end = midnight(next, isExactDay(next));
    MidnightValues first;
    first.species.amplitude = start.amplitude;
    first.species.phase = start.phase;
    first.sum = {start.coefficientAmplitude, start.coefficientPhase};
    MidnightValues second;
    second.species.amplitude = end.amplitude;
    second.species.phase = end.phase;
    second.sum = {end.coefficientAmplitude, end.coefficientPhase};
    return dayOf(m_inputs, calculationJulianDay, first, second);
}

DayCoefficients SetUpDailyArguments(const ConstituentSet& set, float constituentZone,
                                    PredictionMethod method, double calculationJulianDay) {
    DayCoefficients day;
    day.calculationJulianDay = calculationJulianDay;
    day.method = method;
    day.meanLevel = 0.0f;
    day.hasHarmonicData = true;
    // The simplified method's ten pairs read in place (the species never read the mean level).
    const TenConstituentTable ten =
        method == PredictionMethod::Simplified ? tenTableFromSet(set) : TenConstituentTable{};
    setUpSpecies(day, method, ten, set, constituentZone, calculationJulianDay);
    return day;
}

DayAndMinute CalculationDayOfInstant(double displayJulianDay, float constituentZone,
                                     float displayZone) {
    const double shifted =
        displayJulianDay + static_cast<double>(constituentZone - displayZone) / 24.0;
    DayAndMinute result;
    result.calculationJulianDay = midnightOf(shifted);
    result.minuteOfDay = (shifted - result.calculationJulianDay) * 1440.0;
    return result;
}

double InstantOfMinute(double calculationJulianDay, double minuteOfDay, float constituentZone,
                       float displayZone) {
    return calculationJulianDay + minuteOfDay / 1440.0 +
           static_cast<double>(displayZone - constituentZone) / 24.0;
}

} // namespace zephrune
