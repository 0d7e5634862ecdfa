#pragma once

#include "engine/outcome.h"
#include "engine/synthesis.h"
#include "engine/tide_day.h"
#include "engine/tide_event_list.h"

#include <cstdint>

// The high- and low-water search: the extremes of the curve the program draws, the per-minute
// species interpolation of each calculation day, with heights, kinds and tide coefficients.
//
// Contract:
// - Calculation days are Julian days of 0 h in the constituent zone (fraction .5); the search runs
//   from `days.first` to `days.last` in steps of one day (see SearchDaysForPeriod). Event times are
//   Julian days in the display zone; heights are in the display unit (millimetres / 1000 /
//   heightUnitFactor), as single-precision results.
// - The curve of a day is TideHeightAtMinute of that day on minutes 0 to 1440, amplitudes and
//   phases of every species interpolated at each instant. The sign of its slope (analytic,
//   double precision) is known at every kScanStepMinutes: the species are turned by a fixed
//   rotation from one even reading to the next, an odd reading is computed only where the slope
//   may change sign between its two neighbours (elsewhere a bound of the slope's second
//   derivative shows that it keeps their sign), and a reading too near 0 for the rotation is
//   evaluated directly, so each sign is exactly that of the evaluated slope. Each change of sign
//   between two readings brackets one extreme, which is narrowed inside the bracket (from where
//   the cubic through four readings crosses 0, steps on the second-order Taylor polynomial of the
//   slope kept inside it, else halving) until the zero of the slope is known within 1e-8 minute
//   or the bracket is narrower than a hundredth of a second. Rising to falling is a high water,
//   falling to rising a low water, so every event is a true extreme of that curve and the kinds
//   alternate. Two extremes closer than one scan step (a wiggle of a few millimetres) are not
//   seen.
// - Each day lists only the extremes inside its own minutes 0 to 1440; where the slope changes
//   sign across the midnight between two days (the end of one day's curve, the start of the
//   next), the later day lists an extreme at its minute 0. The search reads the curve of a few
//   days on each side of `days` (for that check and for the wiggles below) and lists the events
//   of `days` only: the events of a day, wiggles included, are the same whatever days a search
//   covers (a day, a week, a month, a year). Callers still search a day before and two days
//   after the period they show (SearchDaysForPeriod), for the subordinate-port corrections,
//   which move events across midnights.
// - Event times are those of the converged minute; heights those of TideHeightAtMinute there.
// - Wiggles: where two neighbouring events are less than 2 hours apart, the pair of neighbouring
//   events with the smallest height difference among the two events and their outer neighbours
//   is removed (so the higher high and the lower low stay) when that difference is below
//   kWiggleRangeMillimetres; the kinds keep alternating. A larger swing stays, however short.
//   The pairs are taken in time order (RemoveWiggles), which makes a removal depend on the
//   removals before it: a search decides the wiggles of each calculation day from the extremes
//   of that day and of the two days on each side, taken in time order from the first of them,
//   and hands over from one day's decision to the next at the first event of the later day that
//   both keep (at its midnight where they keep none in common), so the kinds alternate.
// - Coefficients (when CoefficientApplies): a high water gets the coefficient of its minute
//   rounded half to even; a negative value is no coefficient (kNoCoefficient). A low water gets
//   the mean of its two neighbouring high waters rounded half to even, or the one high water's
//   value when it has no earlier neighbour; low waters after the last high water get none.
// - A port without harmonic data gives one high water midway between the first and last days at
//   10 x Z0, with no coefficient.
// - Failure: a list of more than TideEventList::kCapacity events gives ErrorCode::ListFull. The
//   capacity counts the events listed, wiggles removed, not the extremes read on the days around
//   `days` nor the wiggles: any span whose events fit is searched, in memory that does not grow
//   with the span.
namespace zephrune {

// What a search reads besides the days.
struct ExtremesInputs {
    TideInputs tide;               // method, constituent zone, tables, hasHarmonicData
    float displayZone = 0.0f;      // hours: zone of the event times
    float heightUnitFactor = 1.0f; // 1 metres, 0.3048 feet, 1.8288 fathoms
};

// First and last calculation day of a search.
struct SearchDays {
    double first = 0.0;
    double last = 0.0;
};

// The calculation days to search for the display-zone days D1 to D2 (Julian days at display-zone
// midnight): Int(D + (constituentZone - displayZone)/24 + 0.5) - 1.5 for D1 and + 1.5 for D2, so
// the list starts about a day before the period and ends about two days after it.
SearchDays SearchDaysForPeriod(double firstDisplayDay, double lastDisplayDay, float constituentZone,
                               float displayZone);

// Spacing of the slope readings of the search, minutes.
constexpr double kScanStepMinutes = 10.0;

// Height difference below which two extremes less than 2 hours apart are a wiggle, millimetres.
constexpr double kWiggleRangeMillimetres = 200.0;

// Removes the wiggles of `list` (events in time order, kinds alternating) as the contract above
// states; `heightUnitFactor` turns the display heights back into millimetres.
void RemoveWiggles(TideEventList& list, float heightUnitFactor);

// The coefficient of a low water from its neighbouring high waters: their mean rounded half to
// even (70 and 71 give 70, 71 and 72 give 72), the one that exists when the other has none, and
// kNoCoefficient when neither has one.
std::int16_t LowWaterCoefficient(std::int16_t highBefore, std::int16_t highAfter);

// The period search (calculators, height tables, tide tables).
Outcome<TideEventList> FindHighLowWaters(const ExtremesInputs& inputs, SearchDays days);

// The daily search (daily graph): the same search, so both give the same events for the same
// days.
Outcome<TideEventList> FindDailyHighLowWaters(const ExtremesInputs& inputs, SearchDays days);

} // namespace zephrune
