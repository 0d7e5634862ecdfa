#include "engine/extremes.h"

#include "engine/coefficient.h"
#include "engine/numeric.h"
#include "engine/sine_cosine.h"
#include "engine/synthesis.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace zephrune {

namespace {

constexpr double kTwoHours = 1.0 / 12.0; // days
constexpr int kScanSteps = 144;          // readings 0 .. 144 of a day, kScanStepMinutes apart
static_assert(kScanSteps * kScanStepMinutes == 1440.0 && kScanSteps % 2 == 0);
constexpr double kMinutesPerDay = 1440.0;
// The narrowing of a bracket stops once it is this narrow (minutes: 0.006 s) or after this many
// steps (halving alone takes 17 from a 10-minute bracket).
constexpr double kBracketWidthMinutes = 1e-4;
constexpr int kMaxNarrowingSteps = 64;

// Two lanes of doubles handled as one value (one SSE2 register on x86-64); g++ and clang both
// give the arithmetic operators of such a vector lane by lane.
using LanePair = DoublePair;

// The terms of a day's curve are laid out two to a LanePair, unused lanes all 0 (they add exactly
// 0 to the slope); the lanes are independent, so they are evaluated and turned two at a time.
constexpr std::size_t kMaxPairs = 6;
static_assert(2 * kMaxPairs >= static_cast<std::size_t>(kSpeciesCount));

// The varying part of one day's curve: for each species that varies, R(m) cos(phi(m)) with
// R(m) = amplitude + rate m and phi(m) = phase + speed m, m in minutes of the day, exactly as the
// per-minute interpolation; read off the engine's own interpolation at both ends of the day (it
// is linear in the minute), so the search follows exactly the curve that is drawn.
struct DayCurve {
    std::array<LanePair, kMaxPairs> amplitude{}; // mm at minute 0
    std::array<LanePair, kMaxPairs> rate{};      // mm per minute
    std::array<LanePair, kMaxPairs> phase{};     // radians at minute 0
    std::array<LanePair, kMaxPairs> speed{};     // radians per minute
    int size = 0;                                // terms
    int pairs = 0;                               // (size + 1) / 2
    // Bounds over the day of the second and third derivatives of the slope (mm per minute cubed
    // and to the fourth): the sums over the terms of (3 |rate| + max |R| w) w^2 and of
    // (4 |rate| + max |R| w) w^3, w = |speed|.
    double bendBound = 0.0;
    double bendChangeBound = 0.0;
};

DayCurve curveOf(const DayCoefficients& day) {
    DayCurve curve;
    ForEachFilledSpecies(day.method, [&](int k) {
        // InterpolateSpeciesAtMinute at minutes 0 and 1440, with the same operations.
        const double change = day.speciesAmplitudeEnd[k] - day.speciesAmplitudeStart[k];
        const double turn = kTwoPi * k + day.speciesPhaseDrift[k];
        const double startAmplitude = day.speciesAmplitudeStart[k] + 0.0 * change;
        const double startPhase = day.speciesPhaseStart[k] + 0.0 * turn;
        const double endAmplitude = day.speciesAmplitudeStart[k] + 1.0 * change;
        const double endPhase = day.speciesPhaseStart[k] + 1.0 * turn;
        if (startAmplitude == 0.0 && endAmplitude == 0.0) {
            return;
        }
        const auto pair = static_cast<std::size_t>(curve.size / 2);
        const int lane = curve.size % 2;
        const double rate = (endAmplitude - startAmplitude) / 1440.0;
        const double speed = (endPhase - startPhase) / 1440.0;
        curve.amplitude[pair][lane] = startAmplitude;
        curve.rate[pair][lane] = rate;
        curve.phase[pair][lane] = startPhase;
        curve.speed[pair][lane] = speed;
        const double w = std::fabs(speed);
        const double radius = std::max(std::fabs(startAmplitude), std::fabs(endAmplitude));
        curve.bendBound += (3.0 * std::fabs(rate) + radius * w) * w * w;
        curve.bendChangeBound += (4.0 * std::fabs(rate) + radius * w) * w * w * w;
        ++curve.size;
    });
    curve.pairs = (curve.size + 1) / 2;
    return curve;
}

struct Slope {
    double value = 0.0;     // mm per minute
    double curvature = 0.0; // mm per minute squared
    double bend = 0.0;      // mm per minute cubed: the derivative of the curvature
};

// The slope of the curve at a minute and its first two derivatives, from the sine and cosine of
// every term.
Slope slopeAt(const DayCurve& curve, double minute) {
    const auto pairs = static_cast<std::size_t>(curve.pairs);
    std::array<double, 2 * kMaxPairs> angles{};
    for (std::size_t j = 0; j < pairs; ++j) {
        const LanePair phi = curve.phase[j] + curve.speed[j] * minute;
        angles[2 * j] = phi[0];
        angles[2 * j + 1] = phi[1];
    }
    std::array<double, 2 * kMaxPairs> sines;
    std::array<double, 2 * kMaxPairs> cosines;
    SinesAndCosines(angles.data(), 2 * pairs, sines.data(), cosines.data());
    LanePair value{};
    LanePair curvature{};
    LanePair bend{};
    for (std::size_t j = 0; j < pairs; ++j) {
        const LanePair speed = curve.speed[j];
        const LanePair rate = curve.rate[j];
        const LanePair sine = {sines[2 * j], sines[2 * j + 1]};
        const LanePair cosine = {cosines[2 * j], cosines[2 * j + 1]};
        const LanePair r = curve.amplitude[j] + rate * minute;
        value += rate * cosine - r * speed * sine;
        curvature += -2.0 * rate * speed * sine - r * speed * speed * cosine;
        bend += (-3.0 * rate * cosine + r * speed * sine) * speed * speed;
    }
    return {value[0] + value[1], curvature[0] + curvature[1], bend[0] + bend[1]};
}

bool rising(double slope) {
    return slope > 0.0;
}

// Whether the curve rises at each reading i x kScanStepMinutes, i = 0 .. kScanSteps, exactly as
// rising(slopeAt(curve, minute).value) says. The cosine and sine of each species are turned from
// one reading to the next by a fixed rotation instead of being evaluated anew; after 144 turns
// they are within about 1e-13 of the evaluated ones, so a turned slope farther from 0 than
// kTurnedSlopeBound x the largest sum of the magnitudes of its terms has the sign of the
// evaluated one, and a reading nearer to 0 is evaluated by slopeAt itself.
//
// The even readings are turned two steps at a time; an odd reading is computed only where the
// slope might change sign between its two even neighbours. Between two readings a and b = a + 2
// steps the slope departs from the straight line through them by at most bendBound (b - a)^2 / 8
// (bendBound bounding its second derivative), so where both have the same sign and are farther
// from 0 than that (and than the error of their turning), the slope keeps their sign all the way
// and so does the reading between them: it gets their mean, marked as not evaluated.
constexpr double kTurnedSlopeBound = 1e-9;

struct Readings {
    std::array<double, kScanSteps + 1> slope;
    std::array<bool, kScanSteps + 1> evaluated; // false: the mean of its neighbours, same sign
    // The odd readings that were evaluated, ascending: oddCount of them.
    std::array<int, kScanSteps / 2> odd;
    int oddCount = 0;
};

// The terms as the readings turn them, in plain arrays (one value a term, unused terms all 0:
// they add exactly 0), loaded two or four lanes at a time by the kernel below.
constexpr std::size_t kMaxTerms = 2 * kMaxPairs;

struct TurnedTerms {
    std::array<double, kMaxTerms> c{}; // cosine and sine at reading 0
    std::array<double, kMaxTerms> s{};
    std::array<double, kMaxTerms> stepC{}; // the rotation by one reading
    std::array<double, kMaxTerms> stepS{};
    std::array<double, kMaxTerms> doubleStepC{}; // by two
    std::array<double, kMaxTerms> doubleStepS{};
    std::array<double, kMaxTerms> rate{};        // mm per minute
    std::array<double, kMaxTerms> radiusSpeed{}; // (amplitude + rate x minute) x speed
    std::array<double, kMaxTerms> radiusSpeedStep{};
};

// The readings of the first Groups x lanes of Lanes terms (the others all 0). The count is fixed
// at compile time so that the turning loop is unrolled and its values stay in registers. Always
// inlined, so that each caller compiles it for its own lane width.
template <typename Lanes, std::size_t Groups>
[[gnu::always_inline]] inline void turnReadingsIn(const DayCurve& curve, const TurnedTerms& terms,
                                                  double bound, double gap, Readings& result) {
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(double);
    static_assert(Groups * kLanes <= kMaxTerms);
    Lanes c[Groups];
    Lanes s[Groups];
    Lanes stepC[Groups];
    Lanes stepS[Groups];
    Lanes doubleStepC[Groups];
    Lanes doubleStepS[Groups];
    Lanes rate[Groups];
    Lanes radiusSpeed[Groups];
    Lanes radiusSpeedStep[Groups];
    // Copied in, not returned: a function compiled without AVX never returns four lanes.
    const auto load = [](Lanes(&lanes)[Groups], const std::array<double, kMaxTerms>& values) {
        std::memcpy(lanes, values.data(), sizeof lanes);
    };
    load(c, terms.c);
    load(s, terms.s);
    load(stepC, terms.stepC);
    load(stepS, terms.stepS);
    load(doubleStepC, terms.doubleStepC);
    load(doubleStepS, terms.doubleStepS);
    load(rate, terms.rate);
    load(radiusSpeed, terms.radiusSpeed);
    load(radiusSpeedStep, terms.radiusSpeedStep);
    // The lanes added in pairs: (0 + 2) + (1 + 3) with four, 0 + 1 with two.
    const auto laneSum = [](const Lanes& lanes) {
        if constexpr (kLanes == 4) {
            const DoublePair low = __builtin_shufflevector(lanes, lanes, 0, 1);
            const DoublePair high = __builtin_shufflevector(lanes, lanes, 2, 3);
            const DoublePair pair = low + high;
            return pair[0] + pair[1];
        } else {
            static_assert(kLanes == 2);
            return lanes[0] + lanes[1];
        }
    };
    // The slope at the even reading the terms stand at, then the terms turned to the next one.
    const auto evenReading = [&] {
        Lanes sum = rate[0] * c[0] - radiusSpeed[0] * s[0];
#pragma GCC unroll 6
        for (std::size_t j = 1; j < Groups; ++j) {
            sum += rate[j] * c[j] - radiusSpeed[j] * s[j];
        }
        return laneSum(sum);
    };
    const auto turn = [&] {
#pragma GCC unroll 6
        for (std::size_t j = 0; j < Groups; ++j) {
            const Lanes turnedC = c[j] * doubleStepC[j] - s[j] * doubleStepS[j];
            s[j] = s[j] * doubleStepC[j] + c[j] * doubleStepS[j];
            c[j] = turnedC;
            radiusSpeed[j] += radiusSpeedStep[j] + radiusSpeedStep[j];
        }
    };
    // A reading farther from 0 than the gap is farther than the bound too (gap > bound): only the
    // readings of a pair that fails the gap are looked at for being near 0.
    // A reading passes with the previous one where value x sign(previous) > the previous one's
    // threshold: the gap where the previous one lies beyond it, else infinity (no reading passes).
    const auto thresholdOf = [gap](double reading) {
        return std::fabs(reading) > gap ? gap : std::numeric_limits<double>::infinity();
    };
    double previous = evenReading();
    double previousSign = std::copysign(1.0, previous);
    double previousThreshold = thresholdOf(previous);
    bool nearZero = !(std::fabs(previous) > bound); // a reading to evaluate
    result.slope[0] = previous;
    result.evaluated[0] = true;
    turn();
    for (std::size_t i = 2; i <= static_cast<std::size_t>(kScanSteps); i += 2) {
        const double value = evenReading();
        result.slope[i] = value;
        result.evaluated[i] = true;
        if (value * previousSign > previousThreshold) {
            result.slope[i - 1] = 0.5 * (previous + value);
            result.evaluated[i - 1] = false;
        } else {
            // The odd reading, one turn back from this one.
            Lanes between{};
#pragma GCC unroll 6
            for (std::size_t j = 0; j < Groups; ++j) {
                const Lanes backC = c[j] * stepC[j] + s[j] * stepS[j];
                const Lanes backS = s[j] * stepC[j] - c[j] * stepS[j];
                between += rate[j] * backC - (radiusSpeed[j] - radiusSpeedStep[j]) * backS;
            }
            const double odd = laneSum(between);
            result.slope[i - 1] = odd;
            result.evaluated[i - 1] = true;
            result.odd[static_cast<std::size_t>(result.oddCount++)] = static_cast<int>(i - 1);
            nearZero = nearZero || !(std::fabs(odd) > bound) || !(std::fabs(value) > bound);
        }
        previous = value;
        previousSign = std::copysign(1.0, value);
        previousThreshold = thresholdOf(value);
        turn();
    }
    for (std::size_t i = 0; nearZero && i <= static_cast<std::size_t>(kScanSteps); ++i) {
        if (result.evaluated[i] && !(std::fabs(result.slope[i]) > bound)) {
            result.slope[i] = slopeAt(curve, static_cast<double>(i) * kScanStepMinutes).value;
        }
    }
}

template <std::size_t Pairs>
void turnReadingsTwoLanes(const DayCurve& curve, const TurnedTerms& terms, double bound, double gap,
                          Readings& result) {
    turnReadingsIn<LanePair, Pairs>(curve, terms, bound, gap, result);
}

#if ZEPHRUNE_FOUR_DOUBLE_LANES
// Compiled for AVX2 (no fused multiply-add); the same values as the two-lane code up to the order
// in which the terms' slopes are added, which only the signs of readings far from 0 read.
template <std::size_t Quads>
[[gnu::target("avx2")]] void turnReadingsFourLanes(const DayCurve& curve, const TurnedTerms& terms,
                                                   double bound, double gap, Readings& result) {
    turnReadingsIn<DoubleQuad, Quads>(curve, terms, bound, gap, result);
}
#endif

Readings readSlopes(const DayCurve& curve) {
    TurnedTerms terms;
    double scale = 0.0;
    // The cosines and sines of every term's phase at minute 0 and of its turn by one reading, in
    // one batch (each that of SineCosineOf).
    const auto pairs = static_cast<std::size_t>(curve.pairs);
    std::array<double, 4 * kMaxPairs> angles;
    for (std::size_t j = 0; j < pairs; ++j) {
        const LanePair turn = curve.speed[j] * kScanStepMinutes;
        angles[2 * j] = curve.phase[j][0];
        angles[2 * j + 1] = curve.phase[j][1];
        angles[2 * (pairs + j)] = turn[0];
        angles[2 * (pairs + j) + 1] = turn[1];
    }
    std::array<double, 4 * kMaxPairs> sines;
    std::array<double, 4 * kMaxPairs> cosines;
    SinesAndCosines(angles.data(), 4 * pairs, sines.data(), cosines.data());
    for (std::size_t j = 0; j < pairs; ++j) {
        const LanePair speed = curve.speed[j];
        const LanePair rate = curve.rate[j];
        const LanePair amplitude = curve.amplitude[j];
        const SineCosinePair start = {{sines[2 * j], sines[2 * j + 1]},
                                      {cosines[2 * j], cosines[2 * j + 1]}};
        const std::size_t t = 2 * (pairs + j);
        const SineCosinePair step = {{sines[t], sines[t + 1]}, {cosines[t], cosines[t + 1]}};
        // The rotation by two readings, doubled from that by one (within a few units in the last
        // place).
        const SineCosinePair doubleStep = {2.0 * step.sine * step.cosine,
                                           step.cosine * step.cosine - step.sine * step.sine};
        for (int lane = 0; lane < 2; ++lane) {
            const std::size_t k = 2 * j + static_cast<std::size_t>(lane);
            terms.c[k] = start.cosine[lane];
            terms.s[k] = start.sine[lane];
            terms.stepC[k] = step.cosine[lane];
            terms.stepS[k] = step.sine[lane];
            terms.doubleStepC[k] = doubleStep.cosine[lane];
            terms.doubleStepS[k] = doubleStep.sine[lane];
            terms.rate[k] = rate[lane];
            terms.radiusSpeed[k] = amplitude[lane] * speed[lane];
            terms.radiusSpeedStep[k] = rate[lane] * kScanStepMinutes * speed[lane];
            scale += std::fabs(rate[lane]) +
                     std::max(std::fabs(amplitude[lane]),
                              std::fabs(amplitude[lane] + rate[lane] * kMinutesPerDay)) *
                         std::fabs(speed[lane]);
        }
    }
    const double bound = kTurnedSlopeBound * scale;
    const double width = 2.0 * kScanStepMinutes;
    const double gap = curve.bendBound * width * width / 8.0 + 2.0 * bound;
    Readings readings;
    // The simplified method has at most 4 terms (species 0, 1, 2 and 4), the extended one at most
    // 8 (species 5, 7 and 9 are always 0).
#if ZEPHRUNE_FOUR_DOUBLE_LANES
    if (FourDoubleLanesAvailable()) {
        if (curve.size <= 4) {
            turnReadingsFourLanes<1>(curve, terms, bound, gap, readings);
        } else if (curve.size <= 8) {
            turnReadingsFourLanes<2>(curve, terms, bound, gap, readings);
        } else {
            turnReadingsFourLanes<kMaxTerms / 4>(curve, terms, bound, gap, readings);
        }
        return readings;
    }
#endif
    if (curve.size <= 4) {
        turnReadingsTwoLanes<2>(curve, terms, bound, gap, readings);
    } else if (curve.size <= 8) {
        turnReadingsTwoLanes<4>(curve, terms, bound, gap, readings);
    } else {
        turnReadingsTwoLanes<kMaxPairs>(curve, terms, bound, gap, readings);
    }
    return readings;
}

// A start of the narrowing inside the bracket between readings `last` - 1 and `last` (slopes of
// opposite signs, both evaluated), as a minute: the cubic through four evaluated readings (the two
// ends and the nearest evaluated reading on each side, or the next two on one side at an end of
// the day) is taken at the secant of the bracket, and one step on its second-order Taylor
// polynomial there gives the start, within about a hundredth of a minute of the zero of the
// slope.
double cubicStart(const Readings& readings, int last) {
    const auto evaluated = [&](int i) {
        return i >= 0 && i <= kScanSteps && readings.evaluated[static_cast<std::size_t>(i)];
    };
    const auto nextBelow = [&](int i) {
        while (i >= 0 && !evaluated(i)) {
            --i;
        }
        return i;
    };
    const auto nextAbove = [&](int i) {
        while (i <= kScanSteps && !evaluated(i)) {
            ++i;
        }
        return i;
    };
    // Nodes in ascending order, in readings.
    std::array<int, 4> node{};
    const int below = nextBelow(last - 2);
    const int above = nextAbove(last + 1);
    if (below < 0) {
        node = {last - 1, last, above, nextAbove(above + 1)};
    } else if (above > kScanSteps) {
        node = {nextBelow(below - 1), below, last - 1, last};
    } else {
        node = {below, last - 1, last, above};
    }
    // 1 / n for the spacings of the nodes (at most a few readings apart).
    constexpr std::array<double, 16> kReciprocal = {
        0.0,     1.0,     1.0 / 2,  1.0 / 3,  1.0 / 4,  1.0 / 5,  1.0 / 6,  1.0 / 7,
        1.0 / 8, 1.0 / 9, 1.0 / 10, 1.0 / 11, 1.0 / 12, 1.0 / 13, 1.0 / 14, 1.0 / 15};
    const double atLow = readings.slope[static_cast<std::size_t>(last - 1)];
    const double atHigh = readings.slope[static_cast<std::size_t>(last)];
    const double secant = (last - 1) + atLow / (atLow - atHigh);
    if (node[3] - node[0] >= static_cast<int>(kReciprocal.size()) || node[0] < 0 ||
        node[3] > kScanSteps) {
        return secant * kScanStepMinutes;
    }
    // Newton's divided differences, then p, p' and p'' at the secant by Horner's scheme.
    std::array<double, 4> a{};
    for (std::size_t k = 0; k < 4; ++k) {
        a[k] = readings.slope[static_cast<std::size_t>(node[k])];
    }
    for (std::size_t order = 1; order < 4; ++order) {
        for (std::size_t k = 3; k >= order; --k) {
            a[k] = (a[k] - a[k - 1]) *
                   kReciprocal[static_cast<std::size_t>(node[k] - node[k - order])];
        }
    }
    double p = a[3];
    double first = 0.0;
    double second = 0.0;
    for (std::size_t k = 3; k-- > 0;) {
        const double from = secant - node[k];
        second = second * from + 2.0 * first;
        first = first * from + p;
        p = p * from + a[k];
    }
    double step = first != 0.0 ? -p / first : 0.0;
    const double discriminant = first * first - 2.0 * p * second;
    if (first != 0.0 && discriminant >= 0.0) {
        step = -2.0 * p / (first + std::copysign(std::sqrt(discriminant), first));
    }
    const double start = secant + step;
    return (start > last - 1 && start < last ? start : secant) * kScanStepMinutes;
}

// The narrowing ends once the next point is known to lie within this of the zero of the slope
// (minutes: 0.6 microsecond).
constexpr double kRootToleranceMinutes = 1e-8;

// The minute in [low, high] where the slope changes sign, rising(low) being `risingAtLow`.
// Steps from `start` (inside the bracket) on the second-order Taylor polynomial of the slope,
// each kept inside the bracket (else halving), until a step or the bracket is narrower than
// kBracketWidthMinutes, or the point stepped to is known to lie within kRootToleranceMinutes of
// the zero: after a step d the slope there is at most bendChangeBound |d|^3 / 6, and its
// derivative on the way to the zero at least |curvature + bend d| - bendChangeBound d^2 / 2 -
// bendBound kRootToleranceMinutes.
double narrow(const DayCurve& curve, double low, double high, bool risingAtLow, double start) {
    double x = start > low && start < high ? start : 0.5 * (low + high);
    for (int step = 0; step < kMaxNarrowingSteps; ++step) {
        const Slope s = slopeAt(curve, x);
        if (rising(s.value) == risingAtLow) {
            low = x;
        } else {
            high = x;
        }
        // The root of value + curvature d + bend d^2 / 2 nearer to 0 (the Newton step where the
        // quadratic has none).
        double d = s.curvature != 0.0 ? -s.value / s.curvature : 2.0 * (high - low);
        const double discriminant = s.curvature * s.curvature - 2.0 * s.value * s.bend;
        if (s.curvature != 0.0 && discriminant >= 0.0) {
            d = -2.0 * s.value /
                (s.curvature + std::copysign(std::sqrt(discriminant), s.curvature));
        }
        double next = x + d;
        bool stepped = true;
        if (!(next > low && next < high)) {
            next = 0.5 * (low + high);
            stepped = false;
        }
        const double size = std::fabs(next - x);
        const double margin = std::fabs(s.curvature + s.bend * (next - x)) -
                              0.5 * curve.bendChangeBound * size * size -
                              curve.bendBound * kRootToleranceMinutes;
        const bool known =
            stepped && margin > 0.0 &&
            curve.bendChangeBound * size * size * size < 6.0 * kRootToleranceMinutes * margin;
        const bool settled =
            known || size < kBracketWidthMinutes || high - low < kBracketWidthMinutes;
        x = next;
        if (settled) {
            break;
        }
    }
    return x;
}

long roundMinute(double minute) {
    return static_cast<long>(roundHalfEven(minute));
}

std::int16_t storedCoefficient(double value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
}

// The wiggle rule (engine/extremes.h) over the events of `events`, in time order, kinds
// alternating: `events` gives count(), time(i) and height(i) (display unit) and removes events i
// and i + 1 with erasePair(i). The one rule of RemoveWiggles and of the day frames of a search.
template <typename Events> void removeWigglesOf(Events& events, float heightUnitFactor) {
    const auto rangeOf = [&](int first) {
        return std::fabs(events.height(first + 1) - events.height(first)) * 1000.0 *
               heightUnitFactor;
    };
    int i = 0;
    // Each pass either moves on by one event or removes two, so the loop ends.
    while (i + 1 < events.count()) {
        if (events.time(i + 1) - events.time(i) >= kTwoHours) {
            ++i;
            continue;
        }
        int pair = i;
        for (const int candidate : {i - 1, i + 1}) {
            if (candidate >= 0 && candidate + 1 < events.count() &&
                rangeOf(candidate) < rangeOf(pair)) {
                pair = candidate;
            }
        }
        if (!(rangeOf(pair) < kWiggleRangeMillimetres)) {
            ++i;
            continue;
        }
        events.erasePair(pair);
        i = std::max(0, pair - 1);
    }
}

// A list seen through the wiggle rule.
struct ListEvents {
    TideEventList& list;
    int count() const { return list.count(); }
    double time(int i) const { return list[i].time; }
    double height(int i) const { return list[i].height; }
    void erasePair(int i) { list.erase(i, 2); }
};

// The days on each side of a calculation day whose events decide its wiggles: the frame of day d
// is days d - kWiggleFrameDays to d + kWiggleFrameDays.
constexpr int kWiggleFrameDays = 2;

// The most extremes one calculation day gives: one at its minute 0 and one between each two of
// its readings.
constexpr int kMaxExtremesPerDay = kScanSteps + 1;

// An extreme found by a search, pending the wiggle rule: what its event will list. Without default
// values, so that a ring of them costs nothing to set up (a slot is written before it is read).
struct PendingEvent {
    double time;   // Julian day, display zone
    double height; // display unit
    std::int16_t coefficient;
    bool isHigh;

