/*
 * Computes how the depth at an anchorage changes over a period and when it crosses three levels:
 * draft plus clearance, draft, and the ground itself. RunAnchoringCalculation samples each day,
 * keeps a thinned curve for drawing, and feeds every sample of days with a varying level to a
 * DepthThresholdDetector. The detector tracks the extremes and records an event at each change of
 * state, seeded with the start states taken from the tide height at the start. The least initial
 * depths are derived from the fall between the initial and the least depth found.
 */
#include "engine/anchoring.h"

#include "engine/calendar.h"
#include "engine/height_table.h"
#include "engine/numeric.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zephrune {

bool AnchoringStates::of(AnchoringKind kind) const {
    switch (kind) {
    case AnchoringKind::Clearance:
        return clearance;
    case AnchoringKind::Afloat:
        return afloat;
    case AnchoringKind::Covered:
        return covered;
    }
    // Reached only for a value outside the three named kinds.
    return false;
}

AnchoringStates AnchoringStartStates(float startTideHeight, const AnchoringLevels& levels) {
    // Depth is tide height plus charted depth, so each level becomes a tide height: with draft
    // 1.8, charted depth 2.5 and clearance 0.5, afloat is above -0.7, clearance above -0.2 and
    // covered above -2.5. The comparisons are strict, so a height exactly on a level counts as
    // below it.
    const float aboveAfloat = levels.draft - levels.chartedDepth;
    const float aboveClearance = aboveAfloat + levels.clearance;
    AnchoringStates states;
    states.clearance = startTideHeight > aboveClearance;
    states.afloat = startTideHeight > aboveAfloat;
    states.covered = startTideHeight > -levels.chartedDepth;
    return states;
}

DepthThresholdDetector::DepthThresholdDetector(double start, int days, float heightUnitFactor,
                                               const AnchoringLevels& levels, float initialDepth,
                                               const AnchoringStates& states)
    : m_start(start), m_periodEnd(start + days), m_unit(heightUnitFactor), m_draft(levels.draft),
      m_clearanceLevel(levels.draft + levels.clearance), m_maxDepth(initialDepth),
      m_maxDepthTime(start), m_minDepth(initialDepth), m_minDepthTime(start), m_states(states) {
    // About twelve crossings a day for a semidiurnal tide; the list grows beyond when it must.
    m_events.reserve(static_cast<std::size_t>(days) * 12 + 200);
}

void DepthThresholdDetector::examine(float depth, double instant) {
    // Samples outside [start, start + days] are ignored, so the extra sample day the run computes
    // adds no event.
    if (instant < m_start || instant > m_periodEnd) {
        return;
    }
    // Extremes are stored multiplied by the unit factor and compared after dividing back, so each
    // sample is compared in its own unit.
    if (depth > m_maxDepth / m_unit) {
        m_maxDepth = depth * m_unit;
        m_maxDepthTime = instant;
    }
    if (depth < m_minDepth / m_unit) {
        m_minDepth = depth * m_unit;
        m_minDepthTime = instant;
    }
    const float metres = depth * m_unit;
    const bool clearance = metres > m_clearanceLevel;
    const bool afloat = metres > m_draft;
    const bool covered = metres > 0.0f;
    // An event is recorded only on a change from the last state, so the start states decide
    // whether the first crossing counts; one sample crossing several levels gives events at the
    // same instant, in the order clearance, afloat, covered.
    if (clearance != m_states.clearance) {
        m_states.clearance = clearance;
        m_events.push_back({instant, clearance ? AnchoringEventCode::ClearanceRegained
                                               : AnchoringEventCode::ClearanceLost});
    }
    if (afloat != m_states.afloat) {
        m_states.afloat = afloat;
        m_events.push_back(
            {instant, afloat ? AnchoringEventCode::AfloatAgain : AnchoringEventCode::Grounding});
    }
    if (covered != m_states.covered) {
        m_states.covered = covered;
        m_events.push_back({instant, covered ? AnchoringEventCode::GroundCovered
                                             : AnchoringEventCode::GroundDries});
    }
}

LeastInitialDepths ComputeAnchoringLevels(float initialDepth, float minDepth,
                                          const AnchoringLevels& levels) {
    // Each least depth is the fall plus what must remain: with initial 5.0, least 2.0, draft 1.8
    // and clearance 0.5, the fall is 3.0 and the results are 5.3, 4.8 and 3.0.
    const float fall = initialDepth - minDepth;
    LeastInitialDepths least;
    least.clearance = fall + levels.draft + levels.clearance;
    least.afloat = fall + levels.draft;
    least.covered = fall;
    return least;
}

int AnchoringPeriodDays(double start, int requested) {
    // Any length other than a year is taken as given.
    if (requested != 365 && requested != 366) {
        return requested;
    }
    const CalendarState first = JulianDayToDate(start);
    const CalendarState later = JulianDayToDate(start + 366.0);
    // Adding 366 days lands on the same day of the month only when the span holds a 29 February:
    // from 1 March before a leap February it reaches 1 March again, otherwise 2 March.
    return first.DateDay == later.DateDay ? 366 : 365;
}

