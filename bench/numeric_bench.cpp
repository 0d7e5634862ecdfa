/*
 * Times one roundHalfEven call per iteration on an argument that rises each time.
 */
#include "engine/numeric.h"

#include <benchmark/benchmark.h>

static void BM_RoundHalfEven(benchmark::State& state) {
    double x = 0.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zephrune::roundHalfEven(x));
        x += 0.5;
    }
}
BENCHMARK(BM_RoundHalfEven);