    TideEvent listed() const {
        TideEvent event;
        event.isHigh = isHigh;
        event.time = time;
        event.height = height;
        event.coefficient = coefficient;
        event.correctedTime = time;
        event.correctedHeight = static_cast<float>(height);
        return event;
    }
};

// The extremes a search has found on its last days, before the wiggle rule: a ring addressed by
// each extreme's running number in the search (0, 1, 2, ...), with the running number of the
// first extreme of each of those days. It holds the extremes of the last kDays calculation days,
// all that the decision of a day reads (its frame and the previous day's), so the memory of a
// search does not grow with its span.
class RecentExtremes {
public:
    static constexpr long kDays = 2 * kWiggleFrameDays + 2;

    // Starts calculation day `day` of the search (0, 1, 2, ... in turn): its extremes are those
    // appended from now until the next day starts.
    void startDay(long day) { m_dayStart[static_cast<std::size_t>(day % kDayStarts)] = m_count; }
    // Appends the next extreme of the day being filled, in time order.
    void append(const PendingEvent& event) {
        if (m_count > 0 && event.time - (*this)[m_count - 1].time < kTwoHours) {
            m_lastCloseEnd = m_count;
        }
        m_events[slot(m_count)] = event;
        ++m_count;
    }
    long count() const { return m_count; }
    const PendingEvent& operator[](long n) const {
        assert(n >= 0 && n < m_count && m_count - n <= kSlots);
        return m_events[slot(n)];
    }
    // The running number of the first extreme of `day` or of a later day, for the days from
    // kDays - 1 before the day being filled to the one after it (count() until that one starts).
    long firstOfDay(long day) const {
        return m_dayStart[static_cast<std::size_t>(day % kDayStarts)];
    }
    // Whether two neighbouring extremes from running number `from` on lie less than two hours
    // apart.
    bool closePairFrom(long from) const { return m_lastCloseEnd > from; }

private:
    static constexpr long kSlots = 1024;
    static_assert(kDays * kMaxExtremesPerDay <= kSlots);
    static constexpr long kDayStarts = 8;
    static_assert(kDays + 1 <= kDayStarts);
    static std::size_t slot(long n) { return static_cast<std::size_t>(n % kSlots); }

