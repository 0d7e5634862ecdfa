#pragma once

#include "engine/tide_day.h"

#include <array>

// Per-minute synthesis of a prepared tide day (see engine/tide_day.h).
//
// Contract:
// - minuteOfDay counts minutes from the day's 0 h in the constituent zone; 0 to 1440 is the day,
//   fractional minutes are allowed, and values outside the day are extrapolated by the same
//   linear formulas (the high- and low-water search reaches a little beyond both midnights).
// - Each species is interpolated linearly between the two midnights: amplitude from start to end,
//   phase from the start phase advancing by 2 pi k + drift over the day. Interpolated phases are
//   not reduced.
// - Heights are in millimetres above chart datum, accumulated in single precision after every
//   species as the program has always stored them: 10 x Z0 (cm) + sum of R_k cos(phi_k).
// - A day prepared with hasHarmonicData false gives the constant height 10 x Z0 at every minute.
// - Nothing allocates. TideHeightAtMinute costs one cosine per species (5 or 11);
//   MinuteHeightsOfDay gives every whole minute of a day for a few multiplications per species.
namespace zephrune {

// The species interpolated at one minute.
struct SpeciesNow {
    SpeciesArray amplitude{}; // mm
    SpeciesArray phase{};     // radians, not reduced
};

// Simplified method: species 0 to 4; species 3 (and 5 to 10) come out as 0.
SpeciesNow InterpolateSpecies(const DayCoefficients& day, double minuteOfDay);

// Extended method: species 0 to 10; species 5, 7 and 9 come out as 0.
SpeciesNow InterpolateExtendedSpeciesAtMinute(const DayCoefficients& day, double minuteOfDay);

// The interpolation of the day's own method.
SpeciesNow InterpolateSpeciesAtMinute(const DayCoefficients& day, double minuteOfDay);

// Sum of R_k cos(phi_k) over the species of `method` (0 to 4 or 0 to 10), in mm, single precision
// after every addition; Z0 not included.
float SumSpecies(const SpeciesNow& species, PredictionMethod method);

// 10 x meanLevel (cm) + SumSpecies: millimetres above chart datum.
float TideHeightFromSpecies(const SpeciesNow& species, PredictionMethod method, float meanLevel);

// The height at a minute of a prepared day, in millimetres above chart datum: the interpolation
// of the day's method and TideHeightFromSpecies with the day's Z0, or 10 x Z0 when the day has no
// harmonic data.
float TideHeightAtMinute(const DayCoefficients& day, double minuteOfDay);

// The heights of the whole minutes 0 to 1440 of a prepared day, millimetres above chart datum.
// Each is TideHeightAtMinute of its minute up to the rounding of the cosines: every species'
// phase turns by a fixed rotation from one minute to the next (seeded by exact cosines at the
// first minutes of the day), the amplitudes are interpolated by the same formula and the species
// are added in the same order and single precision. Heights differ from TideHeightAtMinute by
// well under 0.01 mm (a few units of the last single-precision place at most).
using DayMinuteHeights = std::array<float, 1441>;
DayMinuteHeights MinuteHeightsOfDay(const DayCoefficients& day);

// A height in millimetres as shown: mm / 1000 / heightUnitFactor, in single precision
// (factor 1 metres, 0.3048 feet, 1.8288 fathoms).
float HeightInDisplayUnit(float heightMillimetres, float heightUnitFactor);

} // namespace zephrune
