#include "ui/moon_picture.h"

#include "engine/moon_cell.h"
#include "engine/numeric.h"
#include "ui/window_look.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

constexpr double kDegree = kPi / 180.0;

} // namespace

int skyColourEntry(double sunAltitude, double sunSemiDiameter) {
    return SkyClassOfSun(sunAltitude, sunSemiDiameter);
}

double moonLimbOrientation(const MoonAppearance& moon) {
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
    q = std::fmod(q, 2.0 * kPi);
    if (q < 0.0) {
        q += 2.0 * kPi;
    }
    return q + moon.brightLimbAngle * kDegree;
}

void paintMoon(QPainter& painter, const QRectF& target, const MoonAppearance& moon,
               const ColourTable& colours) {
    painter.save();
    painter.fillRect(target, colourOfEntry(colours, moon.skyEntry));
    painter.setRenderHint(QPainter::Antialiasing, true);

    const double radius = target.height() / 2.2;
    const QPointF centre = target.center();
    QPen outline(colourOfEntry(colours, 63), 1.0);
    outline.setCosmetic(true);
    painter.setPen(outline);
    painter.setBrush(colourOfEntry(colours, 28));
    painter.drawEllipse(centre, radius, radius);

    const double k = std::clamp(static_cast<double>(moon.illuminatedFraction), 0.0, 1.0);
    const double o = moonLimbOrientation(moon);
    if (k > 0.0 && std::isfinite(o)) {
        const double alpha0 = o - kPi / 2.0;
        QPen lit(colourOfEntry(colours, 62));
        lit.setWidthF(1.2);
        lit.setCosmetic(true);
        painter.setPen(lit);
        // Half a turn in steps of 0.001 rad: 3,142 steps; the count bounds it for any angle.
        int steps = 0;
        for (double alpha = alpha0; alpha <= o + kPi / 2.0 && steps < 3200;
             alpha += 0.001, ++steps) {
            const QPointF p(centre.x() - radius * std::sin(alpha),
                            centre.y() - radius * std::cos(alpha));
            const double mirrored = 2.0 * alpha0 - alpha;
            const QPointF q(centre.x() - radius * std::sin(mirrored),
                            centre.y() - radius * std::cos(mirrored));
            painter.drawLine(p, p + k * (q - p));
        }
    }
    painter.restore();
}

} // namespace zephrune
