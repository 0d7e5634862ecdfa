#include "engine/synthesis.h"

#include <cmath>

namespace zephrune {

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979;

// Linear interpolation of species 0 to count - 1 at minute m.
SpeciesNow interpolate(const DayCoefficients& day, double minuteOfDay, int count) {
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
    now.amplitude[3] = 0.0;
    now.phase[3] = 0.0;
    return now;
}

SpeciesNow InterpolateExtendedSpeciesAtMinute(const DayCoefficients& day, double minuteOfDay) {
    SpeciesNow now = interpolate(day, minuteOfDay, kSpeciesCount);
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
    float height = 0.0f;
    const int count = speciesCountOf(method);
    for (int k = 0; k < count; ++k) {
        height = static_cast<float>(height + species.amplitude[k] * std::cos(species.phase[k]));
    }
    return height;
}

float TideHeightFromSpecies(const SpeciesNow& species, PredictionMethod method, float meanLevel) {
    return 10.0f * meanLevel + SumSpecies(species, method);
}

float TideHeightAtMinute(const DayCoefficients& day, double minuteOfDay) {
    if (!day.hasHarmonicData) {
        return 10.0f * day.meanLevel;
    }
    return TideHeightFromSpecies(InterpolateSpeciesAtMinute(day, minuteOfDay), day.method,
                                 day.meanLevel);
}

float HeightInDisplayUnit(float heightMillimetres, float heightUnitFactor) {
    return heightMillimetres / 1000.0f / heightUnitFactor;
}

} // namespace zephrune
