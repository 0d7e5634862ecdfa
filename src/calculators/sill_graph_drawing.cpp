/*
 * Lays out the sill graph once, in twips, in the constructor: boxes, scale lines and labels.
 * `paint` then draws those parts, each day's curve and the sill marker, scaled onto any target.
 * The constructor makes `dayCount` at least 1 and `top` greater than `bottom`, so `xOf` and
 * `yOfHeight` never divide by zero. These two mappings are shared by the layout, the painting and
 * the hit tests `dayAt` and `overPlot`.
 */
#include "calculators/sill_graph_drawing.h"

#include "engine/numeric.h"
#include "ui/height_scale.h"
#include "ui/window_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

// The curve's pen, two pixels.
constexpr double kCurveWidthPixels = 2.0;

} // namespace

SillGraphDrawing::SillGraphDrawing(SillGraphInputs inputs, const ColourTable& colours)
    : m_inputs(std::move(inputs)), m_colours(colours) {
    m_inputs.dayCount = std::max(m_inputs.dayCount, 1);
    // The negated test also catches a NaN bound. Example: top = bottom = 2 gives top = 3.
    if (!(m_inputs.scale.top > m_inputs.scale.bottom)) {
        m_inputs.scale.top = m_inputs.scale.bottom + 1.0f; // a scale always spans one unit
    }
    layOut();
}

int SillGraphDrawing::yOfHeight(double height) const {
    const double top = m_inputs.scale.top;
    const double bottom = m_inputs.scale.bottom;
    // Example: with top 6 and bottom -1, height 6 gives 285 and height -1 gives 7485 + 285 = 7770.
    // Height 0 gives 6/7 x 7485 + 285 = 6700.7, rounded to 6701.
    return static_cast<int>(
        roundHalfEven((top - height) / (top - bottom) * (kHeight - 2 * kMargin) + kMargin));
}

double SillGraphDrawing::xOf(int day, double minute) const {
    // Example: over 2 days, minute 720 of day 1 gives 1.5 / 2 x 6975 = 5231.25.
    return (day + minute / 1440.0) / m_inputs.dayCount * kGraphWidth;
}

std::optional<double> SillGraphDrawing::dayAt(double x) const {
    if (x < 0.0 || x >= kGraphWidth) {
        return std::nullopt;
    }
    // Example: over 3 days, x = 3000 gives 1.29, truncated to day 1. The min keeps x just below G
    // on the last day.
    const int day =
        std::min(static_cast<int>(x / kGraphWidth * m_inputs.dayCount), m_inputs.dayCount - 1);
    return m_inputs.firstDay + day;
}

bool SillGraphDrawing::overPlot(QPointF twips) {
    return twips.x() >= 0 && twips.x() < kGraphWidth && twips.y() >= kMargin &&
           twips.y() <= kHeight - kMargin;
}

QRectF SillGraphDrawing::marker() const {
    // The stored height in metres is divided by the unit factor to reach display units. The
    // 40-twip strip is then centred 20 twips above and below that y.
    const double y = yOfHeight(m_inputs.sillHeightMetres / m_inputs.heightUnitFactor);
    return QRectF(0, y - kMarkerHeight / 2.0, kMarkerWidth, kMarkerHeight);
}

void SillGraphDrawing::layOut() {
    const float top = m_inputs.scale.top;
    const float bottom = m_inputs.scale.bottom;
    const int days = m_inputs.dayCount;

    m_boxes.append({QRectF(0, 0, kWidth, kHeight), ColourEntry::GraphBackground});
    for (int d = 1; d <= days; ++d) {
        // Bands alternate from the first day: days 1, 3, 5 and so on take the strong colour.
        m_boxes.append(
            {QRectF(QPointF(xOf(d - 1, 0), kMargin), QPointF(xOf(d, 0), kHeight - kMargin)),
             d % 2 == 1 ? ColourEntry::GraphBandStrong : ColourEntry::GraphBand});
    }
    if (bottom < 0.0f) {
        // The below-datum box runs from height 0 down to the plot's bottom margin. It exists only
        // when the scale goes below 0.
        m_boxes.append({QRectF(QPointF(0, yOfHeight(0.0)), QPointF(kGraphWidth, kHeight - kMargin)),
                        ColourEntry::BelowDatum});
    }

    const HeightScaleFrame frame{.plotRight = kGraphWidth,
                                 .labelWidth = kScaleWidth,
                                 .labelHeight = kLabelHeight,
                                 .pictureHeight = kHeight,
                                 .plotHeight = kHeight - 2.0 * kMargin};
    HeightScaleLines scale = layOutHeightScale(bottom, top, m_inputs.heightUnitFactor, frame,
                                               [this](double v) { return yOfHeight(v); });
    m_labelStep = scale.labelStep;
    m_lines += scale.lines;
    m_labels = std::move(scale.labels);
}

void SillGraphDrawing::paint(QPainter& painter, const QRectF& target) const {
    beginTwipsPicture(painter, target, kWidth, kHeight);

    paintGraphParts(painter, m_boxes, m_lines, {&m_labels}, m_colours);

    // Each day's curve starts afresh at its minute 0.
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen curvePen(toQColor(m_colours[m_inputs.curveEntry]));
    // A cosmetic pen stays 2 pixels wide whatever scale the twips picture is drawn at.
    curvePen.setCosmetic(true);
    curvePen.setWidthF(kCurveWidthPixels);
    curvePen.setCapStyle(Qt::RoundCap);
    curvePen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(curvePen);
    painter.setBrush(Qt::NoBrush);
    // Each day gets its own path, opened by moveTo. This way no line joins one day's last point to
    // the next day's first. A day with no points draws an empty path.
    for (std::size_t d = 0; d < m_inputs.curves.size(); ++d) {
        QPainterPath path;
        for (const SillCurvePoint& point : m_inputs.curves[d]) {
            const QPointF at(xOf(static_cast<int>(d), point.minute), yOfHeight(point.height));
            if (path.elementCount() == 0) {
                path.moveTo(at);
            } else {
                path.lineTo(at);
            }
        }
        painter.drawPath(path);
    }

    painter.setRenderHint(QPainter::Antialiasing, false);
    // The marker is filled with antialiasing off and with the scale-text colour, over the curves.
    painter.fillRect(marker(), toQColor(m_colours[ColourEntry::ScaleText]));
    painter.restore();
}

} // namespace zephrune
