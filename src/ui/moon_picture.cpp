#include "ui/moon_picture.h"

#include "engine/moon_cell.h"
#include "engine/numeric.h"
#include "ui/window_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

constexpr double kDegree = kPi / 180.0;
// The pen of the lit part's edge, pixels of the device: the lit part reaches one pixel beyond its
// geometric edge, as the Moon drawn chord by chord with lines of 1.2 pixels did (each edge pixel
// lies under tens of overlapping antialiased chord ends).
constexpr double kLitEdgePixels = 2.0;

} // namespace

ColourEntry skyColourEntry(SkyClass sky) {
    switch (sky) {
    case SkyClass::SunUp:
        return ColourEntry::SkySunUp;
    case SkyClass::SunOnHorizon:
        return ColourEntry::SkySunOnHorizon;
    case SkyClass::CivilTwilight:
        return ColourEntry::SkyCivilTwilight;
    case SkyClass::NauticalTwilight:
        return ColourEntry::SkyNauticalTwilight;
    case SkyClass::AstronomicalTwilight:
        return ColourEntry::SkyAstronomicalTwilight;
    case SkyClass::Night:
        break;
    }
    return ColourEntry::SkyNight;
}

ColourEntry skyColourEntry(double sunAltitude, double sunSemiDiameter) {
    return skyColourEntry(SkyClassOfSun(sunAltitude, sunSemiDiameter));
}

double moonLimbOrientation(const MoonCell& moon) {
    const double a = moon.moonAltitude * kDegree;
    const double azimuth = moon.moonAzimuth * kDegree;
    double d = std::sin(a) * std::cos(azimuth) - std::cos(a) * std::tan(moon.latitude);
    if (d == 0.0) {
        d = 0.0001;
    } else if (std::fabs(d) < 0.0001) {
        d = d < 0.0 ? -0.0001 : 0.0001;
    }
    double q = std::atan(std::sin(-azimuth) / d);
    if (d < 0.0) {
        q += kPi;
    }
    q -= kPi;
    q = std::fmod(q, kTwoPi);
    if (q < 0.0) {
        q += kTwoPi;
    }
    return q + moon.brightLimbAngle * kDegree;
}

QPainterPath moonLitPath(const QPointF& centre, double radius, double fraction,
                         double orientation) {
    // In the frame of the horns: u along the line of the horns, v toward the bright limb, both
    // in radii. The picture's angle a runs from straight up toward the left, so the direction of
    // angle a is (-sin a, -cos a): the horns lie at o - pi/2, the bright limb at o.
    const QPointF horns(std::cos(orientation), -std::sin(orientation));
    const QPointF limb(-std::sin(orientation), -std::cos(orientation));
    const QTransform toPicture(radius * horns.x(), radius * horns.y(), radius * limb.x(),
                               radius * limb.y(), centre.x(), centre.y());

    // The chord at u = cos t covers v from sin t down to (1 - 2k) sin t: the bright half circle
    // and, back from horn to horn, the half ellipse of the terminator with half axes 1 and
    // |1 - 2k|. Arc angles count counter-clockwise on a y-down plane, so v = sin t is the
    // angle -t.
    const double terminator = 1.0 - 2.0 * fraction;
    const QRectF unit(-1.0, -1.0, 2.0, 2.0);
    QPainterPath path(QPointF(1.0, 0.0));
    path.arcTo(unit, 0.0, -180.0);
    const double depth = std::fabs(terminator);
    if (depth < 1e-6) {
        path.lineTo(1.0, 0.0);
    } else if (terminator > 0.0) {
        path.arcTo(QRectF(-1.0, -depth, 2.0, 2.0 * depth), -180.0, 180.0);
    } else {
        path.arcTo(QRectF(-1.0, -depth, 2.0, 2.0 * depth), 180.0, -180.0);
    }
    path.closeSubpath();
    return toPicture.map(path);
}

void paintMoon(QPainter& painter, const QRectF& target, const MoonCell& moon,
               const ColourTable& colours) {
    painter.save();
    painter.fillRect(target, toQColor(colours[skyColourEntry(moon.sky)]));
    painter.setRenderHint(QPainter::Antialiasing, true);

    const double radius = target.height() / 2.2;
    const QPointF centre = target.center();
    QPen outline(toQColor(colours[ColourEntry::MoonRim]), 1.0);
    outline.setCosmetic(true);
    painter.setPen(outline);
    painter.setBrush(toQColor(colours[ColourEntry::MoonDark]));
    painter.drawEllipse(centre, radius, radius);

    const double k = std::clamp(static_cast<double>(moon.illuminatedFraction), 0.0, 1.0);
    const double o = moonLimbOrientation(moon);
    if (k > 0.0 && std::isfinite(o)) {
        // One filled shape with its edge stroked: two drawing commands for the whole lit part.
        const QColor litColour = toQColor(colours[ColourEntry::MoonLit]);
        QPen lit(litColour);
        lit.setWidthF(kLitEdgePixels);
        lit.setCosmetic(true);
        painter.setPen(lit);
        painter.setBrush(litColour);
        painter.drawPath(moonLitPath(centre, radius, k, o));
    }
    painter.restore();
}

} // namespace zephrune
