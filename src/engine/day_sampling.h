#pragma once

#include "engine/extremes.h"
#include "engine/outcome.h"
#include "engine/port_types.h"
#include "engine/synthesis.h"
#include "engine/tide_day.h"
#include "engine/tide_event_list.h"

#include <array>
#include <cstdint>

// The water height of the active port once a minute over a "sample day": the 1,441 minutes
// n = 0 .. 1440 that follow a start instant S, shared by the daily graph, the height table, the
// sill calculator and the anchoring calculator.
//
// Contract:
// - S and every instant are Julian days whose clock reading is the time of the display zone.
//   Engine days (the days PrepareTideDay prepares) are midnights of the constituent zone; a
//   display instant t is the engine instant t + (constituentZone - displayZone)/24.
// - Samples are in the display unit: millimetres / 1000 / heightUnitFactor, single precision.
// - Three ways of filling a sample day:
//   A (synthesis): the harmonic sum of the port's constants. The engine days from the one holding
//     S onwards are prepared in turn (at most three); minute m of engine day E lands on sample
//     n = round_half_even((t - S) x 1440), t = E + m/1440 + (displayZone - constituentZone)/24.
//     Minutes before S are skipped without synthesis, the first minute past S + 1 day ends the
//     work, and the minute shared by two engine days takes the later day's value.
//   B (subordinate port): a half cosine between consecutive corrected extremes T(i), H(i):
//     H(i) + (H(i+1) - H(i)) x (1 - cos(pi f / L)) / 2, f = S + n/1440 - T(i), L = T(i+1) - T(i),
//     so H(i) at the extreme, their mean halfway, H(i+1) at the next one; the minute shared by two
//     segments takes the later segment's value.
//   C (no harmonic constants): the flat level 10 x Z0 and, for the second curve, that level
//     corrected as a high water of coefficient 70: (level + offset/u) x ratio + V70/u, where V70
//     is the French high-water height correction interpolated at coefficient 70 and u the unit
//     factor. A main port's corrected level equals its level.
// - Nothing is kept between calls (except in a PreparedDayCache the caller owns); nothing
//   allocates.
namespace zephrune {

constexpr int kSamplesPerDay = 1441; // minutes 0 .. 1440 of a sample day

// What a sample day reads of the active port.
struct DaySamplingInputs {
    // Method, constituent zone, tables and hasHarmonicData. For a subordinate port: the constants
    // and constituent zone of its reference port.
    TideInputs tide;
    float displayZone = 0.0f;      // hours east of Greenwich: zone of S and of every instant
    float heightUnitFactor = 1.0f; // 1 metres, 0.3048 feet, 1.8288 fathoms
    PortRecordKind kind = PortRecordKind::Main;
    // Only the high-water height offset and ratio (foreign) and the high-water height corrections
    // at 95 and 45 (French) are read, by branch C. A main port has neutral sets.
    ForeignCorrectionSet foreign;
    FrenchCorrectionSet french;
};

// The search of high and low waters for the same port, display zone and unit as a sampling.
ExtremesInputs searchInputsOf(const DaySamplingInputs& inputs);

// The branch that filled a sample array.
enum class SamplingBranch : std::uint8_t {
    None,          // the array was not filled by this run
    Synthesis,     // A
    Interpolation, // B
    Constant,      // C
};

// One array of 1,441 samples.
struct SampleDay {
    SamplingBranch branch = SamplingBranch::None;
    std::array<float, kSamplesPerDay> heights{}; // display unit
    // The instant of each sample, display-zone Julian day: t of the engine minute that gave it
    // (A), S + n/1440 (B and C). The sill and anchoring detectors receive the samples in the
    // order n = 0 .. 1440 with these instants; branch C hands nothing on.
    std::array<double, kSamplesPerDay> instants{};
    // Branch A only: the engine days prepared, in order (1 to 3 of them), and for each sample
    // the index in `preparedDays` of the engine day whose minute gave it.
    std::array<double, 3> preparedDays{};
    int preparedCount = 0;
    std::array<std::uint8_t, kSamplesPerDay> sourceDay{};
};

// The engine days prepared by the last sample days of a run, so that consecutive sample days
// (a period of several days) prepare each engine day once. Valid for one set of inputs: a run
// with other inputs takes a new cache. Holds four days; the oldest gives way.
class PreparedDayCache {
public:
    // The minute heights (millimetres) of an engine day, MinuteHeightsOfDay of its preparation.
    const DayMinuteHeights& minuteHeights(const TideInputs& tide, double engineDay);

private:
    static constexpr int kSize = 4;
    std::array<DayMinuteHeights, kSize> m_days{};
    std::array<double, kSize> m_keys{};
    int m_count = 0;
    int m_next = 0;
};

// Branch A from start instant `start`. A zone beyond +-14 h (engine/port_types.h) or a start
// that is not a number fills nothing (branch None): such inputs are refused where they are read.
// With a cache, engine days prepared by an earlier call are taken from it; the samples are the
// same either way.
SampleDay SynthesiseSampleDay(const DaySamplingInputs& inputs, double start,
                              PreparedDayCache* cache = nullptr);

// Branch B from `start`, on the corrected times (display zone) and corrected heights (display
// unit) of `extremes`, which are in time order. The list must hold an extreme before S and one at
// or after S + 1 day (the searches of the calculators and of the daily graph run from a day
// before to two days after, which always provides them). Failures, reported rather than drawn:
// - BadValue with detail "extremes do not cover the day": no extreme before S, or none at or
//   after S + 1 day (a port whose tide has no high and low waters in those days);
// - BadValue with detail "two extremes at one instant": a segment of zero length (corrections
//   that bring a high and a low water to the same instant), which has no defined curve.
Outcome<SampleDay> InterpolateSampleDay(const TideEventList& extremes, double start);

// Branch C: the flat level (first) and the corrected level (second).
struct ConstantSampleDays {
    SampleDay level;
    SampleDay corrected;
};
ConstantSampleDays ConstantSampleDay(const DaySamplingInputs& inputs, double start);

// Which window samples: the daily graph draws the reference port's curve under a subordinate
// port's, the calculators compute only the curve of the port itself.
enum class SamplingUse { DailyGraph, Calculator };

// The two sample arrays of one window and one sample day.
struct SampleDayPair {
    SampleDay first;  // A, or C's level; branch None when not filled
    SampleDay second; // B, or C's corrected level; branch None when not filled
};

// The choice of branches:
// - no harmonic data: C fills both arrays, whatever the port;
// - daily graph: A fills the first array for every port, then B the second for a subordinate
//   port;
// - calculators: A fills the first array for a main port, B the second for a subordinate port.
// `correctedExtremes` is read only when B runs; its failures are B's.
Outcome<SampleDayPair> ComputeSampleDay(const DaySamplingInputs& inputs,
                                        const TideEventList& correctedExtremes, double start,
                                        SamplingUse use, PreparedDayCache* cache = nullptr);

// The four windows' sample days, by their operation names. Each takes the start instant S of its
// caller's day loop and the corrected extremes its caller searched (read for a subordinate port
// only).
// - Daily graph: S is the shown day's display midnight; `dailyExtremes` the daily list.
Outcome<SampleDayPair> ComputeDailyHeights(const DaySamplingInputs& inputs,
                                           const TideEventList& dailyExtremes, double start);
// - Height table: S is the table's start plus whole days; the window places sample n at table
//   index round_half_even((instant - start of the table) x 1440) + 1.
Outcome<SampleDayPair> ComputeHeightDayValues(const DaySamplingInputs& inputs,
                                              const TideEventList& extremes, double start);
// - Sill: S is a day of the sill period; the samples go with their instants to the crossing
//   detector (not those of a port without constants).
// A period run passes one cache for all its days.
Outcome<SampleDayPair> ComputeSillDayHeights(const DaySamplingInputs& inputs,
                                             const TideEventList& extremes, double start,
                                             PreparedDayCache* cache = nullptr);
// - Anchoring: depths, the height plus the charted depth (metres, negative for a drying height)
//   in the display unit, in both arrays; S carries the time of day of the calculation's start.
Outcome<SampleDayPair> ComputeAnchoringDayDepths(const DaySamplingInputs& inputs,
                                                 const TideEventList& extremes, double start,
                                                 float chartedDepthMetres);

// The engine midnight on or before the start of the sample day, M = Int(S + (constituentZone -
// displayZone)/24 + 0.5) - 0.5. A calculator searches the extremes of a subordinate port from
// M - 1 to M + 2 before each sample day.
double EngineMidnightOfSampleDay(double start, float constituentZone, float displayZone);

} // namespace zephrune