    std::array<PendingEvent, kSlots> m_events;
    std::array<long, kDayStarts> m_dayStart{};
    long m_count = 0;
    long m_lastCloseEnd = 0; // the later of the last two neighbours less than two hours apart
};

// The events of one day frame that the wiggle rule keeps: running numbers of the searched
// extremes, in time order.
struct FrameEvents {
    const RecentExtremes* searched = nullptr;
    std::array<long, (2 * kWiggleFrameDays + 1) * kMaxExtremesPerDay> index; // up to size
    int size = 0;
    int count() const { return size; }
    double time(int i) const { return (*searched)[index[static_cast<std::size_t>(i)]].time; }
    double height(int i) const { return (*searched)[index[static_cast<std::size_t>(i)]].height; }
    void erasePair(int i) {
        const auto at = static_cast<std::size_t>(i);
        std::copy(index.begin() + at + 2, index.begin() + size, index.begin() + at);
        size -= 2;
    }
};

// The wiggle rule of a search decided day by day, so that the events of a day do not depend on
// the days searched.
//
// The rule runs on each day d's frame (its extremes and those of kWiggleFrameDays days on each
// side) and gives the events of day d; at the midnight starting day d the frames of days d - 1
// and d take turns at the first event of day d that both keep (day d's own frame from there on,
// so the kinds keep alternating), at the midnight itself where they keep none in common. The
// frames read day d - kWiggleFrameDays - 1 at the earliest, so a search runs from one more day
// before it (the first day of a search lacks the check across its starting midnight). Where no
// two neighbouring extremes of both frames lie less than two hours apart, both keep all their
// extremes, and day d keeps all of its own.
class DayWiggles {
public:
    DayWiggles(const RecentExtremes& found, float heightUnitFactor)
        : m_found(found), m_heightUnitFactor(heightUnitFactor) {}

