#include <benchmark/benchmark.h>

#include "engine/extremes.h"
#include "engine/secondary_port.h"

namespace {

using namespace zephrune;

constexpr double kFirstDisplayDay = 2461041.5; // 2026-01-01 0 h
constexpr double kLastDisplayDay = 2461405.5;  // 2026-12-31 0 h

// A semidiurnal port with every one of the 116 constituents non-zero, ten of them realistic.
ExtremesInputs extendedPort() {
    ExtremesInputs inputs;
    TideInputs& in = inputs.tide;
    in.method = PredictionMethod::Extended;
    in.constituentZone = 1.0f;
    in.tenTable.meanLevel = 430.0f;
    in.tenTable.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    in.tenTable.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    in.constituents = setFromTenTable(in.tenTable);
    for (int i = 0; i < kConstituentCount; ++i) {
        if (in.constituents.pairs[static_cast<std::size_t>(i)].amplitude == 0.0f) {
            in.constituents.pairs[static_cast<std::size_t>(i)] = {
                5.0f + static_cast<float>(i % 11), static_cast<float>((47 * i) % 360)};
        }
    }
    inputs.displayZone = 2.0f;
    inputs.heightUnitFactor = 1.0f;
    return inputs;
}

// The high and low waters of a year (searched from a day before to two days after), as the tide
// tables ask for them: period search, then the subordinate-port corrections.
void BM_PeriodSearchOneYearExtended(benchmark::State& state) {
    const ExtremesInputs inputs = extendedPort();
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
    const ExtremesInputs inputs = extendedPort();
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
    const ExtremesInputs inputs = extendedPort();
    const SearchDays days = SearchDaysForPeriod(kFirstDisplayDay, kFirstDisplayDay,
                                                inputs.tide.constituentZone, inputs.displayZone);
    for (auto _ : state) {
        Outcome<TideEventList> found = FindDailyHighLowWaters(inputs, days);
        benchmark::DoNotOptimize(found->count());
    }
}
BENCHMARK(BM_DailySearchOneDayExtended)->Unit(benchmark::kMicrosecond);

} // namespace
