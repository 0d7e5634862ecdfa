#pragma once

#include "data/colour_scheme.h"
#include "engine/moon_cell.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;

// The small picture of the Moon at its transit, shared by the daily graph and the tide tables:
// the sky of that instant, the dark disc and its lit part turned the way the bright limb faces.
namespace zephrune {

// The colour entry of a sky class (SkySunUp .. SkyNight).
ColourEntry skyColourEntry(SkyClass sky);

// The colour entry of the sky behind the Moon from the Sun's altitude h and semi-diameter s
// (degrees): the engine's SkyClassOfSun.
ColourEntry skyColourEntry(double sunAltitude, double sunSemiDiameter);

// The Moon is drawn from a `MoonCell` (engine/moon_cell.h), as seen at its transit: the dark disc
// (MoonDark, black) outlined in MoonRim, and the lit part in MoonLit covering the fraction k
// (`illuminatedFraction`) of every chord from the bright limb; the transit time is not used.

// The angle o (radians) of the bright limb's middle on the picture: the parallactic orientation
// from D = sin a cos A - cos a tan phi (|D| below 0.0001 taken as +-0.0001, 0 as 0.0001),
// q = atan(sin(-A) / D), + pi when D < 0, q - pi brought into 0 .. 2 pi, plus chi (a
// `moonAltitude`, A `moonAzimuth`, phi `latitude`, chi `brightLimbAngle`).
double moonLimbOrientation(const MoonCell& moon);

// The lit part of a disc of `radius` at `centre` for the illuminated fraction k (0 .. 1) and the
// bright limb's direction o (radians, measured from straight up toward the left, y down): on
// every chord perpendicular to the line of the horns, the fraction k of it from the bright limb.
// Its edge is the bright half circle and the half ellipse of the terminator, whose half axis
// toward the limb is |1 - 2k| radius (inside the bright half below k = 0.5, beyond it above).
QPainterPath moonLitPath(const QPointF& centre, double radius, double fraction, double orientation);

// Paints the Moon into `target` (in the painter's units, pixels or twips): sky background, disc
// of radius height / 2.2. Its pens are cosmetic, so the lit part is solid at any scale.
void paintMoon(QPainter& painter, const QRectF& target, const MoonCell& moon,
               const ColourTable& colours);

} // namespace zephrune
