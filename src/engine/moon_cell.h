#pragma once

#include "engine/astronomy.h"
#include "engine/calendar.h"

#include <span>

// The moon of one day row of the tide tables: the moon as it looks at its upper transit over the
// port, with the sky behind it.
namespace zephrune {

// The sky class (colour entry 21..26) from the sun's altitude h and semi-diameter s, degrees:
// 21 when h > s (sun above the horizon); 22 when h > -34' - s (rising or setting); 23 down to
// -6 (civil twilight); 24 down to -12; 25 down to -18; 26 night.
int SkyClassOfSun(double sunAltitude, double sunSemiDiameter);

struct MoonCell {
    double transitTime = 0.0;         // Julian day of the display zone
    int skyEntry = 21;                // SkyClassOfSun at the transit (21, the day, until set)
    float illuminatedFraction = 0.0f; // k, 0..1 to 0.001
    float brightLimbAngle = 0.0f;     // chi, degrees
    double moonAltitude = 0.0;        // degrees, topocentric
    double moonAzimuth = 0.0;         // degrees from north through east
    double latitude = 0.0;            // radians, North positive
};

// The day `day` (Julian day of midnight in the display zone): Delta T of its midnight, the
// moon's transit (FindMoonTransit), then at that instant the sun's altitude for the sky class and
// the moon's illumination and place.
MoonCell ComputeMoonCell(double day, float displayZone, const Observer& observer,
                         std::span<const TtCorrectionRecord> corrections);

} // namespace zephrune
