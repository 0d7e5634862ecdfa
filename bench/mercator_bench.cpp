// Speed of the world-chart background: selecting and projecting a coastline of the size the
// shipped world chart holds (about 40,000 segments), and placing the ports of a large list.
#include "engine/mercator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace zephrune;

MapViewInput worldView(double zoom) {
    MapViewInput in;
    in.bounds = {80, 180, -80, -180};
    // The scale comes from the bounds, so the bounds must be set before this call; only the zoom
    // varies between runs.
    in.ChartScale = ComputeMapScale(in.bounds);
    in.PictureWidth = 7566;
    in.PictureHeight = 5865;
    in.CentreLatitude = 0.18416;
    in.CentreLongitude = 0.23787;
    in.ChartZoom = zoom;
    in.IsWorldChart = true;
    return in;
}

// A closed wavy line round the globe, in short segments.
std::vector<CoastlineSegment> syntheticCoast(int count) {
    std::vector<CoastlineSegment> segments;
    segments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Segment i spans 360/count degrees of longitude; with 41,000 segments each is about
        // 0.0088 degrees wide, and the last ends at 180. Latitudes follow 60·sin(0.1·lon), so they
        // stay within ±60.
        const float lon1 = -180.0f + 360.0f * static_cast<float>(i) / static_cast<float>(count);
        const float lon2 = -180.0f + 360.0f * static_cast<float>(i + 1) / static_cast<float>(count);
        segments.push_back(
            {lon1, 60.0f * std::sin(lon1 * 0.1f), lon2, 60.0f * std::sin(lon2 * 0.1f)});
    }
    return segments;
}

void BM_ProjectWorldCoastline(benchmark::State& state) {
    const std::vector<CoastlineSegment> coast = syntheticCoast(41000);
    // The range argument is the chart zoom, run at 1 and 8; the transform is built once, outside
    // the timed loop.
    const MercatorTransform t = AdjustMapCentre(worldView(static_cast<double>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProjectCoastline(t, coast));
    }
}
BENCHMARK(BM_ProjectWorldCoastline)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_PortsOnChart(benchmark::State& state) {
    const MercatorTransform t = AdjustMapCentre(worldView(1.0));
    for (auto _ : state) {
        int shown = 0;
        // Since 97 and 89 are coprime, the 5,000 index pairs are distinct: latitudes in [-70, 70),
        // longitudes in [-179, 179).
        for (int i = 0; i < 5000; ++i) {
            const double lat = -70.0 + 140.0 * (i % 97) / 97.0;
            const double lon = -179.0 + 358.0 * (i % 89) / 89.0;
            // Only points that pass the chart check are placed, so the timing includes Place just
            // for those.
            if (ControlePointSurCarte(t, lat, lon)) {
                benchmark::DoNotOptimize(t.Place(lat, lon));
                ++shown;
            }
        }
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_PortsOnChart)->Unit(benchmark::kMicrosecond);

} // namespace
