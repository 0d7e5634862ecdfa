/*
 * Computes heights of the active port: a per-minute table built day by day from sample days, a
 * readout at one instant, and the corrected extremes of one day. For a subordinate port with
 * harmonic constants, the code first runs the period search with the secondary-port corrections
 * and then uses that list. The table hands it to the sampling, the readout interpolates between
 * the events that bracket the instant, and the day listing filters it. A main port uses the
 * harmonic sum directly, and a port without constants takes a corrected constant level.
 */
#include "engine/height_table.h"

#include "engine/calendar.h"
#include "engine/extremes.h"
#include "engine/numeric.h"
#include "engine/secondary_port.h"
#include "engine/synthesis.h"
#include "engine/texts.h"
#include "engine/tide_day.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zephrune {

namespace {

bool subordinate(const DaySamplingInputs& inputs) {
    // Every record kind other than Main counts as subordinate.
    return inputs.kind != PortRecordKind::Main;
}

} // namespace

Outcome<TideEventList> FindCorrectedHighLowWaters(const DaySamplingInputs& inputs,
                                                  SearchDays days) {
    Outcome<TideEventList> found = FindHighLowWaters(searchInputsOf(inputs), days);
    if (!found) {
        return found;
    }
    // The found list is moved into the corrections rather than copied.
    return ApplySecondaryPortCorrections(std::move(found).value(), inputs.foreign, inputs.french,
                                         inputs.heightUnitFactor);
}

int LeastHeightIncrement(int hours) {
    const int h = std::clamp(hours, kMinHeightTableHours, kMaxHeightTableHours);
    // Examples: 41 hours gives 2400 / 960 = 2.5, which rounds half to even to 2. 240 hours gives
    // 14.94, which rounds to 15. 1 hour gives 0, which is raised to 1.
    const double least = roundHalfEven((h * 60.0 - 60.0) / 960.0);
    return std::max(1, static_cast<int>(least));
}

double HeightTableStartAt(double now, float computerZone, float displayZone) {
    return clockMinuteOf(now + (displayZone - computerZone) / 24.0);
}

double HeightTableStartWithinCalendar(double start, int hours) {
    const int kept = std::clamp(hours, kMinHeightTableHours, kMaxHeightTableHours);
    // The span runs to the table's last minute, which it writes too.
    const double within = SpanStartWithinCalendar(start, kept / 24.0 + 1.0 / 1440.0);
    // An unchanged start is returned exactly as given; only a start that moved is cut to its whole
    // minute.
    return within == start ? start : clockMinuteOf(within);
}

Outcome<HeightTable> ComputeHeightTable(const DaySamplingInputs& inputs, double start, int hours) {
    HeightTable table;
    table.start = start;
    table.hours = std::clamp(hours, kMinHeightTableHours, kMaxHeightTableHours);
    const int last = table.minutes();
    // Both ends are held, so 24 hours gives 1441 values.
    table.heights.assign(static_cast<std::size_t>(last) + 1, 0.0f);

    // The lists are large; they live on the heap, once for the whole table.
    auto extremes = std::make_unique<TideEventList>();
    // For every other port the list stays empty and is passed empty to each sample day.
    const bool searchExtremes = inputs.tide.hasHarmonicData && subordinate(inputs);
    const double end = start + table.hours / 24.0;
    // The cursor steps by whole days up to the end. For 24 hours, d = 0 and d = 1 are both run, so
    // minute 1440 comes from the second day's sample 0.
    for (int d = 0; start + d <= end; ++d) {
        const double dayStart = start + d;
        if (searchExtremes) {
            const double midnight = EngineMidnightOfSampleDay(dayStart, inputs.tide.constituentZone,
                                                              inputs.displayZone);
            Outcome<TideEventList> found =
                FindCorrectedHighLowWaters(inputs, SearchDays{midnight - 1.0, midnight + 2.0});
            if (!found) {
                return Outcome<HeightTable>::failure(found.error(), found.detail());
            }
            *extremes = std::move(found).value();
        }
        Outcome<SampleDayPair> sampled = ComputeHeightDayValues(inputs, *extremes, dayStart);
        if (!sampled) {
            return Outcome<HeightTable>::failure(sampled.error(), sampled.detail());
        }
        // The port's own curve: the interpolated or corrected one when filled, else the synthesis.
        const SampleDay& day =
            sampled->second.branch != SamplingBranch::None ? sampled->second : sampled->first;
        // A constant day fills every minute with its first value, and the loop stops after this
        // single pass.
        if (day.branch == SamplingBranch::Constant) {
            std::fill(table.heights.begin(), table.heights.end(), day.heights[0]);
            break;
        }
        for (int n = 0; n < kSamplesPerDay; ++n) {
            // Sample n of day d lands on minute 1440 d + n. A later day overwrites a shared
            // minute, and samples past the table's end are dropped.
            const int minute = 1440 * d + n;
            if (minute > last) {
                break;
            }
            table.heights[static_cast<std::size_t>(minute)] =
                day.heights[static_cast<std::size_t>(n)];
        }
    }
    return table;
}

