#pragma once

#include "engine/day_sampling.h"
#include "engine/extremes.h"
#include "engine/outcome.h"
#include "engine/tide_event_list.h"

#include <cstdint>
#include <vector>

// The sill and lock-gate calculation: over a period of whole days at the active port, every
// instant at which the water crosses a sill height, rising or falling, and for each day either
// its crossings or the side of the sill its water stays on.
//
// Contract:
// - Days are Julian days of a local midnight in the display zone (fraction .5); instants are
//   Julian days of the display zone. Sill heights are metres above chart datum; samples are in
//   the display unit and are compared as height x heightUnitFactor >= sill height, so a sample
//   exactly at the sill height counts as water above the sill.
// - The samples are those of the day sampling (engine/day_sampling.h), once a minute from each
//   day's midnight to the next one (1,441 a day): the synthesis for a main port, the
//   interpolation between corrected extremes for a subordinate port, and for a port without
//   harmonic constants its flat level (main port) or corrected level (subordinate port), which
//   never crosses the sill but gives the side of the water.
// - A crossing's instant is that of the first sample on the new side, so it is known to the
//   minute. A crossing belongs to the day of its shown minute (ShownDayOf, texts.h): one at
//   exactly midnight opens the new day at "00 : 00", as the month page and the daily list show
//   an event there. A period's run therefore starts with the water at 23:59 of the day before
//   the period, so that a crossing at its first midnight is detected and opens its first day; one
//   at the midnight that ends the period belongs to the day after it and is left out.
// - Crossings are kept in growable containers: there is no limit on their number.
namespace zephrune {

// The side of the sill height the water is on.
enum class SillSide : std::int8_t { Below = -1, Above = 1 };

struct SillCrossing {
    double instant = 0.0; // display-zone Julian day of the first sample on the new side
    bool rising = false;  // true: the water reaches the sill height or goes above it

    friend bool operator==(const SillCrossing&, const SillCrossing&) = default;
};

// The crossings of a run of samples, and the side of its first sample.
struct SillRun {
    bool sampled = false; // false when no sample was handed over (the sides below mean nothing)
    SillSide initialSide = SillSide::Below;
    std::vector<SillCrossing> crossings; // in time order, alternately rising and falling
};

// Takes samples one by one, in time order, day after day.
class SillCrossingDetector {
public:
    // `sillHeightMetres` above chart datum; `heightUnitFactor` the unit of the samples (1 metres,
    // 0.3048 feet, 1.8288 fathoms).
    SillCrossingDetector(float sillHeightMetres, float heightUnitFactor);

    // Starts the day whose first instant is `dayStart`: samples before it are ignored (they
    // belong to the previous day's work).
    void beginDay(double dayStart);

    // One sample: its instant and its height in the display unit. The first sample of the run
    // sets the side; a sample that is not later than the last one taken is ignored, so the
    // midnight shared by two days is counted once.
    void addSample(double instant, float height);

    // Every sample of a sample day, in the order n = 0 .. 1440.
    void addSampleDay(const SampleDay& day);

    const SillRun& run() const { return m_run; }
    SillRun takeRun() { return std::move(m_run); }

private:
    SillSide sideOf(float height) const;

    double m_sillHeight;
    double m_unitFactor;
    double m_dayStart = 0.0;
    double m_lastInstant = 0.0;
    SillSide m_side = SillSide::Below;
    SillRun m_run;
};

// One day of the period as the result list, the graph's balloon and the report show it.
struct SillDayResult {
    double midnight = 0.0;
    std::vector<SillCrossing> crossings; // those of the day, in time order
    // The side the water is on at the start of the day: for a day without crossing, the side of
    // all its water (covered or dry, gate open or closed).
    SillSide side = SillSide::Below;
};

// The crossings of `run` shared out among the `dayCount` days from `firstDay`: day D takes the
// crossings whose shown day (ShownDayOf, texts.h) is D, so a crossing at exactly midnight belongs
// to the day that starts there. Crossings outside the period (one at the midnight that ends it
// included) are left out. A run without samples gives every day the side Below.
std::vector<SillDayResult> SillResultsByDay(const SillRun& run, double firstDay, int dayCount);

// The side of the water at `instant` (display-zone Julian day) from the run: the side after the
// last crossing not later than it, or the run's first side.
SillSide SillSideAt(const SillRun& run, double instant);

// One point of a day's curve on the sill graph.
struct SillCurvePoint {
    int minute = 0;      // 0 .. 1440 from the day's midnight
    float height = 0.0f; // display unit
};

// The minutes of a day drawn on the sill graph for a period of `dayCount` days: 0, then 1, 1 + s,
// 1 + 2s, ... while at most 1440, with s = dayCount + 7 (181 points for one day, 5 a day for a
// year). `dayCount` below 1 counts as 1.
std::vector<int> SillCurveMinutes(int dayCount);

// What a period calculation reads.
struct SillPeriodInputs {
    // The active port as the day sampling reads it (for a subordinate port: the reference port's
    // constants and zone, and the port's corrections).
    DaySamplingInputs sampling;
    double firstDay = 0.0; // display-zone midnight
    int dayCount = 1;      // 1 .. kMaxSillPeriodDays
    float sillHeightMetres = 0.0f;
};

constexpr int kMaxSillPeriodDays = 366;

struct SillPeriodResult {
    SillRun run;
    std::vector<SillDayResult> days;
    // Per day, the points of its curve (see SillCurveMinutes).
    std::vector<std::vector<SillCurvePoint>> curves;
};

// Samples every day of the period and detects the crossings. A subordinate port with harmonic
// constants has its high and low waters searched for each day (from a day before to two days
// after, see SearchDaysForPeriod) and corrected first. The run's first sample is the minute
// before the first midnight (sample 1439 of the day before, sampled the same way), so its
// initial side is the water's side just before the period and a crossing at the first midnight
// is listed at "00 : 00" on the first day; when the day before cannot be sampled, the first
// midnight sets the side.
// Failures: BadValue (detail "period") for a day count outside 1 .. kMaxSillPeriodDays;
// BadValue (detail "sampling") for a zone or first day the day sampling refuses; the errors of
// the extremes search and of the interpolation, with their details.
Outcome<SillPeriodResult> ComputeSillPeriod(const SillPeriodInputs& inputs);

// The corrected high and low waters of one display-zone day, for the report: searched from a
// day before to two days after and corrected, those whose shown minute lies on that day
// (ShownDayOf, texts.h), in list order (the walk stops at the first one of a later day). A port
// without harmonic constants has none.
Outcome<std::vector<TideEvent>> SillDayExtremes(const DaySamplingInputs& inputs, double day);

// Whether a chosen end day may close a period that starts on `start`.
enum class SillPeriodCheck {
    Accepted,
    EndBeforeStart, // the end lies before the start day
    LongerThanYear, // the end is on or after the start's calendar date one year later
};

// The end `chosenEnd` (any instant of the end day) against the start day `start` (a midnight):
// refused when before the start; refused when its calendar date is on or after the same month
// and day of the next year, so the longest period ends the day before (365 or 366 days).
SillPeriodCheck CheckSillPeriodEnd(double start, double chosenEnd);

} // namespace zephrune
