#include "data/password_digest.h"

#include <benchmark/benchmark.h>

namespace zephrune {
namespace {

// One keystroke in the password check window: the typed text is digested with the stored salt
// and iteration count and compared. Meant to stay well under a quarter of a second.
void BM_PasswordCheckKeystroke(benchmark::State& state) {
    const PasswordDigest stored = MakePasswordDigest(QStringLiteral("Amer2026"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(PasswordMatches(stored, QStringLiteral("Amer202")));
    }
}
BENCHMARK(BM_PasswordCheckKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zephrune
