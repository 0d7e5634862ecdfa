#pragma once

#include <array>
#include <string_view>

#include "engine/nodal.h"
#include "engine/port_types.h"

// The constant table of the 116 harmonic constituents of the extended method.
//
// Row i describes the constituent whose amplitude and phase are pair i of every ConstituentSet
// (Sa first, 3M2S10 last). Its astronomical argument at a midnight of the constituent zone is
//     V = s*s + h*h + p*p + p1*p1 + constant * pi/180      (radians)
// with s, h, p, p1 the mean longitudes of the moon, the sun, the lunar perigee and the solar
// perigee in radians; V carries no hour-angle term. Rows of one species (cycles per day, 0 to 10;
// 5, 7 and 9 have none) are contiguous, in ascending species order.
namespace zephrune {

struct ConstituentDefinition {
    int index;                  // position of the constituent's pair in a ConstituentSet
    std::string_view name;      // as the constants listing prints it
    int species;                // whole cycles per day, 0 to 10
    int moonMultiplier;         // of s
    int sunMultiplier;          // of h
    int perigeeMultiplier;      // of p
    int solarPerigeeMultiplier; // of p1
    int constantDegrees;        // -90, 0, 90 or 180
    NodalFunction nodalFactor;  // dimensionless
    NodalFunction nodalAngle;   // degrees
};

// Generated from the constituent reference table by tools/gen_constituents.py.
extern const std::array<ConstituentDefinition, kConstituentCount> ConstituentDefinitions;

} // namespace zephrune
