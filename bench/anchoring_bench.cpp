#include <benchmark/benchmark.h>

#include "calculators/anchoring_texts.h"
#include "engine/anchoring.h"
#include "engine/height_table.h"

namespace {

using namespace zephrune;

constexpr double kAnchoringStart = 2461212.5 + 10.25 / 24.0; // 2026-06-21 10:15 in the display zone

// A port of the extended method with all 116 constituents set (a strong M2, every other
// constituent small), shown one hour east of its constants' zone.
DaySamplingInputs extendedAnchoringPort() {
    DaySamplingInputs in;
    in.tide.method = PredictionMethod::Extended;
    in.tide.constituentZone = 0.0f;
    in.tide.constituents.z0 = 420.0f;
    for (std::size_t i = 0; i < in.tide.constituents.pairs.size(); ++i) {
        in.tide.constituents.pairs[i] = {10.0f + float(i % 7) * 5.0f, float(i * 37 % 360)};
    }
    in.tide.constituents.pairs[kTenConstituentPositions[4]] = {2000.0f, 110.0f}; // M2
    in.tide.constituents.pairs[kTenConstituentPositions[6]] = {700.0f, 150.0f};  // S2
    in.tide.tenTable = tenTableFromSet(in.tide.constituents);
    in.displayZone = 1.0f;
    return in;
}

// A ship of 1.8 m with 1 m of clearance on a place charted at 1 m, for 365 days.
AnchoringInputs yearAtAnchor() {
    AnchoringInputs inputs;
    inputs.sampling = extendedAnchoringPort();
    inputs.start = kAnchoringStart;
    inputs.days = 365;
    inputs.levels = {1.0f, 1.8f, 1.0f};
    inputs.startTideHeight = *ComputeHeightAtInstant(inputs.sampling, kAnchoringStart);
    return inputs;
}

// A year at anchor: 366 sample days of 1,441 minutes (about 529,000 samples), each handed to the
// threshold detector, with the curve points and the least depths.
void BM_AnchoringYear(benchmark::State& state) {
    const AnchoringInputs inputs = yearAtAnchor();
    std::size_t events = 0;
    for (auto _ : state) {
        Outcome<AnchoringResult> run = RunAnchoringCalculation(inputs);
        events = run->events.size();
        benchmark::DoNotOptimize(run);
    }
    state.counters["events"] = double(events);
    state.SetItemsProcessed(state.iterations() * 366 * kSamplesPerDay);
}
BENCHMARK(BM_AnchoringYear)->Unit(benchmark::kMillisecond);

// The same year with what the window shows after it: the result lines and the day-by-day list.
void BM_AnchoringYearWithList(benchmark::State& state) {
    const AnchoringInputs inputs = yearAtAnchor();
    qsizetype lines = 0;
    for (auto _ : state) {
        Outcome<AnchoringResult> run = RunAnchoringCalculation(inputs);
        const AnchoringResultTexts results = anchoringResultTexts(*run, 1.0f, Language::English);
        const QStringList list = anchoringEventList(*run, Language::English);
        lines = list.size();
        benchmark::DoNotOptimize(results);
        benchmark::DoNotOptimize(list);
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_AnchoringYearWithList)->Unit(benchmark::kMillisecond);

} // namespace
