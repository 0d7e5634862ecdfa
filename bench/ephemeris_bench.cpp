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

// The sun and moon data of the daily graph for one day: the moon's transit, age and phase, its
// illumination at the transit, and the rise and set of both bodies. Target: at most 0.5 ms.
void BM_DaySunAndMoonData(benchmark::State& state) {
    for (auto _ : state) {
        const auto daily = zephrune::ComputeDailyEphemeris(kDay, 0.0f, kObserver, {});
        const double dt = daily.deltaT.DeltaTMinutes;
        benchmark::DoNotOptimize(daily);
        benchmark::DoNotOptimize(
            zephrune::ComputeMoonIllumination(daily.MoonTransitTime, dt, kObserver));
        benchmark::DoNotOptimize(zephrune::FindSunRiseSet(kDay, 0.0f, dt, kObserver));
        benchmark::DoNotOptimize(zephrune::FindMoonRiseSet(kDay, 0.0f, 0.0f, dt, kObserver));
    }
    state.SetLabel("one day");
}

// The sun and moon of every day of a month at Tromso (69.65 N), as a month's list asks for them.
void BM_MonthSunAndMoonDataPolar(benchmark::State& state) {
    const zephrune::Observer tromso{static_cast<float>(69.6496 * zephrune::kPi / 180.0),
                                    static_cast<float>(-18.956 * zephrune::kPi / 180.0)};
    for (auto _ : state) {
        for (int d = 0; d < 30; ++d) {
            const auto daily = zephrune::ComputeDailyEphemeris(kDay + d, 1.0f, tromso, {});
            const double dt = daily.deltaT.DeltaTMinutes;
            benchmark::DoNotOptimize(daily);
            benchmark::DoNotOptimize(zephrune::FindSunRiseSet(kDay + d, 1.0f, dt, tromso));
            benchmark::DoNotOptimize(zephrune::FindMoonRiseSet(kDay + d, 1.0f, 1.0f, dt, tromso));
        }
    }
    state.SetLabel("30 days");
}
BENCHMARK(BM_MonthSunAndMoonDataPolar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaySunAndMoonData)->Unit(benchmark::kMillisecond);

} // namespace
