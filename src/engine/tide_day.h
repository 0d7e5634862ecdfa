#pragma once

#include <array>
#include <cstddef>

#include "engine/port_types.h"

// Set-up of a tide day: the amplitude and phase of each tidal species at the two midnights that
// bound a calculation day, by the simplified method (ten stored constituents plus eleven derived
// terms) or the extended method (116 constituents with nodal corrections), and the semidiurnal
// sums of the tide coefficient.
//
// Contract:
// - A calculation day is the Julian day (double) of 0 h in the port's constituent zone; its
//   fraction is .5. Zones are float hours east of Greenwich, multiples of 1/4 h. The set-up
//   evaluates the astronomy at the universal time of that midnight, day - zone/24, and of the next
//   one, with no Delta T.
// - Species arrays are indexed by the species number k = cycles per day, 0 to 10. The simplified
//   method fills 0 to 4 (species 3 always 0) and leaves 5 to 10 at 0; the extended method fills
//   0 to 10 (5, 7 and 9 always 0).
// - Amplitudes in millimetres; phases in radians, those at a midnight in (-pi, pi]; daily phase
//   drifts in [-pi, pi]: the change of the species phase over the day beyond its k whole turns.
// - The inputs are taken as stored, without range tests; a zero amplitude contributes nothing. A
//   species whose cosine sum is exactly 0 gets phase 0. Nothing here fails or allocates.
// - Every function works on whatever tables it is given (the active port, an atlas's reference
//   port, a table under edit): nothing is kept between calls.
namespace zephrune {

constexpr int kSpeciesCount = 11;          // species 0 to 10
constexpr int kSimplifiedSpeciesCount = 5; // species 0 to 4 in the simplified method
using SpeciesArray = std::array<double, kSpeciesCount>;

enum class PredictionMethod {
    Simplified = 0, // ten stored constituents and the 21-term table
    Extended = 1,   // the 116 constituents with nodal corrections
};

// Whether the method never fills species `k`: 3 in the simplified method, 5, 7 and 9 in the
// extended one. Such a species is left out of every sum.
constexpr bool SpeciesUnused(PredictionMethod method, int k) {
    return method == PredictionMethod::Simplified ? k == 3 : (k == 5 || k == 7 || k == 9);
}

// The species the method fills, ascending: those of 0 to 10 (extended) or 0 to 4 (simplified)
// that SpeciesUnused leaves.
inline constexpr std::array<int, 8> kExtendedSpecies = {0, 1, 2, 3, 4, 6, 8, 10};
inline constexpr std::array<int, 4> kSimplifiedSpecies = {0, 1, 2, 4};
static_assert(
    [] {
        std::size_t extended = 0;
        std::size_t simplified = 0;
        for (int k = 0; k < kSpeciesCount; ++k) {
            if (!SpeciesUnused(PredictionMethod::Extended, k) &&
                (extended == kExtendedSpecies.size() || kExtendedSpecies[extended++] != k)) {
                return false;
            }
            if (k < kSimplifiedSpeciesCount && !SpeciesUnused(PredictionMethod::Simplified, k) &&
                (simplified == kSimplifiedSpecies.size() ||
                 kSimplifiedSpecies[simplified++] != k)) {
                return false;
            }
        }
        return extended == kExtendedSpecies.size() && simplified == kSimplifiedSpecies.size();
    }(),
    "the filled species are those SpeciesUnused leaves");

// Calls visit(k) for each species `method` fills, in ascending order, the loop unrolled.
template <typename Visit>
[[gnu::always_inline]] inline void ForEachFilledSpecies(PredictionMethod method, Visit&& visit) {
    if (method == PredictionMethod::Extended) {
#pragma GCC unroll 8
        for (const int k : kExtendedSpecies) {
            visit(k);
        }
    } else {
#pragma GCC unroll 4
        for (const int k : kSimplifiedSpecies) {
            visit(k);
        }
    }
}

// What a tide-day set-up reads.
struct TideInputs {
    PredictionMethod method = PredictionMethod::Simplified;
    float constituentZone = 0.0f; // hours: the zone the phases refer to
    // The simplified method's constituents; also the source of the coefficient sums in BOTH
    // methods. Its meanLevel is Z0 (cm) of the simplified method.
    TenConstituentTable tenTable;
    // The extended method's constituents; its z0 (cm) is Z0 of the extended method.
    ConstituentSet constituents;
    // false: the port has no tide to compute and every height is the constant 10 x Z0 mm.
    bool hasHarmonicData = true;
};

// Z0 (cm) of the method in use.
inline float MeanLevelOf(const TideInputs& tide) {
    return tide.method == PredictionMethod::Simplified ? tide.tenTable.meanLevel
                                                       : tide.constituents.z0;
}

// The astronomical arguments of one instant, in radians, and the instant itself.
struct TideArguments {
    double workingJulianDay = 0.0;      // universal time of the instant
    double julianCenturies = 0.0;       // T, from JD 2415020.0, no Delta T
    double moonMeanLongitude = 0.0;     // s
    double sunMeanLongitude = 0.0;      // h
    double perigeeLongitude = 0.0;      // p, lunar perigee
    double nodeLongitude = 0.0;         // simplified step: N' = -N; extended step: N
    double solarPerigeeLongitude = 0.0; // p1; extended step only (0 in the simplified step)
};

// Arguments of the simplified method and of the coefficient sums at the universal time of the
// constituent zone's midnight that starts the day (dayOffset 0) or ends it (dayOffset 1). The node
// is stored negated (N' = -N).
TideArguments ComputeTideArguments(double calculationJulianDay, float constituentZone,
                                   int dayOffset);

// Arguments of the extended method at the same instants: as ComputeTideArguments, but the node
// is N itself and the solar perigee p1 is computed too.
TideArguments ComputeExtendedTideArguments(double calculationJulianDay, float constituentZone,
                                           int dayOffset);

// Amplitude and phase of every species at one midnight.
struct SpeciesAtMidnight {
    SpeciesArray amplitude{}; // mm
    SpeciesArray phase{};     // radians, (-pi, pi]
};

// Simplified method: species 0, 1, 2 and 4 from the 21-term table at the day's first midnight
// (Start) or at the next one (End).
SpeciesAtMidnight ComputeSpeciesAtDayStart(const TenConstituentTable& table, float constituentZone,
                                           double calculationJulianDay);
SpeciesAtMidnight ComputeSpeciesAtDayEnd(const TenConstituentTable& table, float constituentZone,
                                         double calculationJulianDay);

// Simplified method: drift of species 0 to 4 (end phase - start phase, brought into [-pi, pi]);
// species 5 to 10 get 0.
SpeciesArray ComputeSpeciesPhaseDrift(const SpeciesArray& phaseStart, const SpeciesArray& phaseEnd);

// Extended method: all eleven species from the 116 constituents of `constituents` (its z0 is not
// read), with the nodal corrections of each row.
SpeciesAtMidnight ComputeExtendedSpeciesAtDayStart(const ConstituentSet& constituents,
                                                   float constituentZone,
                                                   double calculationJulianDay);
SpeciesAtMidnight ComputeExtendedSpeciesAtDayEnd(const ConstituentSet& constituents,
                                                 float constituentZone,
                                                 double calculationJulianDay);

// Extended method: drift of species 0 to 10, by the same rule; 5, 7 and 9 get 0.
SpeciesArray ComputeExtendedSpeciesPhaseDrift(const SpeciesArray& phaseStart,
                                              const SpeciesArray& phaseEnd);

// The semidiurnal sum behind the tide coefficient at one midnight: rows M2 to K2-satellite of the
// simplified table, from the ten stored constituents, whatever the prediction method.
struct SemidiurnalSum {
    double amplitude = 0.0; // mm
    double phase = 0.0;     // radians, (-pi, pi]
};

SemidiurnalSum ComputeCoefficientSumsAtDayStart(const TenConstituentTable& table,
                                                float constituentZone, double calculationJulianDay);
SemidiurnalSum ComputeCoefficientSumsAtDayEnd(const TenConstituentTable& table,
                                              float constituentZone, double calculationJulianDay);
// End phase - start phase brought into [-pi, pi]: the drift beyond two whole turns a day.
double ComputeCoefficientPhaseDrift(double phaseStart, double phaseEnd);

// A prepared calculation day: everything the per-minute synthesis, the high- and low-water
// search and the tide coefficient read. Valid for that day, those inputs and that method only.
struct DayCoefficients {
    double calculationJulianDay = 0.0; // 0 h of the day in the constituent zone
    PredictionMethod method = PredictionMethod::Simplified;
    float meanLevel =
        0.0f; // Z0 in cm of the method's table (tenTable.meanLevel or constituents.z0)
    bool hasHarmonicData = true;

