#pragma once

#include "engine/astronomy.h"
#include "engine/calendar.h"

#include <span>

// The moon of one day row of the tide tables: the moon as it looks at its upper transit over the
// port, with the sky behind it.
namespace zephrune {

// The sky behind the moon, by the sun's altitude; each class has its colour in the colour table.
enum class SkyClass {
    SunUp,                // the sun above the horizon
    SunOnHorizon,         // rising or setting
    CivilTwilight,        // down to 6 degrees below the horizon
    NauticalTwilight,     // down to 12 degrees below
    AstronomicalTwilight, // down to 18 degrees below
    Night,
};

// The sky class from the sun's altitude h and semi-diameter s, degrees: SunUp when h > s;
// SunOnHorizon when h > -34' - s; CivilTwilight when h > -6; NauticalTwilight when h > -12;
// AstronomicalTwilight when h > -18; Night below.
SkyClass SkyClassOfSun(double sunAltitude, double sunSemiDiameter);

struct MoonCell {
    double transitTime = 0.0;         // Julian day of the display zone
    SkyClass sky = SkyClass::SunUp;   // SkyClassOfSun at the transit (the day, until set)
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
