/*
 * Builds a sample day of 1,441 heights, one per minute from the start instant S to S + 1 in the
 * display zone. It has three ways to do so: harmonic synthesis from the engine's minute heights of
 * the constituent-zone days that cover it, cosine interpolation between corrected high and low
 * waters, or a constant level when the port has no harmonic data. ComputeSampleDay chooses the
 * ways and fills the two days of a pair; the named entry points differ only in use, cache and, for
 * anchoring, an added depth. PreparedDayCache lets successive calls reuse minute heights of engine
 * days already prepared.
 */
#include "engine/day_sampling.h"

#include "engine/calendar.h"
#include "engine/numeric.h"
#include "engine/secondary_port.h"
#include "engine/synthesis.h"

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

// Index of the last sample, S + 1440 minutes.
constexpr int kLastSample = kSamplesPerDay - 1; // 1440

// The sample index of an instant: minutes from S rounded half to even.
double sampleIndexOf(double instant, double start) {
    // Example: 30 s after S gives 0.5, which rounds to sample 0; 90 s gives 1.5, which rounds to
    // sample 2.
    return roundHalfEven((instant - start) * 1440.0);
}

} // namespace

double EngineMidnightOfSampleDay(double start, float constituentZone, float displayZone) {
    // Moves S into the constituent zone and returns the Julian-day midnight of the day holding it:
    // S = 2460000.5, zones 1 and 0, gives 2460000.5417 + 0.5, whole part 2460001, minus 0.5 =
    // 2460000.5.
    return basicInt(start + (constituentZone - displayZone) / 24.0 + 0.5) - 0.5;
}

const DayMinuteHeights& PreparedDayCache::minuteHeights(const TideInputs& tide, double engineDay) {
    // Entries are matched by engine day alone, by exact equality; the tide argument is used only
    // on a miss.
    for (int i = 0; i < m_count; ++i) {
        if (m_keys[static_cast<std::size_t>(i)] == engineDay) {
            return m_days[static_cast<std::size_t>(i)];
        }
    }
    // A miss overwrites slots in turn, the oldest first once all kSize are filled, so a returned
    // reference stays valid until kSize further misses.
    const auto slot = static_cast<std::size_t>(m_next);
    m_days[slot] = MinuteHeightsOfDay(PrepareTideDay(tide, engineDay));
    m_keys[slot] = engineDay;
    m_next = (m_next + 1) % kSize;
    m_count = std::min(m_count + 1, kSize);
    return m_days[slot];
}

SampleDay SynthesiseSampleDay(const DaySamplingInputs& inputs, double start,
                              PreparedDayCache* cache) {
    SampleDay day;
    // A zone out of range or a non-finite S leaves branch None and every sample at its default.
    if (!isZoneInRange(inputs.tide.constituentZone) || !isZoneInRange(inputs.displayZone) ||
        !std::isfinite(start)) {
        return day; // branch None: nothing was filled
    }
    day.branch = SamplingBranch::Synthesis;
    const float constituentZone = inputs.tide.constituentZone;
    const double engineStart = start + (constituentZone - inputs.displayZone) / 24.0;
    const double firstDay = midnightOf(engineStart);
    // lastDay is two days after firstDay, so at most three engine days are prepared; the loop
    // stops earlier once a minute falls past sample 1440.
    const double lastDay = basicInt(engineStart + 1.5) + 0.5;

    for (double engineDay = firstDay; engineDay <= lastDay; engineDay += 1.0) {
        DayMinuteHeights local{};
        if (cache == nullptr) {
            local = MinuteHeightsOfDay(PrepareTideDay(inputs.tide, engineDay));
        }
        const DayMinuteHeights& minuteHeights =
            cache != nullptr ? cache->minuteHeights(inputs.tide, engineDay) : local;
        // Each sample records which prepared day gave it, as an index into preparedDays.
        const auto source = static_cast<std::uint8_t>(day.preparedCount);
        day.preparedDays[static_cast<std::size_t>(day.preparedCount)] = engineDay;
        ++day.preparedCount;
        // Minute 1440 of one day and minute 0 of the next are the same instant and land on the
        // same sample, which the later day rewrites.
        for (int minute = 0; minute <= 1440; ++minute) {
            const double instant =
                InstantOfMinute(engineDay, minute, constituentZone, inputs.displayZone);
            const double n = sampleIndexOf(instant, start);
            // Later minutes and days map only further on, so nothing is left to write.
            if (n > kLastSample) {
                return day;
            }
            if (n < 0) {
                continue;
            }
            const auto index = static_cast<std::size_t>(n);
            day.heights[index] = HeightInDisplayUnit(
                minuteHeights[static_cast<std::size_t>(minute)], inputs.heightUnitFactor);
            day.instants[index] = instant;
            day.sourceDay[index] = source;
        }
    }
    return day;
}

