#include <benchmark/benchmark.h>

#include "calculators/height_table_export.h"
#include "calculators/height_table_texts.h"
#include "engine/height_table.h"

namespace {

using namespace zephrune;

constexpr double kHeightTableStart = 2461212.5 + 7.0 / 24.0; // 2026-06-21 07:00 in the display zone
constexpr int kHours = 240;

// A main port with all 116 constituents set (extended method), shown one hour east of its
// constants' zone: every sample day spans two engine days.
DaySamplingInputs extendedHeightTablePort() {
    DaySamplingInputs in;
    in.tide.method = PredictionMethod::Extended;
    in.tide.constituentZone = 0.0f;
    in.tide.constituents.z0 = 430.0f;
    for (int i = 0; i < kConstituentCount; ++i) {
        in.tide.constituents.pairs[static_cast<std::size_t>(i)] = {
            5.0f + static_cast<float>(i % 7) * 10.0f, static_cast<float>((i * 37) % 360)};
    }
    in.tide.constituents.pairs[38] = {1500.0f, 100.0f}; // a dominant semidiurnal row
    in.tide.tenTable = tenTableFromSet(in.tide.constituents);
    in.displayZone = 1.0f;
    return in;
}

// The longest table: 240 hours, 14,401 minutes, eleven sample days.
void BM_HeightTable240Hours(benchmark::State& state) {
    const DaySamplingInputs in = extendedHeightTablePort();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeHeightTable(in, kHeightTableStart, kHours));
    }
}
BENCHMARK(BM_HeightTable240Hours)->Unit(benchmark::kMillisecond);

// The table and its list at a 1-minute increment: 14,400 value lines.
void BM_HeightTableAndList240HoursEveryMinute(benchmark::State& state) {
    const DaySamplingInputs in = extendedHeightTablePort();
    for (auto _ : state) {
        const Outcome<HeightTable> table = ComputeHeightTable(in, kHeightTableStart, kHours);
        const QStringList lines = FillHeightList(*table, 1, 1.0f, Language::French);
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetItemsProcessed(state.iterations() * kHours * 60);
}
BENCHMARK(BM_HeightTableAndList240HoursEveryMinute)->Unit(benchmark::kMillisecond);

// The export's build pass at a 1-minute increment with each day's high and low waters (eleven
// day searches).
void BM_HeightReport240HoursEveryMinute(benchmark::State& state) {
    const DaySamplingInputs in = extendedHeightTablePort();
    const Outcome<HeightTable> table = ComputeHeightTable(in, kHeightTableStart, kHours);
    HeightReportInputs report;
    report.increment = 1;
    report.withExtremes = true;
    report.displayZone = in.displayZone;
    report.portName = QStringLiteral("PORT");
    const HeightReportExtremes extremes = [&in](double day) {
        return CorrectedExtremesOfDay(in, day);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildHeightTableReport(report, *table, extremes));
    }
    state.SetItemsProcessed(state.iterations() * kHours * 60);
}
BENCHMARK(BM_HeightReport240HoursEveryMinute)->Unit(benchmark::kMillisecond);

} // namespace
