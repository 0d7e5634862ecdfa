/*
 * Lays out and paints the height table's graph in twips: day bands, a below-datum area, a height
 * scale and one curve point per minute. The constructor clamps the hours and forces the scale to
 * span upward, then `layOut` computes every box, line, label and curve point once; `paint` only
 * draws them. Static helpers tell whether a press or drag reads the graph and where a balloon
 * goes, and `instantAtX` turns a position back into a Julian day. The vertical scale comes from
 * the daily graph's scale.
 */
#include "calculators/height_graph_drawing.h"

#include "calculators/daily_graph_drawing.h"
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
namespace height_graph_drawing {

// The curve's pen: two pixels.
constexpr double kCurveWidth = 30.0;
// A drag reads the graph from this far below its top.
constexpr int kDragTop = 335;

} // namespace height_graph_drawing
} // namespace

HeightGraphScale ComputeHeightGraphScale(const TideInputs& tide,
                                         const ForeignCorrectionSet& foreign,
                                         const FrenchCorrectionSet& french,
                                         float heightUnitFactor) {
    // The daily graph's bounds: top Int(upper / u) + 1, bottom Int(lower / u) cut at 0, which is
    // below 0 exactly when the lower bound is.
    const DailyGraphScale daily = ComputeDailyGraphScale(tide, foreign, french, heightUnitFactor);
    HeightGraphScale scale;
    scale.top = daily.top;
    scale.belowDatum = daily.bottom < 0.0f;
    // The bottom is never above -0.25: a daily bottom of 0 gives -0.25 with `belowDatum` false,
    // and a daily bottom of -2 stays -2 with `belowDatum` true.
    scale.bottom = std::min(daily.bottom, -0.25f);
    return scale;
}

HeightGraphDrawing::HeightGraphDrawing(HeightGraphInputs inputs, const ColourTable& colours)
    : m_inputs(std::move(inputs)), m_colours(colours) {
    // Also forces the minute-to-x mapping onto an hour count within the table's allowed range.
    m_inputs.hours = std::clamp(m_inputs.hours, kMinHeightTableHours, kMaxHeightTableHours);
    // The negated test also catches a NaN bound, which a plain `<=` would let through.
    if (!(m_inputs.scale.top > m_inputs.scale.bottom)) {
        m_inputs.scale.top = m_inputs.scale.bottom + 1.0f; // a scale always spans one unit
    }
    layOut();
}

// The whole table spans `kGraphWidth`. For 24 hours, minute 720 of 1440 falls at half the width.
double HeightGraphDrawing::xOfMinute(double minute) const {
    return minute / (m_inputs.hours * 60.0) * kGraphWidth;
}

// Height `top` maps to `kMargin` and `bottom` to `kHeight - kMargin`. Halfway between them lands
// midway, rounded half to even.
int HeightGraphDrawing::yOfHeight(double height) const {
    const double top = m_inputs.scale.top;
    const double bottom = m_inputs.scale.bottom;
    return static_cast<int>(
        roundHalfEven((top - height) / (top - bottom) * (kHeight - 2 * kMargin) + kMargin));
}

// The inverse of `xOfMinute`, in days: x at `kGraphWidth` gives the start plus the table's length,
// `hours / 24`.
double HeightGraphDrawing::instantAtX(double x) const {
    return m_inputs.start + m_inputs.hours / 24.0 * x / kGraphWidth;
}

bool HeightGraphDrawing::pressReads(QPointF twips) {
    return twips.x() < kGraphWidth && twips.y() >= kMargin && twips.y() <= kHeight;
}

bool HeightGraphDrawing::dragReads(QPointF twips) {
    return twips.x() >= 0.0 && twips.x() < kGraphWidth &&
           twips.y() >= height_graph_drawing::kDragTop && twips.y() <= kHeight;
}

// The balloon goes below and right of the cursor, and flips above or left on each axis where it
// would pass the picture's edge.
QPointF HeightGraphDrawing::balloonPlace(QPointF cursor, QSizeF size) {
    const double top =
        cursor.y() + size.height() > kHeight ? cursor.y() - size.height() : cursor.y();
    const double left = cursor.x() + size.width() > kWidth ? cursor.x() - size.width() : cursor.x();
    return QPointF(left, top);
}

void HeightGraphDrawing::layOut() {
    const HeightGraphScale& scale = m_inputs.scale;
    const double hoursInDays = m_inputs.hours / 24.0;
    const double plotBottom = kHeight - kMargin;

    m_boxes.append({QRectF(0, 0, kWidth, kHeight), ColourEntry::GraphBackground});
    // Day bands: band d (d = 1 the start's day) runs from midnight to midnight; f is the start's
    // time of day.
    const double f = (m_inputs.start - 0.5) - std::floor(m_inputs.start - 0.5);
    // Up to the band that holds the end of the table (a 30-hour table from 19:43 ends in a third
    // band); at most 12 bands.
    for (int d = 1; d - 1 - f < hoursInDays; ++d) {
        const double left = std::max(0.0, (d - 1 - f) / hoursInDays * kGraphWidth);
        const double right = std::min<double>(kGraphWidth, (d - f) / hoursInDays * kGraphWidth);
        if (right > left) {
            // Bands alternate: odd bands, the start's day first, use the strong colour, and even
            // bands the plain one.
            m_boxes.append({QRectF(QPointF(left, kMargin), QPointF(right, plotBottom)),
                            d % 2 == 0 ? ColourEntry::GraphBand : ColourEntry::GraphBandStrong});
        }
    }
    if (scale.belowDatum) {
        // Shades from the datum line down to the plot's bottom, only when the scale reaches below
        // zero.
        m_boxes.append({QRectF(QPointF(0, yOfHeight(0.0)), QPointF(kGraphWidth, plotBottom)),
                        ColourEntry::BelowDatum});
    }

    const HeightScaleFrame frame{.plotRight = kGraphWidth,
                                 .labelWidth = kScaleWidth,
                                 .labelHeight = kLabelHeight,
                                 .pictureHeight = kHeight,
                                 .plotHeight = kHeight - 2.0 * kMargin};
    HeightScaleLines heightScale =
        layOutHeightScale(scale.bottom, scale.top, m_inputs.heightUnitFactor, frame,
                          [this](double v) { return yOfHeight(v); });
    m_labelStep = heightScale.labelStep;
    m_lines += heightScale.lines;
    m_labels = std::move(heightScale.labels);

    m_curve.reserve(m_inputs.heights.size());
    // Point `k` is minute `k` of the table, so the heights are read as one value per minute from
    // the start.
    for (int k = 0; k < m_inputs.heights.size(); ++k) {
        m_curve.append(QPointF(xOfMinute(k), yOfHeight(m_inputs.heights[k])));
    }
}

void HeightGraphDrawing::paint(QPainter& painter, const QRectF& target) const {
    beginTwipsPicture(painter, target, kWidth, kHeight);
    paintGraphParts(painter, m_boxes, m_lines, {&m_labels}, m_colours);

    // A single point or none draws no curve.
    if (m_curve.size() > 1) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path(m_curve.front());
        for (int i = 1; i < m_curve.size(); ++i) {
            path.lineTo(m_curve[i]);
        }
        QPen pen(toQColor(m_colours[m_inputs.curveEntry]));
        pen.setWidthF(height_graph_drawing::kCurveWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Clipped at `kGraphWidth`, so the round-capped curve stays out of the scale column to its
        // right.
        painter.setClipRect(QRectF(0, 0, kGraphWidth, kHeight));
        painter.drawPath(path);
    }
    painter.restore();
}

} // namespace zephrune