    // Appends to `list` the events of calculation day `day`, once the extremes of days up to
    // day + kWiggleFrameDays are found; the days are decided in turn. False, with the events
    // that fit appended, when the list is full.
    bool keepDay(long day, TideEventList& list) {
        const long dayFrom = m_found.firstOfDay(day);
        const long dayTo = m_found.firstOfDay(day + 1);
        const auto keep = [&](long n) { return list.insert(list.count(), m_found[n].listed()); };
        if (!m_found.closePairFrom(m_found.firstOfDay(day - kWiggleFrameDays - 1))) {
            m_beforeReady = false;
            for (long n = dayFrom; n < dayTo; ++n) {
                if (!keep(n)) {
                    return false;
                }
            }
            return true;
        }
        if (!m_beforeReady) {
            frameOf(day - 1, *m_before);
        }
        frameOf(day, *m_current);
        // The first event of the day that both frames keep.
        long turn = dayFrom;
        for (int a = 0, b = 0; a < m_before->size && b < m_current->size;) {
            const long x = m_before->index[static_cast<std::size_t>(a)];
            const long y = m_current->index[static_cast<std::size_t>(b)];
            if (x < y) {
                ++a;
            } else if (y < x) {
                ++b;
            } else if (x < dayFrom) {
                ++a;
                ++b;
            } else {
                turn = x < dayTo ? x : dayFrom;
                break;
            }
        }
        for (const FrameEvents* frame : {m_before, m_current}) {
            const long from = frame == m_before ? dayFrom : turn;
            const long to = frame == m_before ? turn : dayTo;
            for (int i = 0; i < frame->size; ++i) {
                const long n = frame->index[static_cast<std::size_t>(i)];
                if (n >= from && n < to && !keep(n)) {
                    return false;
                }
            }
        }
        std::swap(m_before, m_current);
        m_beforeReady = true;
        return true;
    }

private:
    void frameOf(long day, FrameEvents& frame) const {
        const long from = m_found.firstOfDay(day - kWiggleFrameDays);
        const long to = m_found.firstOfDay(day + kWiggleFrameDays + 1);
        frame.searched = &m_found;
        frame.size = static_cast<int>(to - from);
        for (long n = from; n < to; ++n) {
            frame.index[static_cast<std::size_t>(n - from)] = n;
        }
        removeWigglesOf(frame, m_heightUnitFactor);
    }

