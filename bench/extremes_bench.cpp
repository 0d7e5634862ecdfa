#include <benchmark/benchmark.h>

#include "bench_ports.h"
#include "engine/extremes.h"
#include "engine/secondary_port.h"

namespace {

using namespace zephrune;

constexpr double kFirstDisplayDay = 2461041.5; // 2026-01-01 0 h
constexpr double kLastDisplayDay = 2461405.5;  // 2026-12-31 0 h

// The shared extended port, shown in zone +2.
ExtremesInputs extendedExtremesPort() {
    ExtremesInputs inputs;
    inputs.tide = bench::extendedTideInputs();
    inputs.displayZone = 2.0f;
    inputs.heightUnitFactor = 1.0f;
    return inputs;
}

// The high and low waters of a year (searched from a day before to two days after), as the tide
// tables ask for them: period search, then the subordinate-port corrections.
void BM_PeriodSearchOneYearExtended(benchmark::State& state) {
    const ExtremesInputs inputs = extendedExtremesPort();
    const SearchDays days = SearchDaysForPeriod(kFirstDisplayDay, kLastDisplayDay,
                                                inputs.tide.constituentZone, inputs.displayZone);
    int events = 0;
    for (auto _ : state) {
        Outcome<TideEventList> found = FindHighLowWaters(inputs, days);
        const TideEventList corrected =
            ApplySecondaryPortCorrections(std::move(found).value(), {}, {}, 1.0f);
        events = corrected.count();
        benchmark::DoNotOptimize(corrected[events - 1].correctedTime);
    }
    state.counters["events"] = events;
}
BENCHMARK(BM_PeriodSearchOneYearExtended)->Unit(benchmark::kMillisecond);

// The same year by the daily search (every varying species in the Newton step).
void BM_DailySearchOneYearExtended(benchmark::State& state) {
    const ExtremesInputs inputs = extendedExtremesPort();
    const SearchDays days = SearchDaysForPeriod(kFirstDisplayDay, kLastDisplayDay,
                                                inputs.tide.constituentZone, inputs.displayZone);
    for (auto _ : state) {
        Outcome<TideEventList> found = FindDailyHighLowWaters(inputs, days);
        benchmark::DoNotOptimize(found->count());
    }
}
BENCHMARK(BM_DailySearchOneYearExtended)->Unit(benchmark::kMillisecond);

// One shown day of the daily graph: four calculation days.
void BM_DailySearchOneDayExtended(benchmark::State& state) {
    const ExtremesInputs inputs = extendedExtremesPort();
    const SearchDays days = SearchDaysForPeriod(kFirstDisplayDay, kFirstDisplayDay,
                                                inputs.tide.constituentZone, inputs.displayZone);
    for (auto _ : state) {
        Outcome<TideEventList> found = FindDailyHighLowWaters(inputs, days);
        benchmark::DoNotOptimize(found->count());
    }
}
BENCHMARK(BM_DailySearchOneDayExtended)->Unit(benchmark::kMicrosecond);

} // namespace
