#pragma once

#include "engine/day_sampling.h"
#include "engine/outcome.h"

#include <cstdint>
#include <functional>
#include <vector>

// The anchoring and beaching calculation: the true depth at an anchorage, minute by minute over
// 1 to 366 days, compared with three levels: draft plus under-keel clearance (below it the ship
// risks touching the ground), the draft (below it the ship is aground) and zero (below it the
// ground dries).
//
// Contract:
// - Lengths are metres unless a name says otherwise; the depth is the charted depth (negative for
//   a drying height) plus the height of the tide, so it is negative where the ground dries.
// - Instants are Julian days on the clock of the display zone.
// - A period starts at `start` and ends at start + days; it is sampled as days + 1 sample days of
//   1,441 minutes, each starting at the start's time of day (engine/day_sampling.h).
// - Comparisons are made in single precision, as the values are stored.
// - Events are kept in a growable list: no period, however many crossings it holds, runs out of
//   room.
namespace zephrune {

// A crossing of one of the three levels. The kind is the code divided by 2 (see anchoringKindOf):
// for the clearance kind the even code is the return to safety, for the two others the odd one.
enum class AnchoringEventCode : std::uint8_t {
    ClearanceRegained = 0, // rises above draft + clearance
    ClearanceLost = 1,     // falls to or below draft + clearance
    Grounding = 2,         // falls to or below the draft
    AfloatAgain = 3,       // rises above the draft
    GroundDries = 4,       // falls to or below 0
    GroundCovered = 5,     // rises above 0
};

enum class AnchoringKind : std::uint8_t { Clearance = 0, Afloat = 1, Covered = 2 };
constexpr int kAnchoringKindCount = 3;

constexpr AnchoringKind anchoringKindOf(AnchoringEventCode code) {
    return static_cast<AnchoringKind>(static_cast<int>(code) / 2);
}

struct AnchoringEvent {
    double time = 0.0; // the first sample (minute) in the new state
    AnchoringEventCode code = AnchoringEventCode::ClearanceRegained;

    friend bool operator==(const AnchoringEvent&, const AnchoringEvent&) = default;
};

// The place and the ship, metres.
struct AnchoringLevels {
    float chartedDepth = 0.0f; // negative: a drying height
    float draft = 1.8f;
    float clearance = 1.0f;
};

// The state of each kind: true when the depth is above the kind's level ("state 1"), false when it
// is at or below it.
struct AnchoringStates {
    bool clearance = false;
    bool afloat = false;
    bool covered = false;

    bool of(AnchoringKind kind) const;
    friend bool operator==(const AnchoringStates&, const AnchoringStates&) = default;
};

// The states at the start from the tide height there: clearance when startTideHeight > draft -
// chartedDepth + clearance, afloat when startTideHeight > draft - chartedDepth, covered when
// startTideHeight > -chartedDepth, each side in single precision. A depth exactly at a level is
// "at or below" it.
AnchoringStates AnchoringStartStates(float startTideHeight, const AnchoringLevels& levels);

// The threshold detector. It receives the samples of the period in time order and records the
// greatest and least depth and every crossing of the three levels.
class DepthThresholdDetector {
public:
    // `initialDepth` (metres) seeds both extremes at `start`; `states` are the start states.
    DepthThresholdDetector(double start, int days, float heightUnitFactor,
                           const AnchoringLevels& levels, float initialDepth,
                           const AnchoringStates& states);

    // One sample: `depth` in the display unit at `instant`.
    // - Samples before the start or after start + days are ignored.
    // - Extremes: a strictly greater (smaller) depth replaces the greatest (least) one with its
    //   instant, so an extreme reached again later keeps its first instant.
    // - For the kinds in the order clearance, afloat, covered: when the sample's state differs from
    //   the kind's state an event is recorded at `instant`. Several crossings of one minute give
    //   events of one instant in that order; a sample repeated at the boundary of two sample days
    //   changes nothing.
    void examine(float depth, double instant);

