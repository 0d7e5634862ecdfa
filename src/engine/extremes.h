#pragma once

#include "engine/outcome.h"
#include "engine/synthesis.h"
#include "engine/tide_day.h"
#include "engine/tide_event_list.h"

#include <cstdint>

// The high- and low-water search: a Newton search on the per-minute species interpolation of
// each calculation day, five windows a day, with heights, kinds and tide coefficients.
//
// Contract:
// - Calculation days are Julian days of 0 h in the constituent zone (fraction .5); the search runs
//   from `days.first` to `days.last` in steps of one day (see SearchDaysForPeriod). Event times are
//   Julian days in the display zone; heights are in the display unit (millimetres / 1000 /
//   heightUnitFactor), as single-precision results.
// - Each day's five windows start at minute 0 and then half a period of the dominant species
//   (diurnal when the semidiurnal amplitude at noon is below a quarter of the diurnal one) after
//   the previous extreme. Within a Newton iteration the species amplitudes are held and each
//   phase advances at its speed on the interpolated curve, 2 pi k plus the day's drift per day;
//   an iteration stops once its step is 2 minutes or less (that step taken). A window whose
//   search does not settle within a bounded number of restarts (starts up to a day after the
//   previous extreme) is skipped. An extreme is high when its height exceeds the first different
//   height found 90, 180, ... minutes (at most a day) before it.
// - Event times are those of the unrounded converged minute; heights those of the per-minute
//   synthesis there, every species included.
// - Results less than 2 hours apart are one event: the later replaces the earlier unless its
//   rounded minute lies outside 0..1440 of its own day. Events stay in time order.
// - Coefficients (when CoefficientApplies): a high water gets the coefficient of its rounded
//   minute; the low water before it the mean of its two neighbouring high waters rounded half to
//   even, or the one high water's value when it has no earlier neighbour; low waters after the
//   last high water get none (-1000). Every slot is cleared at the start of a search.
// - Events a little beyond the period's first and last days carry edge effects; callers search
//   a day before and two days after the period they show (SearchDaysForPeriod) and show only the
//   events inside it.
// - A port without harmonic data gives one high water midway between the first and last days at
//   10 x Z0, with no coefficient.
// - Failure: more than TideEventList::kCapacity events gives ErrorCode::ListFull.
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

// The tidal species that sets the spacing of the search windows, from the species interpolated
// at noon: 1 (diurnal) when the species-2 amplitude is below 0.25 times the species-1 amplitude,
// else 2.
int DominantSpecies(const SpeciesNow& noon);

// Where a search result at `time` (display-zone Julian day) goes in `list`, whose events are in
// time order. `roundedMinute` is the result's minute in its own calculation day.
struct EventPlacement {
    enum class Action {
        Insert,  // a new event: insert at `index`, moving the later events up
        Replace, // within 2 hours of the event at `index`: this result replaces it
        Drop,    // within 2 hours of the event at `index` but found outside its own day (minute
                 // below 0 or above 1440): the earlier result stands
    };
    Action action = Action::Insert;
    int index = 0;
};
EventPlacement PlaceEvent(const TideEventList& list, double time, long roundedMinute);

// The coefficient of a low water from its neighbouring high waters: their mean rounded half to
// even (70 and 71 give 70, 71 and 72 give 72), the one that exists when the other has none, and
// kNoCoefficient when neither has one.
std::int16_t LowWaterCoefficient(std::int16_t highBefore, std::int16_t highAfter);

// The period search (calculators, height tables, tide tables). Its Newton step uses every species
// that varies within the day: 1, 2 and 4 in the simplified method, 1, 2, 3, 4, 6, 8 and 10 in the
// extended method; heights use every species.
Outcome<TideEventList> FindHighLowWaters(const ExtremesInputs& inputs, SearchDays days);

// The daily search (daily graph). It steps on the same species as the period search, so both give
// the same times for the same days.
Outcome<TideEventList> FindDailyHighLowWaters(const ExtremesInputs& inputs, SearchDays days);

} // namespace zephrune