Outcome<float> ComputeHeightAtInstant(const DaySamplingInputs& inputs, double instant) {
    const TideInputs& tide = inputs.tide;
    if (!tide.hasHarmonicData) {
        // In this branch the instant is not used: the value is the same at every time.
        const float c70 = InterpolateFrenchCorrection(
            inputs.french.hwHeightSpring, inputs.french.hwHeightNeap, kMeanTideCoefficient);
        const float level = 10.0f * MeanLevelOf(tide) / 1000.0f;
        return (level + inputs.foreign.hwHeightOffset) * inputs.foreign.hwHeightRatio + c70;
    }
    // The display-zone instant becomes an engine day and a minute of that day, with the fraction
    // of the minute kept.
    const DayAndMinute at =
        CalculationDayOfInstant(instant, tide.constituentZone, inputs.displayZone);
    if (!subordinate(inputs)) {
        const DayCoefficients day = PrepareTideDay(tide, at.calculationJulianDay);
        return TideHeightAtMinute(day, at.minuteOfDay) / 1000.0f;
    }

    const double engineDay = at.calculationJulianDay;
    // The list is large, so it is held on the heap.
    auto found = std::make_unique<Outcome<TideEventList>>(
        FindCorrectedHighLowWaters(inputs, SearchDays{engineDay - 3.0, engineDay + 3.0}));
    if (!*found) {
        return Outcome<float>::failure(found->error(), found->detail());
    }
    const TideEventList& list = found->value();
    for (int i = 0; i + 1 < list.count(); ++i) {
        const double t0 = list[i].correctedTime;
        const double t1 = list[i + 1].correctedTime;
        // An instant exactly on an event takes the pair that starts there and so gets h0.
        if (t0 <= instant && instant < t1) {
            const double length = t1 - t0; // above 0: t0 <= instant < t1
            const double h0 = list[i].correctedHeight;
            const double h1 = list[i + 1].correctedHeight;
            const double value =
                h0 + (h1 - h0) * (1.0 - std::cos(kPi * (instant - t0) / length)) / 2.0;
            // Corrected heights are in the display unit; multiplying by the unit factor (metres
            // per unit) gives metres.
            return static_cast<float>(value * inputs.heightUnitFactor);
        }
    }
    return Outcome<float>::failure(ErrorCode::BadValue, "no extremes around the instant");
}

Outcome<std::vector<TideEvent>> CorrectedExtremesOfDay(const DaySamplingInputs& inputs,
                                                       double day) {
    // The search spans are given by SearchDaysForPeriod for the single day.
    auto found = std::make_unique<Outcome<TideEventList>>(FindCorrectedHighLowWaters(
        inputs, SearchDaysForPeriod(day, day, inputs.tide.constituentZone, inputs.displayZone)));
    if (!*found) {
        return Outcome<std::vector<TideEvent>>::failure(found->error(), found->detail());
    }
    // Only events whose shown minute lies on `day` are kept.
    return EventsListedOnDay(found->value(), day);
}

} // namespace zephrune
