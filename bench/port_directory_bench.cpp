#include <QString>

#include <benchmark/benchmark.h>

#include "data/port_directory.h"

namespace zephrune {
namespace {

// The import's check of the shipped port directory (5,921 listed ports, about 6 MB): every file
// cut into records, every listed port found in its file, every reference resolved. The set is
// read once; only the check is timed.
void BM_PrepareImportOfShippedDirectory(benchmark::State& state) {
    const QString ports = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR "/Ports");
    const auto set = readPortDirectorySet(ports);
    const auto live = readLiveFourthDatabase(ports);
    if (!set || !live) {
        state.SkipWithError("the shipped Ports folder cannot be read");
        return;
    }
    for (auto _ : state) {
        PreparedImport prepared = prepareImport(*set, *live);
        benchmark::DoNotOptimize(prepared);
    }
}
BENCHMARK(BM_PrepareImportOfShippedDirectory)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zephrune
