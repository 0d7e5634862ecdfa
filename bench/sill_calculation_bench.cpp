#include <benchmark/benchmark.h>

#include "bench_ports.h"
#include "engine/sill_calculation.h"

namespace {

using namespace zephrune;

constexpr double kSillFirstDay = 2461406.5; // 2027-01-01 0 h in the display zone

// The shared extended port as a main port, shown one hour east of its constants' zone.
DaySamplingInputs extendedSillPort() {
    DaySamplingInputs inputs;
    inputs.tide = bench::extendedTideInputs();
    inputs.displayZone = 2.0f;
    return inputs;
}

// The longest sill period: 366 days of 1,441 samples by the harmonic sum of 116 constituents,
// each sample handed to the crossing detector, with the graph's curve points.
void BM_SillPeriodOneYearExtended(benchmark::State& state) {
    SillPeriodInputs in;
    in.sampling = extendedSillPort();
    in.firstDay = kSillFirstDay;
    in.dayCount = kMaxSillPeriodDays;
    in.sillHeightMetres = 4.3f;
    std::size_t crossings = 0;
    for (auto _ : state) {
        Outcome<SillPeriodResult> result = ComputeSillPeriod(in);
        crossings = result->run.crossings.size();
        benchmark::DoNotOptimize(result->days.back().midnight);
    }
    state.counters["crossings"] = static_cast<double>(crossings);
    state.SetItemsProcessed(state.iterations() * kMaxSillPeriodDays * kSamplesPerDay);
}
BENCHMARK(BM_SillPeriodOneYearExtended)->Unit(benchmark::kMillisecond);

} // namespace
