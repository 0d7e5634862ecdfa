#include "engine/sine_cosine.h"

#include <cassert>
#include <cstring>

#if ZEPHRUNE_FOUR_DOUBLE_LANES
#include <immintrin.h>
#endif

namespace zephrune {

namespace {

// The TwoLanesOnly of this thread.
thread_local int twoLanesOnlyCount = 0;

[[gnu::noinline, gnu::cold]] void oneByOne(const double* angles, std::size_t count, double* sines,
                                           double* cosines) {
    for (std::size_t i = 0; i < count; ++i) {
        const SineCosine turn = SineCosineOf(angles[i]);
        sines[i] = turn.sine;
        cosines[i] = turn.cosine;
    }
}

} // namespace

void SinesAndCosinesTwoLanes(const double* angles, std::size_t count, double* sines,
                             double* cosines) {
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const SineCosinePair turn = SineCosineOfPair(DoublePair{angles[i], angles[i + 1]});
        sines[i] = turn.sine[0];
        sines[i + 1] = turn.sine[1];
        cosines[i] = turn.cosine[0];
        cosines[i + 1] = turn.cosine[1];
    }
    oneByOne(angles + i, count - i, sines + i, cosines + i);
}

TwoLanesOnly::TwoLanesOnly() {
    ++twoLanesOnlyCount;
}

TwoLanesOnly::~TwoLanesOnly() {
    --twoLanesOnlyCount;
}

#if ZEPHRUNE_FOUR_DOUBLE_LANES

bool FourDoubleLanesAvailable() {
    // Checks the processor and the system's saving of its AVX registers.
    static const bool available = __builtin_cpu_supports("avx2");
    return available && twoLanesOnlyCount == 0;
}

// Four angles of a batch (the last ones padded with 0 when fewer remain), compiled for AVX2: the
// angles read and the results written by masked moves, lanes past `count` left untouched.
[[gnu::target("avx2"), gnu::always_inline]] inline void
fourLanes(const double* angles, std::size_t count, double* sines, double* cosines) {
    // Lane j is moved where its mask has the sign bit: where j < count.
    const __m256i mask = _mm256_cmpgt_epi64(_mm256_set1_epi64x(static_cast<long long>(count)),
                                            _mm256_set_epi64x(3, 2, 1, 0));
    const DoubleQuad x = __builtin_bit_cast(DoubleQuad, _mm256_maskload_pd(angles, mask));
    const DoubleQuad limit = {kSineCosineFastLimit, kSineCosineFastLimit, kSineCosineFastLimit,
                              kSineCosineFastLimit};
    // |x| <= limit in every lane (false for NaN), by the lanes' sign bits cleared.
    const BitsQuad magnitude = __builtin_bit_cast(BitsQuad, x) & (~BitsQuad{} >> 1U);
    const auto fast = __builtin_bit_cast(DoubleQuad, magnitude) <= limit;
    if (_mm256_movemask_pd(__builtin_bit_cast(__m256d, fast)) != 0xF) {
        oneByOne(angles, count, sines, cosines);
        return;
    }
    DoubleQuad sine;
    DoubleQuad cosine;
    sine_cosine_detail::sineCosine<DoubleQuad, BitsQuad>(x, sine, cosine);
    _mm256_maskstore_pd(sines, mask, __builtin_bit_cast(__m256d, sine));
    _mm256_maskstore_pd(cosines, mask, __builtin_bit_cast(__m256d, cosine));
}

// Compiled for AVX2 (no fused multiply-add: each operation rounds as in the other lanes' code).
[[gnu::target("avx2")]] void SinesAndCosinesFourLanes(const double* angles, std::size_t count,
                                                      double* sines, double* cosines) {
    assert(__builtin_cpu_supports("avx2"));
    std::size_t i = 0;
#pragma GCC unroll 2
    for (; i + 4 <= count; i += 4) {
        fourLanes(angles + i, 4, sines + i, cosines + i);
    }
    if (i < count) {
        fourLanes(angles + i, count - i, sines + i, cosines + i);
    }
}

void SinesAndCosines(const double* angles, std::size_t count, double* sines, double* cosines) {
    if (FourDoubleLanesAvailable()) {
        SinesAndCosinesFourLanes(angles, count, sines, cosines);
    } else {
        SinesAndCosinesTwoLanes(angles, count, sines, cosines);
    }
}

#else

bool FourDoubleLanesAvailable() {
    return false;
}

void SinesAndCosinesFourLanes(const double* angles, std::size_t count, double* sines,
                              double* cosines) {
    assert(false && "no four-lane batch on this processor");
    SinesAndCosinesTwoLanes(angles, count, sines, cosines);
}

void SinesAndCosines(const double* angles, std::size_t count, double* sines, double* cosines) {
    SinesAndCosinesTwoLanes(angles, count, sines, cosines);
}

#endif

} // namespace zephrune