    const std::vector<AnchoringEvent>& events() const { return m_events; }
    std::vector<AnchoringEvent> takeEvents() { return std::move(m_events); }
    float maxDepth() const { return m_maxDepth; } // metres
    double maxDepthTime() const { return m_maxDepthTime; }
    float minDepth() const { return m_minDepth; } // metres
    double minDepthTime() const { return m_minDepthTime; }
    const AnchoringStates& states() const { return m_states; }

private:
    double m_start;
    double m_periodEnd; // start + days
    float m_unit;
    float m_draft;
    float m_clearanceLevel; // draft + clearance, single precision
    float m_maxDepth;
    double m_maxDepthTime;
    float m_minDepth;
    double m_minDepthTime;
    AnchoringStates m_states;
    std::vector<AnchoringEvent> m_events;
};

// The least depths at the start for which the depth never falls below each level during the
// period: the water falls at most by initialDepth - minDepth below its start level.
struct LeastInitialDepths {
    float clearance = 0.0f; // initialDepth - minDepth + draft + clearance
    float afloat = 0.0f;    // initialDepth - minDepth + draft
    float covered = 0.0f;   // initialDepth - minDepth
};
LeastInitialDepths ComputeAnchoringLevels(float initialDepth, float minDepth,
                                          const AnchoringLevels& levels);

// The length of a period: `requested` (1 .. 366) as it stands, except that 365 and 366 become 366
// when the day of the month 366 days after `start` is that of `start` (the year after the start
// holds a 29 February) and 365 otherwise, so the longest period is one calendar year.
int AnchoringPeriodDays(double start, int requested);

// The start of a period of `requested` days (AnchoringPeriodDays) from `start` (a whole minute of
// the display zone) kept within the calendar (SpanStartWithinCalendar, calendar.h): every instant
// of the period, its end start + days included, writes a date of the calendar. A period that
// would reach past 31 December 4700 23:59 starts that many days before that minute (7 days from
// 31 December 4700 07:00 start on 24 December at 23:59); one that would start before 1 January
// 4700 BC starts at its first midnight; any other start is given back unchanged. The start given
// is a whole minute.
double AnchoringStartWithinCalendar(double start, int requested);

// The charted depth from an echo-sounder reading: the reading (metres below the transducer) plus
// the transducer's offset is the depth at the reading instant, less the height of the tide at
// that same instant (not at the start of the calculation, which may lie in the future).
float ChartedDepthFromSounder(float reading, float offset, float tideHeightAtReading);

// A few points of the day's depth curve, as drawn: the first sample, then every `step` minutes
// (days + 7) from minute 1 while the instant is not past the end of the period. Depths in the
// display unit, those below 0 (a dry ground) at 0.
struct AnchoringCurvePoint {
    double instant = 0.0;
    float depth = 0.0f;
};
struct AnchoringCurveDay {
    double start = 0.0;
    std::vector<AnchoringCurvePoint> points;
};

struct AnchoringInputs {
    DaySamplingInputs sampling;
    double start = 0.0; // display-zone Julian day
    int days = 1;       // 1 .. 366
    AnchoringLevels levels;
    float startTideHeight = 0.0f; // metres, from ComputeHeightAtInstant at `start`
};

struct AnchoringResult {
    double start = 0.0;
    double end = 0.0; // start + days - 1; the period ends at end + 1
    int days = 1;
    AnchoringLevels levels;
    float startTideHeight = 0.0f;
    float initialDepth = 0.0f; // startTideHeight + chartedDepth
    AnchoringStates startStates;
    float maxDepth = 0.0f;
    double maxDepthTime = 0.0;
    float minDepth = 0.0f;
    double minDepthTime = 0.0;
    LeastInitialDepths leastInitialDepths;
    std::vector<AnchoringEvent> events; // time order
    std::vector<AnchoringCurveDay> curve;
    std::size_t samplesExamined = 0;
};

// Tells the run to stop between two sample days (true: stop).
using AnchoringCancel = std::function<bool()>;

// The whole calculation. A port without harmonic constants gives no event and keeps both extremes
// at the initial depth and the start. Failures (a subordinate port's search or sampling) are
// passed on with their detail; `cancel`, when given and returning true, gives BadValue with detail
// "cancelled".
Outcome<AnchoringResult> RunAnchoringCalculation(const AnchoringInputs& inputs,
                                                 const AnchoringCancel& cancel = {});

} // namespace zephrune