Outcome<SampleDay> InterpolateSampleDay(const TideEventList& extremes, double start) {
    const int count = extremes.count();
    // a: the last extreme before the sample day; b: the first at or after its end.
    int firstInDay = 0;
    // Both scans take the extremes in ascending corrected time.
    while (firstInDay < count && extremes[firstInDay].correctedTime < start) {
        ++firstInDay;
    }
    int last = firstInDay;
    while (last < count && extremes[last].correctedTime < start + 1.0) {
        ++last;
    }
    // An extreme is needed strictly before S and another at or after S + 1, so every sample lies
    // between two extremes.
    if (firstInDay == 0 || last == count) {
        return Outcome<SampleDay>::failure(ErrorCode::BadValue, "extremes do not cover the day");
    }

    SampleDay day;
    day.branch = SamplingBranch::Interpolation;
    // Segments a .. b - 1 reach from before S to at or after S + 1, so every sample is written;
    // segment b can only rewrite sample 1440, when T(b) rounds to it.
    for (int i = firstInDay - 1; i <= last && i + 1 < count; ++i) {
        const double t0 = extremes[i].correctedTime;
        const double t1 = extremes[i + 1].correctedTime;
        const double h0 = extremes[i].correctedHeight;
        const double h1 = extremes[i + 1].correctedHeight;
        const double length = t1 - t0;
        // Refused before the division by the segment length.
        if (length == 0.0) {
            return Outcome<SampleDay>::failure(ErrorCode::BadValue, "two extremes at one instant");
        }
        const double nFirst = sampleIndexOf(t0, start);
        const double nLast = sampleIndexOf(t1, start);
        if (nFirst > kLastSample) {
            break;
        }
        for (double n = std::max(nFirst, 0.0); n <= std::min(nLast, double(kLastSample)); ++n) {
            const double instant = start + n / 1440.0;
            const double f = instant - t0;
            const auto index = static_cast<std::size_t>(n);
            day.heights[index] =
                static_cast<float>(h0 + (h1 - h0) * (1.0 - std::cos(kPi * f / length)) / 2.0);
            day.instants[index] = instant;
        }
    }
    return day;
}

ConstantSampleDays ConstantSampleDay(const DaySamplingInputs& inputs, double start) {
    const float factor = inputs.heightUnitFactor;
    // The mean level is scaled by 10 before the same display-unit conversion the minute heights
    // take.
    const float level = HeightInDisplayUnit(10.0f * MeanLevelOf(inputs.tide), factor);
    const float c70 = InterpolateFrenchCorrection(inputs.french.hwHeightSpring,
                                                  inputs.french.hwHeightNeap, 70.0f);
    const float offsetInUnit = inputs.foreign.hwHeightOffset / factor;
    const float c70InUnit = c70 / factor;
    // Foreign offset and ratio applied to the level, then the French high-water height correction
    // interpolated between spring and neap at 70 added; both corrections are divided by the unit
    // factor.
    const float corrected = (level + offsetInUnit) * inputs.foreign.hwHeightRatio + c70InUnit;

    ConstantSampleDays days;
    days.level.branch = SamplingBranch::Constant;
    days.corrected.branch = SamplingBranch::Constant;
    days.level.heights.fill(level);
    days.corrected.heights.fill(corrected);
    for (int n = 0; n <= kLastSample; ++n) {
        const double instant = start + n / 1440.0;
        days.level.instants[static_cast<std::size_t>(n)] = instant;
        days.corrected.instants[static_cast<std::size_t>(n)] = instant;
    }
    return days;
}