    SpeciesArray speciesAmplitudeStart{}; // mm at the day's first midnight
    SpeciesArray speciesPhaseStart{};     // radians, (-pi, pi]
    SpeciesArray speciesAmplitudeEnd{};   // mm at the next midnight
    SpeciesArray speciesPhaseEnd{};       // radians, (-pi, pi]
    SpeciesArray speciesPhaseDrift{};     // radians, [-pi, pi]

    double coefficientAmplitudeStart = 0.0; // mm
    double coefficientPhaseStart = 0.0;     // radians, (-pi, pi]
    double coefficientAmplitudeEnd = 0.0;   // mm
    double coefficientPhaseEnd = 0.0;       // radians, (-pi, pi]
    double coefficientPhaseDrift = 0.0;     // radians, [-pi, pi], beyond two turns a day
};

// The single entry point: the species set-up of inputs.method at both midnights, its drift, then
// the coefficient sums. calculationJulianDay is 0 h of the day in inputs.constituentZone.
DayCoefficients PrepareTideDay(const TideInputs& inputs, double calculationJulianDay);

// The day set-up of a constituent set under edit (a port being created or changed, not yet
// saved): the species of `method` at both midnights and their drift, exactly as PrepareTideDay
// computes them for the same constants and zone, without the coefficient sums.
// - The set is read as the port form holds it: the extended method reads its 116 pairs, the
//   simplified method only the ten pairs at kTenConstituentPositions, read in place. Z0 is never
//   read: meanLevel is 0, so the synthesis gives the tide about the mean level.
// - The coefficient fields stay 0; hasHarmonicData is true.
// - The outputs depend on calculationJulianDay and constituentZone only through
//   calculationJulianDay - constituentZone/24. The zone is taken as given: a caller holding an
//   unset zone (999999) must refuse it first (isZoneInRange).
DayCoefficients SetUpDailyArguments(const ConstituentSet& set, float constituentZone,
                                    PredictionMethod method, double calculationJulianDay);

// The set-up of `calculationJulianDay` when `previous` is the set-up of the day before it, from
// the same inputs (the caller's promise): equal bit for bit to PrepareTideDay(inputs,
// calculationJulianDay), but the previous day's end midnight is taken as this day's start where
// both name the same universal instant to the last bit (always for a day after the other), so
// only the end midnight is computed. Any other `previous` gives a full set-up.
DayCoefficients PrepareFollowingTideDay(const TideInputs& inputs, double calculationJulianDay,
                                        const DayCoefficients& previous);

// The set-ups of the consecutive days of one port, as a search walks through them: cheaper than
// PrepareTideDay for every day, and the same within rounding.
// - Extended method: each constituent's term A cos(V - G) and A sin(V - G), before its nodal
//   correction, is computed in full (SineCosineOf) at the midnight that starts every calculation
//   day whose whole part is a multiple of kExactEvery. At each following midnight it is turned by
//   the change of V since the previous one: the constituent's mean daily advance (fixed by its
//   multipliers of s, h, p and p1; its cosine and sine computed once) and the departure of s, h,
//   p and p1 from their mean advance, under 1e-7 radian a day, taken to second order (a midnight
//   where a departure exceeds kLargestDeparture is computed in full). The nodal factor f and
//   angle u are evaluated at every midnight, and each term is multiplied by f (cos u + i sin u)
//   before it is added into its species. The species' amplitudes and phases lie within about
//   1e-14 relative of PrepareTideDay's (not bit for bit: the sums are taken in another order).
// - A day is reached from the midnight computed in full at or before it, wherever the walk
//   started: the set-up of a day is bit for bit the same whatever days were asked before (a
//   day's view and a month's list give the same events), and the same with two or four lanes.
// - Simplified method (21 terms): PrepareTideDay, then PrepareFollowingTideDay, bit for bit.
// - The coefficient sums are those of PrepareTideDay, bit for bit, in both methods.
// - `inputs` must outlive the walk.
class TideDayWalk {
public:
    static constexpr int kExactEvery = 8;
    static constexpr double kLargestDeparture = 1e-6; // radians a day

