#pragma once

#include "ui/moon_picture.h"
#include "ui/window_look.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// The Moon with its lit part drawn chord by chord, as the program drew it before the lit part
// became one filled shape: the reference its look is compared with.
namespace zephrune::testing {

// The sky, the disc and its outline as `paintMoon` draws them; then, for the angle a from
// o - pi/2 to o + pi/2 in steps of 0.001 (3,142 steps), a line of 1.2 pixels in MoonLit from
// the limb point at a over the fraction k of the chord to its mirror image across the line of
// the horns.
inline void paintMoonByChords(QPainter& painter, const QRectF& target, const MoonCell& moon,
                              const ColourTable& colours) {
    constexpr double kHalfTurn = 3.14159265358979323846;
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
        const double alpha0 = o - kHalfTurn / 2.0;
        QPen lit(toQColor(colours[ColourEntry::MoonLit]));
        lit.setWidthF(1.2);
        lit.setCosmetic(true);
        painter.setPen(lit);
        int steps = 0;
        for (double alpha = alpha0; alpha <= o + kHalfTurn / 2.0 && steps < 3200;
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

} // namespace zephrune::testing
