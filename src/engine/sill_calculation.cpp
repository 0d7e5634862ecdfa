#include "engine/sill_calculation.h"

#include "engine/calendar.h"
#include "engine/numeric.h"
#include "engine/secondary_port.h"
#include "engine/texts.h"

#include <algorithm>
#include <memory>

namespace zephrune {

namespace {

// The corrected extremes around a display-zone day, searched from a day before to two days
// after. The list is large; it is returned on the heap.
Outcome<std::unique_ptr<TideEventList>> correctedExtremesAround(const DaySamplingInputs& inputs,
                                                                double day) {
    const SearchDays days =
        SearchDaysForPeriod(day, day, inputs.tide.constituentZone, inputs.displayZone);
    Outcome<TideEventList> found = FindHighLowWaters(searchInputsOf(inputs), days);
    if (!found) {
        return Outcome<std::unique_ptr<TideEventList>>::failure(found.error(), found.detail());
    }
    return std::make_unique<TideEventList>(ApplySecondaryPortCorrections(
        std::move(found).value(), inputs.foreign, inputs.french, inputs.heightUnitFactor));
}

// The port's own water over the sample day that starts at `day`: the subordinate curve (or
// corrected level) of a subordinate port, the synthesis (or level) of a main port. The extremes of
// a subordinate port with harmonic constants are searched around the day and corrected first.
// BadValue (detail "sampling") for a zone or a day the sampling refuses.
Outcome<SampleDay> sillWaterOfDay(const DaySamplingInputs& sampling, double day,
                                  PreparedDayCache& prepared) {
    const bool subordinate = sampling.kind != PortRecordKind::Main;
    std::unique_ptr<TideEventList> extremes;
    if (subordinate && sampling.tide.hasHarmonicData) {
        auto found = correctedExtremesAround(sampling, day);
        if (!found) {
            return Outcome<SampleDay>::failure(found.error(), found.detail());
        }
        extremes = std::move(found).value();
    }
    const TideEventList none;
    Outcome<SampleDayPair> sampled =
        ComputeSillDayHeights(sampling, extremes ? *extremes : none, day, &prepared);
    if (!sampled) {
        return Outcome<SampleDay>::failure(sampled.error(), sampled.detail());
    }
    SampleDay& water = subordinate ? sampled->second : sampled->first;
    if (water.branch == SamplingBranch::None) {
        return Outcome<SampleDay>::failure(ErrorCode::BadValue, "sampling");
    }
    return std::move(water);
}

} // namespace

// ---- Detection ----------------------------------------------------------------------------------

SillCrossingDetector::SillCrossingDetector(float sillHeightMetres, float heightUnitFactor)
    : m_sillHeight(sillHeightMetres), m_unitFactor(heightUnitFactor) {}

void SillCrossingDetector::beginDay(double dayStart) {
    m_dayStart = dayStart;
}

SillSide SillCrossingDetector::sideOf(float height) const {
    return static_cast<double>(height) * m_unitFactor >= m_sillHeight ? SillSide::Above
                                                                      : SillSide::Below;
}

void SillCrossingDetector::addSample(double instant, float height) {
    if (instant < m_dayStart) {
        return;
    }
    if (!m_run.sampled) {
        m_run.sampled = true;
        m_run.initialSide = sideOf(height);
        m_side = m_run.initialSide;
        m_lastInstant = instant;
        return;
    }
    if (instant <= m_lastInstant) {
        return;
    }
    m_lastInstant = instant;
    const SillSide side = sideOf(height);
    if (side != m_side) {
        m_side = side;
        m_run.crossings.push_back(SillCrossing{instant, side == SillSide::Above});
    }
}

void SillCrossingDetector::addSampleDay(const SampleDay& day) {
    for (std::size_t n = 0; n < day.heights.size(); ++n) {
        addSample(day.instants[n], day.heights[n]);
    }
}

// ---- Days ---------------------------------------------------------------------------------------

SillSide SillSideAt(const SillRun& run, double instant) {
    SillSide side = run.sampled ? run.initialSide : SillSide::Below;
    for (const SillCrossing& crossing : run.crossings) {
        if (crossing.instant > instant) {
            break;
        }
        side = crossing.rising ? SillSide::Above : SillSide::Below;
    }
    return side;
}

std::vector<SillDayResult> SillResultsByDay(const SillRun& run, double firstDay, int dayCount) {
    std::vector<SillDayResult> days;
    days.reserve(static_cast<std::size_t>(std::max(dayCount, 0)));
    SillSide side = run.sampled ? run.initialSide : SillSide::Below;
    std::size_t next = 0;
    const std::size_t count = run.crossings.size();
    for (int d = 0; d < dayCount; ++d) {
        SillDayResult day;
        day.midnight = firstDay + d;
        day.side = side;
        // Crossings before this day (none when the run began on the first day) are left out.
        while (next < count && ShownDayOf(run.crossings[next].instant) < day.midnight) {
            side = run.crossings[next].rising ? SillSide::Above : SillSide::Below;
            ++next;
        }
        day.side = side;
        while (next < count && ShownDayOf(run.crossings[next].instant) == day.midnight) {
            day.crossings.push_back(run.crossings[next]);
            side = run.crossings[next].rising ? SillSide::Above : SillSide::Below;
            ++next;
        }
        days.push_back(std::move(day));
    }
    return days;
}

std::vector<int> SillCurveMinutes(int dayCount) {
    const int step = std::max(dayCount, 1) + 7;
    std::vector<int> minutes{0};
    for (int minute = 1; minute <= 1440; minute += step) {
        minutes.push_back(minute);
    }
    return minutes;
}

// ---- The period ---------------------------------------------------------------------------------

Outcome<SillPeriodResult> ComputeSillPeriod(const SillPeriodInputs& inputs) {
    if (inputs.dayCount < 1 || inputs.dayCount > kMaxSillPeriodDays) {
        return Outcome<SillPeriodResult>::failure(ErrorCode::BadValue, "period");
    }
    const DaySamplingInputs& sampling = inputs.sampling;
    const std::vector<int> minutes = SillCurveMinutes(inputs.dayCount);

    SillCrossingDetector detector(inputs.sillHeightMetres, sampling.heightUnitFactor);
    PreparedDayCache prepared;
    // The water one minute before the first midnight (23:59 of the day before, sampled as the
    // period's days are) sets the side the run starts on, so that a crossing at that midnight is
    // detected and opens the first day. A day before that cannot be sampled leaves the side to
    // the first midnight.
    if (Outcome<SampleDay> before = sillWaterOfDay(sampling, inputs.firstDay - 1.0, prepared)) {
        constexpr auto kMinuteBeforeMidnight = static_cast<std::size_t>(kSamplesPerDay - 2);
        detector.addSample(before->instants[kMinuteBeforeMidnight],
                           before->heights[kMinuteBeforeMidnight]);
    }
    SillPeriodResult result;
    result.curves.reserve(static_cast<std::size_t>(inputs.dayCount));
    for (int d = 0; d < inputs.dayCount; ++d) {
        const double day = inputs.firstDay + d;
        Outcome<SampleDay> sampled = sillWaterOfDay(sampling, day, prepared);
        if (!sampled) {
            return Outcome<SillPeriodResult>::failure(sampled.error(), sampled.detail());
        }
        const SampleDay& water = *sampled;
        detector.beginDay(day);
        detector.addSampleDay(water);

        std::vector<SillCurvePoint> curve;
        curve.reserve(minutes.size());
        for (int minute : minutes) {
            curve.push_back(
                SillCurvePoint{minute, water.heights[static_cast<std::size_t>(minute)]});
        }
        result.curves.push_back(std::move(curve));
    }
    result.run = detector.takeRun();
    result.days = SillResultsByDay(result.run, inputs.firstDay, inputs.dayCount);
    return result;
}

Outcome<std::vector<TideEvent>> SillDayExtremes(const DaySamplingInputs& inputs, double day) {
    std::vector<TideEvent> events;
    if (!inputs.tide.hasHarmonicData) {
        return events;
    }
    auto found = correctedExtremesAround(inputs, day);
    if (!found) {
        return Outcome<std::vector<TideEvent>>::failure(found.error(), found.detail());
    }
    return EventsListedOnDay(**found, day);
}

// ---- The period's end ---------------------------------------------------------------------------

SillPeriodCheck CheckSillPeriodEnd(double start, double chosenEnd) {
    const double end = midnightOf(chosenEnd);
    if (end < start) {
        return SillPeriodCheck::EndBeforeStart;
    }
    const CalendarState s = JulianDayToDate(start);
    const CalendarState e = JulianDayToDate(end);
    const bool tooLong =
        e.DateYear > s.DateYear + 1 ||
        (e.DateYear == s.DateYear + 1 &&
         (e.DateMonth > s.DateMonth || (e.DateMonth == s.DateMonth && e.DateDay >= s.DateDay)));
    return tooLong ? SillPeriodCheck::LongerThanYear : SillPeriodCheck::Accepted;
}

} // namespace zephrune
