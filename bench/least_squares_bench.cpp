#include "engine/analysis_rows.h"
#include "engine/least_squares.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The extended analysis at its largest: 32,766 half-hourly observations (about 682 days) of 233
// unknowns (a mean level, then a cosine and a sine term for each of 116 constituents): every
// design row built, accumulated into the normal equations, then solved.
static void BM_ExtendedAnalysisAtTheLimit(benchmark::State& state) {
    const int observations = static_cast<int>(state.range(0));
    std::vector<double> row(zephrune::kExtendedAnalysisUnknowns);
    for (auto _ : state) {
        zephrune::NormalEquations equations(zephrune::kExtendedAnalysisUnknowns);
        for (int k = 0; k < observations; ++k) {
            const double instant = 2461102.5 + k / 48.0;
            zephrune::FillExtendedAnalysisRow(instant, 1.0f, row);
            equations.addObservation(row, 1000.0 * row[39] + 3000.0);
        }
        benchmark::DoNotOptimize(zephrune::SolveNormalEquations(equations));
    }
}
BENCHMARK(BM_ExtendedAnalysisAtTheLimit)->Arg(32766)->Unit(benchmark::kMillisecond);
