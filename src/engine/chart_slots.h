#pragma once

#include "engine/language.h"
#include "engine/outcome.h"
#include "engine/port_types.h"
#include "engine/tide_event_list.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// The time line of a tidal-stream atlas: each chart of an atlas is tied to an offset in hours from
// high water at the reference port; the viewer shows slots, moments at which one chart applies,
// built from the reference port's high and low waters, six slots to a page.
namespace zephrune {

// The grid of chart offsets: -13 to +13 hours from high water by half hours, 53 values.
inline constexpr float kLowestChartOffset = -13.0f;
inline constexpr float kHighestChartOffset = 13.0f;
inline constexpr int kChartOffsetCount = 53;

// Fewer slots than this over the twelve-day window means the atlas cannot be shown (too few
// charts in the half-window, offsets outside it, an empty catalogue).
inline constexpr int kMinimumChartSlots = 14;
// Two consecutive slots are at least this far apart (hours): a later candidate nearer than this
// to the last slot kept is dropped.
inline constexpr double kMinimumSlotSpacingHours = 0.05;
// Slots on one page of the viewer.
inline constexpr int kSlotsPerPage = 6;

// The charts an atlas's catalogue offers, in ascending order of offset: for each grid offset from
// -13 to +13 h, the first record (in file order) whose offset equals it. Records off the grid and
// later records of a taken offset are left out. Returns the 0-based record numbers taken; their
// count is the atlas's chart count.
std::vector<int> SelectAtlasCharts(std::span<const float> recordOffsets);

// The half-window of an event, hours: 12 for a diurnal tide ((K1 + O1) / (M2 + S2) >= 3), else 6
// (also when K1 + O1 is 0). Single-precision amplitudes of the ten-constituent table.
double StreamHalfWindowHours(const TenConstituentTable& table);

// One slot of the time line.
struct ChartSlot {
    double time = 0.0;        // Julian day in the display zone
    int chart = 0;            // 0-based index into the atlas's chart list
    float coefficient = 0.0f; // of the high water the slot is tied to; -1000 for none

    friend bool operator==(const ChartSlot&, const ChartSlot&) = default;
};

// The slots of the events (times read from `correctedTime`, in time order) for charts of offsets
// `chartOffsets` (ascending, hours). With W the half-window: each high water between the first
// and the last low water of the list carries the charts of offsets in [-W, W] around it, with its
// own coefficient, in the order of the offsets. (Where the kinds alternate, that is the charts of
// (0, W] after each high water and those of [-W, 0] before the event that follows each low
// water; a subordinate port's corrections may bring a low water after the high water it
// preceded, and each high water still carries its own charts.) A candidate less than
// kMinimumSlotSpacingHours from the last slot kept is dropped.
// The list grows as needed (a half-hourly atlas over twelve days holds about 600 slots).
// Fewer than kMinimumChartSlots slots: FileDamaged (the atlas is corrupted for the user).
Outcome<std::vector<ChartSlot>> BuildChartSlots(const TideEventList& events,
                                                std::span<const float> chartOffsets,
                                                const TenConstituentTable& table);

// The first slot (0-based) of the page that shows `displayStartDate`: the last slot i at or before
// it, searched from the end, with at least six slots before i and at least six from i on
// (6 <= i <= count - 7) and slot i + 1 after the date. Nothing when no such slot exists: the
// period must then be recomputed around the date.
std::optional<int> FindStartPage(std::span<const ChartSlot> slots, double displayStartDate);

// Whether a page that starts at slot `first` (0-based) of `count` slots lies within the period,
// with the margins FindStartPage keeps: at least six slots before it and at least seven from it on
// (6 <= first <= count - 7). Paging to a page outside them computes the period again.
bool PageLiesInPeriod(int first, int count);

// Whether a step of sign `step` may show the page that starts at slot `first` (0-based; `first`
// to `first` + 5 lie in `slots`) without going past the calendar's limits (engine/calendar.h):
// for a step on (`step` > 0), no slot of the page has its caption minute (SlotCaptionTime) at or
// after the end of 31 December 4700; for a step back, none before the start of 1 January 4700 BC.
// Slot times are read in the viewer's zone, as their captions show them. Only the side the step
// goes to is looked at: a page of a date chosen at a limit may be left the other way.
bool PageKeepsWithinCalendar(std::span<const ChartSlot> slots, int first, int step);

// The first slot (0-based) of the page nearest the page that starts at `first` whose six slots all
// keep within the calendar's limits (PageKeepsWithinCalendar both ways): a page reaching past the
// end of 31 December 4700 starts as many slots earlier as it must, one reaching before 1 January
// 4700 BC as many later. `first` itself when its page keeps within them. The page found lies
// whole within `slots` (0 to size - 6; `slots` hold at least six slots); the period of a date of
// the calendar always holds one that keeps within both limits, since it spans days of slots.
int PageWithinCalendar(std::span<const ChartSlot> slots, int first);

// The slot of `slots` that is `slot` of another build of the time line (the period computed around
// another date): the first of the same chart less than half kMinimumSlotSpacingHours from it.
// The same chart's slots of two high waters lie hours apart, so at most one is that near. Nothing
// when `slots` do not hold it.
std::optional<int> FindSameSlot(std::span<const ChartSlot> slots, const ChartSlot& slot);

// A slot time at the minute its caption shows, the shown minute of every high and low water
// (ShownMinuteOf, texts.h): seconds above 30 go to the next minute, 30 and below to the minute
// itself (10:12:30 gives 10:12, 10:12:31 gives 10:13). 23:59:45 gives the next midnight (the
// `instant()` of minute 1440), so its caption shows the next day's date at "00 heures 00", where
// FormatTimeText of the time itself writes "24 heures 00" of its own day. A time no text can show
// is given back as it is.
double SlotCaptionTime(double slotTime);

// The caption of a slot: the date text, a blank, the time text of the rounded time ("10 heures 12"
// / "10 : 12"), then "; Coef : " and the coefficient when it is above 0. `displayZone` is the
// viewer's zone (hours).
std::string SlotCaption(const ChartSlot& slot, float displayZone, Language language);

} // namespace zephrune
