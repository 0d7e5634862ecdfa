#pragma once

#include "engine/outcome.h"
#include "engine/port_types.h"
#include "engine/tide_day.h"

#include <atomic>
#include <functional>

// The chart-datum estimation of a port under edit: the lowest astronomical tide (LAT) and the
// mean of the daily lowest heights (MLLW) over 6,941 consecutive days (about 19 years), minute by
// minute, relative to the mean level.
//
// Contract:
// - The constants are a constituent set as the port form holds it (Z0 in cm, amplitudes in mm,
//   phases in degrees in `constituentZone`), read by SetUpDailyArguments: ten pairs in place for
//   the simplified method, the 116 for the extended one. Z0 is never read.
// - The search begins at the local midnight, in the constituent zone, of the day that holds
//   `nowJulianDay` (universal time): first = Int(now + zone/24 - 0.5) + 0.5, last = first + 6940.
//   Each day's minutes 0 to 1440 are tested (1,441 instants; minute 1440 of a day and minute 0 of
//   the next are the same instant and both are tested), from the engine's minute heights
//   (MinuteHeightsOfDay: single precision, millimetres), each divided by 1000 in single precision.
// - Lowest: strictly below the lowest so far, so of equal lowest heights the earliest stays;
//   0 when nothing goes below the mean level. Daily lowest: likewise per day, from 0.
// - A set whose 116 amplitudes sum (in absolute value) to 0 is not searched: LAT and MLLW are 0,
//   `searched` is false and the search window is still given.
// - Refused (BadValue, detail the field name, nothing computed): a zone that is not a number
//   within +-14 h, such as the unset marker 999999 ("ConstituentZone"), which would move the
//   window a century away; a set with a value outside the port limits (firstConstituentValue-
//   OutOfRange: "Z0", "Amplitude", "Phase").
// - `progress`, when given, is called after each day with the number of days done (1 to 6941).
//   `cancel`, when given, is read before each day: once it reads true the search stops and the
//   result says `cancelled`, with the values found so far (which the caller must not apply).
//   Both may be used from another thread than the caller's; the search keeps no state of its own.
namespace zephrune {

constexpr int kDatumSearchDays = 6941;
constexpr int kDatumMinutesPerDay = 1441; // minutes 0 .. 1440

struct DatumSearchInputs {
    ConstituentSet constituents;
    float constituentZone = 0.0f; // hours east of Greenwich; 999999 when unset (refused)
    PredictionMethod method = PredictionMethod::Simplified;
    double nowJulianDay = 0.0; // universal time, from the clock
};

struct DatumSearch {
    double SearchFirstDay = 0.0;   // Julian day, local midnight (constituent zone) of the first day
    double SearchLastDay = 0.0;    // SearchFirstDay + 6940
    float LowestTideHeight = 0.0f; // metres below the mean level, 0 or negative: the LAT
    double LowestTideTime = 0.0;   // local time (constituent zone) of the LAT; 0 when none
    double MeanLowestLowWater = 0.0; // metres, 0 or negative: the MLLW
    bool searched = false;           // false: a set without amplitudes, nothing searched
    bool cancelled = false;          // true: stopped by `cancel`; the values are partial
    int daysDone = 0;                // days searched
};

using DatumProgress = std::function<void(int daysDone)>;

// True when the sum of the absolute values of the 116 amplitudes is not 0.
bool HasConstituents(const ConstituentSet& set);

Outcome<DatumSearch> EstimateDatumLevels(const DatumSearchInputs& inputs,
                                         const DatumProgress& progress = {},
                                         const std::atomic<bool>* cancel = nullptr);

} // namespace zephrune
