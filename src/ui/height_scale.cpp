/*
 * Lays out the height scale as plain lines and labels for the graphs to paint. heightLabelStep
 * picks how many whole units lie between labels; layOutHeightScale walks every quarter unit from
 * bottom to top, places each through yOfHeight, and adds a whole, half or quarter line, labelling
 * whole units that are a multiple of the step.
 */
#include "ui/height_scale.h"

#include "engine/height_unit.h"
#include "ui/captions.h"

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

constexpr double kMaxScaleUnits = 100000.0;
constexpr double kPixelTwips = 15.0;

} // namespace

int heightLabelStep(float heightUnitFactor, double unitSpan, double labelHeight) {
    // Worked case with a unit spanning 40 twips and labels 200 twips high: in metres 1 and 2 are
    // too small and 5 (200 twips) fits; in feet 3 gives 120 and 6 gives 240, so the step is 6.
    const int base = heightUnitOf(heightUnitFactor) == HeightUnit::Feet ? 3 : 1;
    int step = base;
    for (int multiplier :
         {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000}) {
        step = base * multiplier;
        if (step * unitSpan >= labelHeight) {
            break;
        }
    }
    // When even the largest multiplier overlaps, that last step, base times 50000, is returned.
    return step;
}

HeightScaleLines layOutHeightScale(float bottom, float top, float heightUnitFactor,
                                   const HeightScaleFrame& frame,
                                   const std::function<int(double)>& yOfHeight) {
    HeightScaleLines scale;
    const double units = static_cast<double>(top) - bottom;
    // NaN, infinite, zero or reversed spans return the default labelStep of 1 with no lines or
    // labels.
    if (!std::isfinite(units) || units <= 0.0 || units > kMaxScaleUnits) {
        return scale;
    }
    const double unitSpan = frame.plotHeight / units;
    scale.labelStep = heightLabelStep(heightUnitFactor, unitSpan, frame.labelHeight);
    const bool quarters = unitSpan / 4.0 >= kPixelTwips;
    const QString unit = unitText(heightUnitFactor);
    // Ends are rounded to the nearest quarter: a bottom of -1.3 gives quarter -5, so the first
    // line is at -1.25.
    const long firstQuarter = std::lround(bottom * 4.0);
    const long lastQuarter = std::lround(top * 4.0);
    for (long quarter = firstQuarter; quarter <= lastQuarter; ++quarter) {
        const double v = quarter / 4.0;
        const int y = yOfHeight(v);
        // Keeps the remainder in 0..3 for negative quarters: -3 % 4 is -3 in C++, giving 1 (a
        // quarter line), and -2 gives 2 (a half line).
        const long fraction = ((quarter % 4) + 4) % 4;
        if (fraction != 0) {
            if (quarters) {
                scale.lines.append(
                    {QPointF(0, y), QPointF(frame.plotRight, y),
                     fraction == 2 ? ColourEntry::HalfLine : ColourEntry::QuarterLine});
            }
            continue;
        }
        scale.lines.append(
            {QPointF(0, y), QPointF(frame.plotRight + 60, y), ColourEntry::WholeLine});
        const long whole = quarter / 4;
        // Whole lines below 0 are drawn but never labelled, and a whole rounded up past top gets
        // no label either.
        if (whole >= 0 && v <= top && whole % scale.labelStep == 0) {
            // The box's top is capped at pictureHeight - labelHeight so a label near the bottom
            // stays inside the picture.
            const double labelTop = std::min(y - 130.0, frame.pictureHeight - frame.labelHeight);
            const QRectF box(frame.plotRight + 75, labelTop, frame.labelWidth, frame.labelHeight);
            const QString text =
                (whole < 10 ? QStringLiteral(" ") : QString()) + QString::number(whole) + unit;
            scale.labels.append({box, box.topLeft() + QPointF(25, 8), text});
        }
    }
    return scale;
}

} // namespace zephrune
