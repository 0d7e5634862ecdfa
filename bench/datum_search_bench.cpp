#include <benchmark/benchmark.h>

#include "engine/datum_search.h"

namespace {

using namespace zephrune;

constexpr double kDatumNow = 2461213.0; // 2026-06-21 12:00 UT

// A port as the FES 2004 import makes it: Q1, O1, K1, N2, M2, S2 and M4, simplified method.
DatumSearchInputs fesPort() {
    DatumSearchInputs in;
    in.method = PredictionMethod::Simplified;
    in.constituentZone = 0.0f;
    in.nowJulianDay = kDatumNow;
    in.constituents.pairs[8] = {20.0f, 290.0f};    // Q1
    in.constituents.pairs[10] = {65.0f, 330.0f};   // O1
    in.constituents.pairs[18] = {70.0f, 80.0f};    // K1
    in.constituents.pairs[33] = {300.0f, 80.0f};   // N2
    in.constituents.pairs[38] = {1500.0f, 100.0f}; // M2
    in.constituents.pairs[45] = {520.0f, 140.0f};  // S2
    in.constituents.pairs[67] = {40.0f, 210.0f};   // M4
    return in;
}

// A port with every one of the 116 constituents non-zero, extended method.
DatumSearchInputs fullPort() {
    DatumSearchInputs in = fesPort();
    in.method = PredictionMethod::Extended;
    for (int i = 0; i < kConstituentCount; ++i) {
        if (in.constituents.pairs[i].amplitude == 0.0f) {
            in.constituents.pairs[i] = {5.0f + i % 11, static_cast<float>((47 * i) % 360)};
        }
    }
    return in;
}

// The whole chart-datum estimation: 6,941 day set-ups and 6,941 x 1,441 minute heights.
void BM_EstimateDatumLevels(benchmark::State& state) {
    const bool extended = state.range(0) == 1;
    const DatumSearchInputs in = extended ? fullPort() : fesPort();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EstimateDatumLevels(in));
    }
    state.SetItemsProcessed(state.iterations() * kDatumSearchDays * kDatumMinutesPerDay);
    state.SetLabel(extended ? "extended, 116 constituents" : "simplified, FES 2004 port");
}
BENCHMARK(BM_EstimateDatumLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