    explicit TideDayWalk(const TideInputs& inputs);

    // The set-up of `calculationJulianDay` (fraction .5, as PrepareTideDay takes it).
    DayCoefficients prepare(double calculationJulianDay);

private:
    // Room for the rows and the padding of each species to a multiple of four places.
    static constexpr std::size_t kRows =
        static_cast<std::size_t>(kConstituentCount) + 3 * kSpeciesCount;

    struct Midnight {
        SpeciesArray amplitude{};
        SpeciesArray phase{};
        double coefficientAmplitude = 0.0;
        double coefficientPhase = 0.0;
    };

    // The midnight that starts `calculationJulianDay`: computed in full when `exact`, else turned
    // from the one held (that of the day before).
    Midnight midnight(double calculationJulianDay, bool exact);
    static bool isExactDay(double calculationJulianDay);

    const TideInputs& m_inputs;
    // The constituents with an amplitude, in table order, each species from a multiple of four
    // places (m_speciesBegin to m_speciesEnd), the places between holding rows that add nothing.
    std::size_t m_padded = 0;
    std::array<double, kRows> m_moon{};
    std::array<double, kRows> m_sun{};
    std::array<double, kRows> m_perigee{};
    std::array<double, kRows> m_solarPerigee{};
    std::array<double, kRows> m_constant{}; // radians: the constant of V, less G
    std::array<double, kRows> m_amplitude{};
    std::array<double, kRows> m_advanceC{}; // the mean daily advance of V, cosine and sine
    std::array<double, kRows> m_advanceS{};
    std::array<std::size_t, kSpeciesCount> m_speciesBegin{};
    std::array<std::size_t, kSpeciesCount> m_speciesEnd{};
    // The nodal corrections in use (factor and angle), and each row's.
    std::size_t m_correctionCount = 0;
    std::array<int, kRows> m_correctionFactor{}; // positions in the nodal values
    std::array<int, kRows> m_correctionAngle{};  // positions in m_angleNodal
    std::array<int, kRows> m_rowCorrection{};
    std::size_t m_angleCount = 0;
    std::array<int, kRows> m_angleNodal{}; // the nodal angles in use, positions in the values
    // The midnight held: its day, its values, s, h, p and p1 there and each row's terms.
    bool m_held = false;
    double m_heldDay = 0.0;
    Midnight m_heldMidnight;
    std::array<double, 4> m_heldLongitudes{};
    std::array<double, kRows> m_cos{};
    std::array<double, kRows> m_sin{};
    DayCoefficients m_previous;
    bool m_havePrevious = false;
};

// A calculation day and a minute of it.
struct DayAndMinute {
    double calculationJulianDay = 0.0; // 0 h in the constituent zone, fraction .5
    double minuteOfDay = 0.0;          // 0 <= minute < 1440 (up to rounding)
};

// The calculation day holding the instant `displayJulianDay` (a Julian day in the display zone)
// and the instant's minute in it: day = Int(t + (constituentZone - displayZone)/24 - 0.5) + 0.5,
// minute = (t + (constituentZone - displayZone)/24 - day) x 1440.
DayAndMinute CalculationDayOfInstant(double displayJulianDay, float constituentZone,
                                     float displayZone);

// The instant of minute `minuteOfDay` of a calculation day, as a Julian day in the display zone:
// day + minute/1440 + (displayZone - constituentZone)/24.
double InstantOfMinute(double calculationJulianDay, double minuteOfDay, float constituentZone,
                       float displayZone);

} // namespace zephrune
