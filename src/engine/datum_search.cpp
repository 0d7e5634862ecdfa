#include "engine/datum_search.h"

#include "engine/calendar.h"
#include "engine/numeric.h"
#include "engine/synthesis.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace zephrune {

bool HasConstituents(const ConstituentSet& set) {
    float sum = 0.0f;
    for (const ConstituentPair& pair : set.pairs) {
        sum += std::fabs(pair.amplitude);
    }
    return sum != 0.0f;
}

Outcome<DatumSearch> EstimateDatumLevels(const DatumSearchInputs& inputs,
                                         const DatumProgress& progress,
                                         const std::atomic<bool>* cancel) {
    if (!isZoneInRange(inputs.constituentZone)) {
        return Outcome<DatumSearch>::failure(ErrorCode::BadValue, "ConstituentZone");
    }
    if (const std::string_view field = firstConstituentValueOutOfRange(inputs.constituents);
        !field.empty()) {
        return Outcome<DatumSearch>::failure(ErrorCode::BadValue, std::string(field));
    }
    if (!std::isfinite(inputs.nowJulianDay)) {
        return Outcome<DatumSearch>::failure(ErrorCode::BadValue, "Now");
    }

    DatumSearch search;
    search.SearchFirstDay =
        midnightOf(inputs.nowJulianDay + static_cast<double>(inputs.constituentZone) / 24.0);
    search.SearchLastDay = search.SearchFirstDay + (kDatumSearchDays - 1);
    if (!HasConstituents(inputs.constituents)) {
        return search;
    }
    search.searched = true;

    double sumOfDailyLows = 0.0;
    for (int d = 0; d < kDatumSearchDays; ++d) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            search.cancelled = true;
            break;
        }
        const double searchDay = search.SearchFirstDay + d;
        const DayMinuteHeights heights = MinuteHeightsOfDay(SetUpDailyArguments(
            inputs.constituents, inputs.constituentZone, inputs.method, searchDay));

        // The day's lowest in millimetres: metres are these divided by 1000 in single precision,
        // which keeps the order, so the lowest of the metres is that of the millimetres.
        float lowestMillimetres = 0.0f;
        for (float h : heights) {
            lowestMillimetres = h < lowestMillimetres ? h : lowestMillimetres;
        }
        const float dailyLowest = lowestMillimetres / 1000.0f;
        if (dailyLowest < search.LowestTideHeight) {
            // The earliest minute whose height in metres is the day's lowest (two heights a few
            // hundredths of a micrometre apart may divide to the same metres).
            for (std::size_t m = 0; m < heights.size(); ++m) {
                if (heights[m] / 1000.0f == dailyLowest) {
                    search.LowestTideHeight = dailyLowest;
                    search.LowestTideTime = searchDay + static_cast<double>(m) / 1440.0;
                    break;
                }
            }
        }
        sumOfDailyLows += static_cast<double>(dailyLowest);
        search.daysDone = d + 1;
        if (progress) {
            progress(search.daysDone);
        }
    }
    if (!search.cancelled) {
        search.MeanLowestLowWater = sumOfDailyLows / kDatumSearchDays;
    }
    return search;
}

} // namespace zephrune