Outcome<SampleDayPair> ComputeSampleDay(const DaySamplingInputs& inputs,
                                        const TideEventList& correctedExtremes, double start,
                                        SamplingUse use, PreparedDayCache* cache) {
    SampleDayPair pair;
    // Without harmonic data both days are constant, whatever the use and kind.
    if (!inputs.tide.hasHarmonicData) {
        ConstantSampleDays constant = ConstantSampleDay(inputs, start);
        pair.first = constant.level;
        pair.second = constant.corrected;
        return pair;
    }
    const bool subordinate = inputs.kind != PortRecordKind::Main;
    // A subordinate port's synthesised tide is computed only for the daily graph; a main port
    // always gets it, and its second day stays default.
    if (use == SamplingUse::DailyGraph || !subordinate) {
        pair.first = SynthesiseSampleDay(inputs, start, cache);
    }
    if (subordinate) {
        Outcome<SampleDay> interpolated = InterpolateSampleDay(correctedExtremes, start);
        // An interpolation failure fails the whole pair, even when the first day was synthesised.
        if (!interpolated) {
            return Outcome<SampleDayPair>::failure(interpolated.error(), interpolated.detail());
        }
        pair.second = std::move(interpolated).value();
    }
    return pair;
}

Outcome<SampleDayPair> ComputeDailyHeights(const DaySamplingInputs& inputs,
                                           const TideEventList& dailyExtremes, double start) {
    return ComputeSampleDay(inputs, dailyExtremes, start, SamplingUse::DailyGraph);
}

Outcome<SampleDayPair> ComputeHeightDayValues(const DaySamplingInputs& inputs,
                                              const TideEventList& extremes, double start) {
    return ComputeSampleDay(inputs, extremes, start, SamplingUse::Calculator);
}

Outcome<SampleDayPair> ComputeSillDayHeights(const DaySamplingInputs& inputs,
                                             const TideEventList& extremes, double start,
                                             PreparedDayCache* cache) {
    return ComputeSampleDay(inputs, extremes, start, SamplingUse::Calculator, cache);
}

Outcome<SampleDayPair> ComputeAnchoringDayDepths(const DaySamplingInputs& inputs,
                                                 const TideEventList& extremes, double start,
                                                 float chartedDepthMetres) {
    Outcome<SampleDayPair> pair =
        ComputeSampleDay(inputs, extremes, start, SamplingUse::Calculator);
    if (pair) {
        // Charted depth in metres turned into display units: with a factor of 0.3048, 10 m becomes
        // about 32.81; days left at branch None are not shifted.
        const float depth = chartedDepthMetres / inputs.heightUnitFactor;
        for (SampleDay* day : {&pair->first, &pair->second}) {
            if (day->branch != SamplingBranch::None) {
                for (float& height : day->heights) {
                    height = height + depth;
                }
            }
        }
    }
    return pair;
}

ExtremesInputs searchInputsOf(const DaySamplingInputs& inputs) {
    // Only the tide, display zone and unit factor are copied; other search fields keep their
    // defaults.
    ExtremesInputs search;
    search.tide = inputs.tide;
    search.displayZone = inputs.displayZone;
    search.heightUnitFactor = inputs.heightUnitFactor;
    return search;
}

} // namespace zephrune