double AnchoringStartWithinCalendar(double start, int requested) {
    const int days = AnchoringPeriodDays(start, std::clamp(requested, 1, 366));
    // The span runs to the period's end, which the graph draws and its readout writes.
    // A start moved back keeps its period's length: neither 4699 nor 4700 (a century year not
    // divisible by 400) holds a 29 February.
    const double within = SpanStartWithinCalendar(start, days + 1.0 / 1440.0);
    // An unchanged start is returned exactly; a moved one is set on a clock minute.
    return within == start ? start : clockMinuteOf(within);
}

float ChartedDepthFromSounder(float reading, float offset, float tideHeightAtReading) {
    // Reading plus offset is the depth now, and taking off the tide height gives the charted
    // depth: reading 4.2, offset 0.4 and tide 1.1 give 3.5.
    const float depthNow = reading + offset;
    return depthNow - tideHeightAtReading;
}

Outcome<AnchoringResult> RunAnchoringCalculation(const AnchoringInputs& inputs,
                                                 const AnchoringCancel& cancel) {
    AnchoringResult result;
    result.start = inputs.start;
    result.days = inputs.days;
    // end is the start of the last day; periodEnd, one day later, is where the curve stops.
    result.end = inputs.start + inputs.days - 1;
    result.levels = inputs.levels;
    result.startTideHeight = inputs.startTideHeight;
    result.initialDepth = inputs.startTideHeight + inputs.levels.chartedDepth;
    result.startStates = AnchoringStartStates(inputs.startTideHeight, inputs.levels);

    const DaySamplingInputs& sampling = inputs.sampling;
    const float unit = sampling.heightUnitFactor;
    DepthThresholdDetector detector(inputs.start, inputs.days, unit, inputs.levels,
                                    result.initialDepth, result.startStates);
    const double periodEnd = result.end + 1.0;
    // The curve keeps one sample in every days + 7: a one-day run keeps samples 1, 9, 17 and so
    // on, a long run far fewer per day, so the total of points grows little with the period.
    const int step = inputs.days + 7;
    const bool subordinate = sampling.kind != PortRecordKind::Main;

    // The extremes of a subordinate port's sample day; the sample days themselves are large, so
    // both live on the heap once for the run.
    auto extremes = std::make_unique<TideEventList>();
    // day runs to days inclusive, one sample day past the period, so its last instants are
    // sampled; the detector drops what lies beyond.
    for (int day = 0; day <= inputs.days; ++day) {
        if (cancel && cancel()) {
            return Outcome<AnchoringResult>::failure(ErrorCode::BadValue, "cancelled");
        }
        const double sampleStart = inputs.start + day;
        // Only a subordinate port with harmonic data needs extremes, searched from one day before
        // to two days after the sample day's midnight; otherwise the list stays empty for the
        // whole run.
        if (sampling.tide.hasHarmonicData && subordinate) {
            const double midnight = EngineMidnightOfSampleDay(
                sampleStart, sampling.tide.constituentZone, sampling.displayZone);
            Outcome<TideEventList> found =
                FindCorrectedHighLowWaters(sampling, {midnight - 1.0, midnight + 2.0});
            if (!found) {
                return Outcome<AnchoringResult>::failure(found.error(), found.detail());
            }
            *extremes = std::move(found).value();
        }
        Outcome<SampleDayPair> pair =
            ComputeAnchoringDayDepths(sampling, *extremes, sampleStart, inputs.levels.chartedDepth);
        if (!pair) {
            return Outcome<AnchoringResult>::failure(pair.error(), pair.detail());
        }
        // The pair's first day serves a main port, its second any other kind.
        const SampleDay& samples = subordinate ? pair->second : pair->first;
        AnchoringCurveDay curve;
        curve.start = sampleStart;
        // Drawn depths are floored at 0, so dried ground plots on the axis; the detector gets the
        // unclamped values.
        curve.points.push_back({sampleStart, std::max(samples.heights[0], 0.0f)});
        for (int k = 1; k < kSamplesPerDay; k += step) {
            const double instant = sampleStart + k / 1440.0;
            if (instant > periodEnd) {
                break;
            }
            curve.points.push_back(
                {instant, std::max(samples.heights[static_cast<std::size_t>(k)], 0.0f)});
        }
        result.curve.push_back(std::move(curve));
        // Such days still get a curve but add to neither the events nor samplesExamined.
        if (samples.branch == SamplingBranch::Constant || samples.branch == SamplingBranch::None) {
            continue; // a constant level hands nothing to the detector
        }
        for (int n = 0; n < kSamplesPerDay; ++n) {
            detector.examine(samples.heights[static_cast<std::size_t>(n)],
                             samples.instants[static_cast<std::size_t>(n)]);
        }
        result.samplesExamined += kSamplesPerDay;
    }

    result.maxDepth = detector.maxDepth();
    result.maxDepthTime = detector.maxDepthTime();
    result.minDepth = detector.minDepth();
    result.minDepthTime = detector.minDepthTime();
    result.events = detector.takeEvents();
    // The detector's least depth starts at initialDepth, so with no sample examined the fall is 0.
    result.leastInitialDepths =
        ComputeAnchoringLevels(result.initialDepth, result.minDepth, inputs.levels);
    return result;
}

} // namespace zephrune
