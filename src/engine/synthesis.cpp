/*
 * Interpolates each tidal species of a prepared day linearly between midnights and sums amplitude
 * times cosine of phase into a height in millimetres, adding 10 times the mean level. The sum is
 * kept in single precision and rounded after every species, so results depend on species order.
 * Single minutes go through TideHeightAtMinute. A whole day goes through MinuteHeightsOfDay, which
 * advances each phase by a fixed rotation instead of calling cos at every minute.
 */
#include "engine/synthesis.h"

#include "engine/numeric.h"
#include "engine/sine_cosine.h"

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

// Linear interpolation of species 0 to count - 1 at minute m.
SpeciesNow interpolate(const DayCoefficients& day, double minuteOfDay, int count) {
    // f is the fraction of the day elapsed: minute 720 gives 0.5, so the amplitude sits midway
    // between start and end and the phase has advanced by pi k + drift / 2. Minutes outside 0 to
    // 1440 extrapolate.
    const double f = minuteOfDay / 1440.0;
    SpeciesNow now;
    for (int k = 0; k < count; ++k) {
        now.amplitude[k] = day.speciesAmplitudeStart[k] +
                           f * (day.speciesAmplitudeEnd[k] - day.speciesAmplitudeStart[k]);
        now.phase[k] = day.speciesPhaseStart[k] + f * (kTwoPi * k + day.speciesPhaseDrift[k]);
    }
    return now;
}

int speciesCountOf(PredictionMethod method) {
    return method == PredictionMethod::Extended ? kSpeciesCount : kSimplifiedSpeciesCount;
}

} // namespace

SpeciesNow InterpolateSpecies(const DayCoefficients& day, double minuteOfDay) {
    SpeciesNow now = interpolate(day, minuteOfDay, kSimplifiedSpeciesCount);
    // Only the simplified count is interpolated, so later entries keep SpeciesNow's zero
    // initializers; species 3 is then cleared whatever the day holds for it.
    now.amplitude[3] = 0.0;
    now.phase[3] = 0.0;
    return now;
}

SpeciesNow InterpolateExtendedSpeciesAtMinute(const DayCoefficients& day, double minuteOfDay) {
    SpeciesNow now = interpolate(day, minuteOfDay, kSpeciesCount);
    // These species are interpolated like the rest and then cleared, so their coefficients never
    // reach a sum.
    for (int k : {5, 7, 9}) {
        now.amplitude[k] = 0.0;
        now.phase[k] = 0.0;
    }
    return now;
}

SpeciesNow InterpolateSpeciesAtMinute(const DayCoefficients& day, double minuteOfDay) {
    return day.method == PredictionMethod::Extended
               ? InterpolateExtendedSpeciesAtMinute(day, minuteOfDay)
               : InterpolateSpecies(day, minuteOfDay);
}

float SumSpecies(const SpeciesNow& species, PredictionMethod method) {
    const int count = speciesCountOf(method);
    // The cosines in one batch (each that of SineCosineOf), then added in species order.
    std::array<double, kSpeciesCount> sines;
    std::array<double, kSpeciesCount> cosines;
    SinesAndCosines(species.phase.data(), static_cast<std::size_t>(count), sines.data(),
                    cosines.data());
    float height = 0.0f;
    for (int k = 0; k < count; ++k) {
        // A species without amplitude adds exactly nothing.
        if (species.amplitude[k] != 0.0) {
            // The product is formed in double, and the running sum is rounded back to float after
            // each species.
            height = static_cast<float>(height + species.amplitude[k] * cosines[k]);
        }
    }
    return height;
}

float TideHeightFromSpecies(const SpeciesNow& species, PredictionMethod method, float meanLevel) {
    return 10.0f * meanLevel + SumSpecies(species, method);
}

float TideHeightAtMinute(const DayCoefficients& day, double minuteOfDay) {
    if (!day.hasHarmonicData) {
        // Z0 is in centimetres, so 350 cm gives 3500 mm.
        return 10.0f * day.meanLevel;
    }
    // TideHeightFromSpecies(InterpolateSpeciesAtMinute(day, minuteOfDay), ...) with the same
    // operations, on the species that have an amplitude only (the others add exactly nothing).
    const double f = minuteOfDay / 1440.0;
    std::array<double, kSpeciesCount> amplitude;
    std::array<double, kSpeciesCount> phase;
    std::size_t active = 0;
    ForEachFilledSpecies(day.method, [&](int k) {
        const double a = day.speciesAmplitudeStart[k] +
                         f * (day.speciesAmplitudeEnd[k] - day.speciesAmplitudeStart[k]);
        if (a == 0.0) {
            return;
        }
        // Active species are packed to the front so SinesAndCosines only sees them; k still
        // selects the day's coefficients and the 2 pi k turn.
        amplitude[active] = a;
        phase[active] = day.speciesPhaseStart[k] + f * (kTwoPi * k + day.speciesPhaseDrift[k]);
        ++active;
    });
    std::array<double, kSpeciesCount> sines;
    std::array<double, kSpeciesCount> cosines;
    SinesAndCosines(phase.data(), active, sines.data(), cosines.data());
    float height = 0.0f;
    for (std::size_t i = 0; i < active; ++i) {
        height = static_cast<float>(height + amplitude[i] * cosines[i]);
    }
    return 10.0f * day.meanLevel + height;
}

