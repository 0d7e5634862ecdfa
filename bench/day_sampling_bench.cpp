#include <benchmark/benchmark.h>

#include "engine/day_sampling.h"

namespace {

using namespace zephrune;

constexpr double kSamplingStart = 2461212.5; // 2026-06-21 00:00 in the display zone

// A semidiurnal port with the ten stored constituents, shown one hour east of its constants'
// zone so that the sample day spans two engine days.
DaySamplingInputs samplingPort(PredictionMethod method) {
    DaySamplingInputs in;
    in.tide.method = method;
    in.tide.constituentZone = 0.0f;
    in.tide.tenTable.meanLevel = 430.0f;
    in.tide.tenTable.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    in.tide.tenTable.phases = {300, 80, 330, 290, 100, 80, 140, 200, 210, 250};
    in.tide.constituents = setFromTenTable(in.tide.tenTable);
    in.displayZone = 1.0f;
    return in;
}

// One sample day by the harmonic sum: two day set-ups and 1,441 minute heights.
void BM_SynthesisedSampleDay(benchmark::State& state) {
    const DaySamplingInputs in = samplingPort(static_cast<PredictionMethod>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SynthesiseSampleDay(in, kSamplingStart));
    }
    state.SetItemsProcessed(state.iterations() * kSamplesPerDay);
}
BENCHMARK(BM_SynthesisedSampleDay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One sample day of a subordinate port: one cosine per minute between corrected extremes.
void BM_InterpolatedSampleDay(benchmark::State& state) {
    TideEventList list;
    for (int i = 0; i < 8; ++i) {
        TideEvent e;
        e.isHigh = i % 2 == 1;
        e.correctedTime = kSamplingStart - 0.2 + i * 0.2588;
        e.correctedHeight = e.isHigh ? 5.0f : 1.0f;
        list.insert(i, e);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(InterpolateSampleDay(list, kSamplingStart));
    }
    state.SetItemsProcessed(state.iterations() * kSamplesPerDay);
}
BENCHMARK(BM_InterpolatedSampleDay)->Unit(benchmark::kMicrosecond);

} // namespace