    const RecentExtremes& m_found;
    float m_heightUnitFactor;
    std::array<FrameEvents, 2> m_frames;
    FrameEvents* m_before = &m_frames[0]; // the frame of the day before the next one decided
    FrameEvents* m_current = &m_frames[1];
    bool m_beforeReady = false; // whether *m_before holds it
};

// An extreme as found, before its entry into the list.
struct Found {
    double minute;
    bool isHigh;
};

Outcome<TideEventList> search(const ExtremesInputs& inputs, SearchDays days) {
    // The list made in place, empty, and returned as it is (every return names `result`).
    Outcome<TideEventList> result(std::in_place);
    TideEventList& list = result.value();
    const TideInputs& tide = inputs.tide;
    const double zoneShift = static_cast<double>(inputs.displayZone - tide.constituentZone) / 24.0;

    if (!tide.hasHarmonicData) {
        const float z0 = tide.method == PredictionMethod::Extended ? tide.constituents.z0
                                                                   : tide.tenTable.meanLevel;
        TideEvent event;
        event.isHigh = true;
        event.time = (days.first + days.last) / 2.0 + zoneShift;
        event.height = HeightInDisplayUnit(10.0f * z0, inputs.heightUnitFactor);
        event.coefficient = kNoCoefficient;
        event.correctedTime = event.time;
        event.correctedHeight = static_cast<float>(event.height);
        list.insert(0, event);
        return result;
    }

    const bool withCoefficients = CoefficientApplies(tide.tenTable);
    // The days asked for and, for their wiggles, the frames of their first and last days.
    const long dayCount =
        static_cast<long>(std::floor(days.last - days.first + 1e-9)) + 1 + 2 * kWiggleFrameDays + 2;
    const double firstDay = days.first - (kWiggleFrameDays + 2);
    // The first day listed: the day before it is the first whose frame reads no day before the
    // search's first.
    constexpr long kFirstListed = kWiggleFrameDays + 2;
    RecentExtremes recent;
    DayWiggles wiggles(recent, inputs.heightUnitFactor);
    bool havePrevious = false;
    bool risingAtPreviousEnd = false;
    // Each day set up from the previous midnight (see TideDayWalk): within about 1e-14 of
    // PrepareTideDay's, and the same whatever day the search starts on.
    TideDayWalk walk(tide);

    for (long dayIndex = 0; dayIndex < dayCount; ++dayIndex) {
        const double day = firstDay + static_cast<double>(dayIndex);
        const DayCoefficients prepared = walk.prepare(day);
        const DayCurve curve = curveOf(prepared);
        const Readings readings = readSlopes(curve);

        std::array<Found, kScanSteps + 1> found; // filled up to foundCount
        int foundCount = 0;
        bool before = rising(readings.slope[0]);
        if (havePrevious && before != risingAtPreviousEnd) {
            found[static_cast<std::size_t>(foundCount++)] = {0.0, risingAtPreviousEnd};
        }
        // A reading that was not evaluated has the sign of both its neighbours: the slope keeps
        // its sign from one to the other, so only the pairs around evaluated odd readings are
        // looked at.
        for (int n = 0; n < readings.oddCount; ++n) {
            const int i = readings.odd[static_cast<std::size_t>(n)] + 1;
            for (const int j : {i - 1, i}) {
                const double minute = j * kScanStepMinutes;
                const bool now = rising(readings.slope[static_cast<std::size_t>(j)]);
                if (now != before) {
                    found[static_cast<std::size_t>(foundCount++)] = {
                        narrow(curve, minute - kScanStepMinutes, minute, before,
                               cubicStart(readings, j)),
                        before};
                }
                before = now;
            }
        }
        before = rising(readings.slope[static_cast<std::size_t>(kScanSteps)]);
        havePrevious = true;
        risingAtPreviousEnd = before;

        for (int f = 0; f < foundCount; ++f) {
            const Found& extreme = found[static_cast<std::size_t>(f)];
            PendingEvent event;
            event.isHigh = extreme.isHigh;
            event.time = extreme.minute / 1440.0 + day + zoneShift;
            event.height = HeightInDisplayUnit(TideHeightAtMinute(prepared, extreme.minute),
                                               inputs.heightUnitFactor);
            event.coefficient = kNoCoefficient;
            if (withCoefficients && event.isHigh) {
                const float value =
                    ComputeTideCoefficient(
                        prepared, static_cast<double>(roundMinute(extreme.minute)), tide.tenTable)
                        .value;
                // A negative value is no tide coefficient (a high water below the mean level of
                // the semidiurnal sum).
                if (value >= 0.0f) {
                    event.coefficient = storedCoefficient(value);
                }
            }
            recent.append(event);
        }
        recent.startDay(dayIndex + 1);
        // Each day is decided once the last day of its frame is found; the days of the last
        // frame after the listed ones are only read.
        const long decided = dayIndex - kWiggleFrameDays;
        if (decided >= kFirstListed && !wiggles.keepDay(decided, list)) {
            result = Outcome<TideEventList>::failure(ErrorCode::ListFull);
            return result;
        }
    }

    if (withCoefficients) {
        for (int i = 0; i < list.count(); ++i) {
            if (list[i].isHigh) {
                continue;
            }
            const bool hasNextHigh = i + 1 < list.count();
            const std::int16_t before = i >= 1 ? list[i - 1].coefficient : kNoCoefficient;
            list[i].coefficient =
                hasNextHigh ? LowWaterCoefficient(before, list[i + 1].coefficient) : kNoCoefficient;
        }
    }
    return result;
}

} // namespace

void RemoveWiggles(TideEventList& list, float heightUnitFactor) {
    ListEvents events{list};
    removeWigglesOf(events, heightUnitFactor);
}

std::int16_t LowWaterCoefficient(std::int16_t highBefore, std::int16_t highAfter) {
    if (highBefore == kNoCoefficient) {
        return highAfter;
    }
    if (highAfter == kNoCoefficient) {
        return highBefore;
    }
    return storedCoefficient(roundHalfEven((highBefore + highAfter) / 2.0));
}

SearchDays SearchDaysForPeriod(double firstDisplayDay, double lastDisplayDay, float constituentZone,
                               float displayZone) {
    const double shift = static_cast<double>(constituentZone - displayZone) / 24.0;
    return SearchDays{std::floor(firstDisplayDay + shift + 0.5) - 1.5,
                      std::floor(lastDisplayDay + shift + 0.5) + 1.5};
}

Outcome<TideEventList> FindHighLowWaters(const ExtremesInputs& inputs, SearchDays days) {
    return search(inputs, days);
}

Outcome<TideEventList> FindDailyHighLowWaters(const ExtremesInputs& inputs, SearchDays days) {
    return search(inputs, days);
}

} // namespace zephrune
