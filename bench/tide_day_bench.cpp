#include <algorithm>

#include <benchmark/benchmark.h>

#include "engine/synthesis.h"
#include "engine/tide_day.h"

namespace {

using namespace zephrune;

constexpr double kFirstDay = 2461041.5; // 2026-01-01, 0 h in the constituent zone

// A semidiurnal port with all ten stored constituents.
TideInputs simplifiedPort() {
    TideInputs in;
    in.method = PredictionMethod::Simplified;
    in.constituentZone = 1.0f;
    in.tenTable.meanLevel = 430.0f;
    in.tenTable.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    in.tenTable.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    in.constituents = setFromTenTable(in.tenTable);
    return in;
}

// The same port with every one of the 116 constituents non-zero (the costliest extended set-up).
TideInputs extendedPort() {
    TideInputs in = simplifiedPort();
    in.method = PredictionMethod::Extended;
    for (int i = 0; i < kConstituentCount; ++i) {
        if (in.constituents.pairs[i].amplitude == 0.0f) {
            in.constituents.pairs[i] = {5.0f + i % 11, static_cast<float>((47 * i) % 360)};
        }
    }
    return in;
}

// Lowest height of every minute (0 to 1439) of `days` days from kFirstDay, a day at a time.
float scanMinutes(const TideInputs& in, int days) {
    float lowest = 1e30f;
    for (int d = 0; d < days; ++d) {
        const DayMinuteHeights heights = MinuteHeightsOfDay(PrepareTideDay(in, kFirstDay + d));
        for (int m = 0; m < 1440; ++m) {
            lowest = std::min(lowest, heights[static_cast<std::size_t>(m)]);
        }
    }
    return lowest;
}

// The same scan with one TideHeightAtMinute call (a cosine per species) for each minute.
float scanMinutesOneByOne(const TideInputs& in, int days) {
    float lowest = 1e30f;
    for (int d = 0; d < days; ++d) {
        const DayCoefficients day = PrepareTideDay(in, kFirstDay + d);
        for (int m = 0; m < 1440; ++m) {
            lowest = std::min(lowest, TideHeightAtMinute(day, m));
        }
    }
    return lowest;
}

// One day of the simplified method: set-up and the 1,440 minute heights.
void BM_SimplifiedHeightsOneDay(benchmark::State& state) {
    const TideInputs in = simplifiedPort();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanMinutes(in, 1));
    }
    state.SetItemsProcessed(state.iterations() * 1440);
}
BENCHMARK(BM_SimplifiedHeightsOneDay)->Unit(benchmark::kMicrosecond);

// Every minute of a year (365 days) of the simplified method.
void BM_SimplifiedHeightsOneYear(benchmark::State& state) {
    const TideInputs in = simplifiedPort();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanMinutes(in, 365));
    }
    state.SetItemsProcessed(state.iterations() * 365 * 1440);
}
BENCHMARK(BM_SimplifiedHeightsOneYear)->Unit(benchmark::kMillisecond);

// The day set-up alone of the extended method (116 constituents, nodal corrections).
void BM_ExtendedPrepareTideDay(benchmark::State& state) {
    const TideInputs in = extendedPort();
    double day = kFirstDay;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PrepareTideDay(in, day));
        day += 1.0;
    }
}
BENCHMARK(BM_ExtendedPrepareTideDay)->Unit(benchmark::kMicrosecond);

// The chart-datum search's work: every minute of 19 years (6,940 days) by the extended method,
// keeping the lowest height.
void BM_ExtendedHeightsNineteenYears(benchmark::State& state) {
    const TideInputs in = extendedPort();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanMinutes(in, 6940));
    }
    state.SetItemsProcessed(state.iterations() * 6940 * 1440);
}
BENCHMARK(BM_ExtendedHeightsNineteenYears)->Unit(benchmark::kMillisecond)->Iterations(3);

// A year of extended minute heights a day at a time, and one minute at a time.
void BM_ExtendedHeightsOneYear(benchmark::State& state) {
    const TideInputs in = extendedPort();
    const bool oneByOne = state.range(0) == 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(oneByOne ? scanMinutesOneByOne(in, 365) : scanMinutes(in, 365));
    }
    state.SetItemsProcessed(state.iterations() * 365 * 1440);
    state.SetLabel(oneByOne ? "one call a minute" : "a day at a time");
}
BENCHMARK(BM_ExtendedHeightsOneYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