DayMinuteHeights MinuteHeightsOfDay(const DayCoefficients& day) {
    DayMinuteHeights heights;
    const float level = 10.0f * day.meanLevel;
    if (!day.hasHarmonicData) {
        heights.fill(level);
        return heights;
    }

    // The species that contribute, in summing order. A species whose amplitudes are both 0 adds
    // exactly 0 at every minute and is left out.
    const int count = speciesCountOf(day.method);
    std::array<int, kSpeciesCount> active{};
    int activeCount = 0;
    for (int k = 0; k < count; ++k) {
        const bool unused = SpeciesUnused(day.method, k);
        // A species enters when either endpoint amplitude is non-zero; one that only passes
        // through zero during the day is kept.
        if (!unused && (day.speciesAmplitudeStart[k] != 0.0 || day.speciesAmplitudeEnd[k] != 0.0)) {
            active[activeCount++] = k;
        }
    }

    // Lane j of a species holds cos and sin of its phase at minute m0 + j of the current block;
    // one rotation by kBlock minutes carries every lane to the next block.
    constexpr int kBlock = 8;
    struct Rotor {
        double amplitudeStart;
        double amplitudeChange;
        double stepCos;
        double stepSin;
        std::array<double, kBlock> c;
        std::array<double, kBlock> s;
    };
    std::array<Rotor, kSpeciesCount> rotors{};
    for (int i = 0; i < activeCount; ++i) {
        const int k = active[i];
        Rotor& r = rotors[i];
        r.amplitudeStart = day.speciesAmplitudeStart[k];
        r.amplitudeChange = day.speciesAmplitudeEnd[k] - day.speciesAmplitudeStart[k];
        const double turn = kTwoPi * k + day.speciesPhaseDrift[k];
        for (int j = 0; j < kBlock; ++j) {
            // Lanes are seeded exactly at minutes 0 to 7; lane j then holds only minutes j, j + 8,
            // j + 16 and so on.
            const double phase = day.speciesPhaseStart[k] + (j / 1440.0) * turn;
            r.c[j] = std::cos(phase);
            r.s[j] = std::sin(phase);
        }
        const double step = kBlock * turn / 1440.0;
        r.stepCos = std::cos(step);
        r.stepSin = std::sin(step);
    }

    for (int m0 = 0; m0 < static_cast<int>(heights.size()); m0 += kBlock) {
        std::array<double, kBlock> f;
        std::array<float, kBlock> sum{};
        for (int j = 0; j < kBlock; ++j) {
            f[j] = (m0 + j) / 1440.0;
        }
        for (int i = 0; i < activeCount; ++i) {
            Rotor& r = rotors[i];
            for (int j = 0; j < kBlock; ++j) {
                const double amplitude = r.amplitudeStart + f[j] * r.amplitudeChange;
                // The amplitude is summed before the rotation, so minute m0 + j uses its own
                // phase; block m0 = 16, lane 3 is minute 19.
                sum[j] = static_cast<float>(sum[j] + amplitude * r.c[j]);
                // cos(a + b) = cos a cos b - sin a sin b and sin(a + b) = cos a sin b + sin a cos
                // b. The new cosine goes to a temporary because the sine update still needs the
                // old one.
                const double c = r.c[j] * r.stepCos - r.s[j] * r.stepSin;
                r.s[j] = r.c[j] * r.stepSin + r.s[j] * r.stepCos;
                r.c[j] = c;
            }
        }
        // With 1441 heights, the last block starts at m0 = 1440, and last = min(8, 1) = 1 writes
        // one lane. The other lanes' sums are dropped.
        const int last = std::min(kBlock, static_cast<int>(heights.size()) - m0);
        for (int j = 0; j < last; ++j) {
            heights[static_cast<std::size_t>(m0 + j)] = level + sum[j];
        }
    }
    return heights;
}

float HeightInDisplayUnit(float heightMillimetres, float heightUnitFactor) {
    // Both divisions are in float, so 1500 mm with factor 0.3048 gives 1.5 / 0.3048, about 4.92.
    return heightMillimetres / 1000.0f / heightUnitFactor;
}

} // namespace zephrune
