#pragma once

#include "engine/day_sampling.h"
#include "engine/extremes.h"
#include "engine/outcome.h"
#include "engine/tide_event_list.h"

#include <vector>

// The water height of the active port at a given time: a table of the height at every minute
// over 1 to 240 hours from a start instant, and the height at any instant (a fractional minute
// included) for a readout.
//
// Contract:
// - Instants are Julian days whose clock reading is the time of the display zone; heights in the
//   table are in the display unit (as the sample days give them), the readout in metres.
// - The table is filled by the sample days of the height-table instance (ComputeHeightDayValues):
//   day cursor S = start + d, d = 0, 1, .. while S <= start + hours/24 (24 hours: two passes,
//   240 hours: eleven), each sample day's sample n landing on minute 1440 d + n of the table, the
//   later day winning a shared minute. A subordinate port's extremes are searched before each
//   sample day, from the engine midnight M of the sample day's start less one day to M + 2 days.
//   A port without harmonic constants gives its corrected level at every minute after one pass.
// - Nothing is kept between calls.
namespace zephrune {

constexpr int kMinHeightTableHours = 1;
constexpr int kMaxHeightTableHours = 240;
constexpr int kMaxHeightTableIncrement = 1440; // minutes

// The least listing increment, in minutes, for a duration of `hours` (clamped to 1 .. 240):
// (hours x 60 - 60) / 960 rounded half to even, at least 1, so that a list never holds much more
// than 960 values: 1 up to 24 hours, 2 for 25 and 41 hours, 4 for 57 hours, 15 for 240 hours.
int LeastHeightIncrement(int hours);

// The display-zone instant `now` (a computer-zone Julian day read from the clock) cut down to
// its whole minute: Int((now + (displayZone - computerZone)/24) x 1440 + half a millisecond) /
// 1440. A reading on a whole minute gives that minute, whatever the rounding of its Julian day;
// one a millisecond before it gives the minute before.
double HeightTableStartAt(double now, float computerZone, float displayZone);

// The start of a table of `hours` (clamped to 1 .. 240) from `start` (a whole minute of the
// display zone) kept within the calendar (SpanStartWithinCalendar, calendar.h): every minute the
// table lists, both ends included, writes a date of the calendar. A table that would reach past
// 31 December 4700 23:59 starts `hours` before that minute (24 hours from 31 December 4700 23:00
// start on 30 December at 23:59); one that would start before 1 January 4700 BC starts at its
// first midnight; any other start is given back unchanged. The start given is a whole minute.
double HeightTableStartWithinCalendar(double start, int hours);

// The height of every minute of a table.
struct HeightTable {
    double start = 0.0; // display-zone Julian day, a whole minute
    int hours = 0;      // 1 .. 240
    // heights[k]: minute k after the start, k = 0 .. hours x 60 (both ends), display unit.
    std::vector<float> heights;

    int minutes() const { return hours * 60; }
    // The instant of minute k: start + k / 1440.
    double instantOf(int minute) const { return start + minute / 1440.0; }
};

// The table from `start` over `hours` (clamped to 1 .. 240). Fails as the sampling or the
// high- and low-water search does (ListFull, BadValue with the sampling's detail); a table is
// then not given at all, never in part.
Outcome<HeightTable> ComputeHeightTable(const DaySamplingInputs& inputs, double start, int hours);

// The period search of the high and low waters over `days` with the corrections of a subordinate
// port applied (neutral for a main port): times of the display zone, heights in the display unit.
// Failures of the search are passed on.
Outcome<TideEventList> FindCorrectedHighLowWaters(const DaySamplingInputs& inputs, SearchDays days);

// The height at `instant`, metres, not rounded to the minute:
// - main port with harmonic constants: the harmonic sum at the engine instant, its minute kept
//   with its fraction, on the engine day holding it;
// - subordinate port with harmonic constants: the half cosine between the corrected extremes
//   T(i) <= instant < T(i + 1) found from the engine day holding the instant less three days to
//   that day plus three days, converted from the display unit;
// - no harmonic constants: the level corrected as a high water of coefficient 70,
//   (10 x Z0 / 1000 + offset) x ratio + the French correction at 70.
// Failures: the search's own; BadValue with detail "no extremes around the instant" when no
// consecutive corrected pair brackets the instant. A failure means the height is unknown: callers
// show that, never an earlier value.
Outcome<float> ComputeHeightAtInstant(const DaySamplingInputs& inputs, double instant);

// The corrected high and low waters of the display-zone day that starts at midnight `day`: the
// period search of the engine days Int(day + (constituentZone - displayZone)/24 + 0.5) - 1.5 to
// that + 1.5, the subordinate corrections, then the events of the list whose shown minute lies on
// that day (ShownDayOf, texts.h: 23:59:59.7 at "24 : 00" is the day's last, an event at exactly
// `day` + 1 belongs to the next day), in list order, the walk ending at the first one of a later
// day.
Outcome<std::vector<TideEvent>> CorrectedExtremesOfDay(const DaySamplingInputs& inputs, double day);

} // namespace zephrune
