#include <benchmark/benchmark.h>

#include "bench_ports.h"
#include "engine/chart_slots.h"
#include "engine/stream_tide.h"

#include <vector>

namespace {

using namespace zephrune;

constexpr double kAtlasNow = 2461200.5 + 10.0 / 24.0; // 2026-06-09 10 h in the display zone

StreamReferencePort extendedReference() {
    const TideInputs tide = bench::extendedTideInputs();
    StreamReferencePort reference;
    reference.method = tide.method;
    reference.port.constituentZone = tide.constituentZone;
    reference.port.tenTable = tide.tenTable;
    reference.port.constituents = tide.constituents;
    return reference;
}

std::vector<float> hourlyAtlas() {
    std::vector<float> offsets;
    for (int h = -6; h <= 6; ++h) {
        offsets.push_back(static_cast<float>(h));
    }
    return offsets;
}

// The six charts around now, as the viewer's first page asks for them: the high and low waters of
// a 116-constituent reference port over the twelve-day window, the slots of an hourly atlas, the
// page that holds now and the captions of its six slots.
void BM_StreamAtlasSixChartsAroundNow(benchmark::State& state) {
    const StreamReferencePort reference = extendedReference();
    const std::vector<float> offsets = hourlyAtlas();
    std::size_t slotCount = 0;
    for (auto _ : state) {
        const auto events = ComputeReferenceEvents(reference, kAtlasNow, 2.0f, 1.0f);
        const auto chartSlots = BuildChartSlots(*events, offsets, reference.port.tenTable);
        const int page = FindStartPage(*chartSlots, kAtlasNow).value_or(0);
        for (int p = 0; p < kSlotsPerPage; ++p) {
            benchmark::DoNotOptimize(SlotCaption((*chartSlots)[static_cast<std::size_t>(page + p)],
                                                 2.0f, Language::French));
        }
        slotCount = chartSlots->size();
    }
    state.counters["slots"] = static_cast<double>(slotCount);
}
BENCHMARK(BM_StreamAtlasSixChartsAroundNow)->Unit(benchmark::kMillisecond);

// A day of slots once the events are known (a page step that stays inside the computed window):
// the slots of a half-hourly atlas from -6 to +6 h, and the 48 captions of a day of them.
void BM_StreamAtlasDayOfSlots(benchmark::State& state) {
    const StreamReferencePort reference = extendedReference();
    std::vector<float> offsets;
    for (int h = -12; h <= 12; ++h) {
        offsets.push_back(0.5f * static_cast<float>(h));
    }
    const auto events = ComputeReferenceEvents(reference, kAtlasNow, 2.0f, 1.0f);
    for (auto _ : state) {
        const auto chartSlots = BuildChartSlots(*events, offsets, reference.port.tenTable);
        const int page = FindStartPage(*chartSlots, kAtlasNow).value_or(0);
        for (int i = 0; i < 48 && page + i < static_cast<int>(chartSlots->size()); ++i) {
            benchmark::DoNotOptimize(SlotCaption((*chartSlots)[static_cast<std::size_t>(page + i)],
                                                 2.0f, Language::English));
        }
    }
}
BENCHMARK(BM_StreamAtlasDayOfSlots)->Unit(benchmark::kMicrosecond);

} // namespace
