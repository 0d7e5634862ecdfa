#include "engine/ephemeris.h"

#include <benchmark/benchmark.h>

namespace {

// Brest; 2026-06-21 at 0 h UT; Delta T of 2026.
const zephrune::Observer kObserver{static_cast<float>(48.383 * zephrune::kPi / 180.0),
                                   static_cast<float>(4.495 * zephrune::kPi / 180.0)};
constexpr double kDay = 2461212.5;
constexpr double kDeltaT = 69.184 / 60.0;

// One moon evaluation: the full lunar series, nutation, sidereal time and the horizontal part.
void BM_ComputeMoonPosition(benchmark::State& state) {
    double jd = kDay;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zephrune::ComputeMoonPosition(jd, kDeltaT, kObserver, 90.0));
        jd += 1.0 / 86400.0;
    }
}
BENCHMARK(BM_ComputeMoonPosition);

// The sun and moon data of the daily graph for one day: transit, age, both rise/set searches
// (about 3,400 body evaluations). Target: well under 50 ms, so a day change feels instant.
void BM_DaySunAndMoonData(benchmark::State& state) {
    for (auto _ : state) {
        const auto daily = zephrune::ComputeDailyEphemeris(kDay, 0.0f, kObserver, {});
        const double dt = daily.deltaT.DeltaTMinutes;
        benchmark::DoNotOptimize(daily);
        benchmark::DoNotOptimize(zephrune::FindSunRiseSet(kDay, 0.0f, dt, kObserver));
        benchmark::DoNotOptimize(zephrune::FindMoonRiseSet(kDay, 0.0f, 0.0f, dt, kObserver));
    }
    state.SetLabel("one day");
}
BENCHMARK(BM_DaySunAndMoonData)->Unit(benchmark::kMillisecond);

} // namespace
