/*
 * Lays out and paints the daily tide graph in twips. ComputeDailyGraphScale turns a port's
 * constants and correction sets into whole-unit scale bounds. The DailyGraphDrawing constructor
 * keeps those bounds at least one unit apart, then lays out the background once into boxes, lines
 * and labels, all placed through xOfMinute and yOfHeight. paint draws the stored parts, then the
 * subordinate legend and the curves, so one layout serves any target size. minuteOfX,
 * inPlottingArea and readoutCurve let a caller map a pointer position back onto the curve it
 * reads.
 */
#include "calculators/daily_graph_drawing.h"

#include "engine/numeric.h"
#include "ui/height_scale.h"
#include "ui/window_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zephrune {

namespace {

constexpr double kDegree = kPi / 180.0;

// Heights of the scale labels (`Metres`) and of the hour labels (`LegendeHeure`), twips.
constexpr int kLabelBoxHeight = 285;
constexpr int kHourLabelWidth = 735;
// The legend's font, "MS Sans Serif" of 8 points.
constexpr double kLegendFontPoints = 8.0;
// The curve's pen: circles of radius 10 twips; the reference curve of a subordinate port is a
// line of single points.
constexpr double kCurveWidth = 20.0;
constexpr double kThinCurveWidth = 15.0;

// Sums the amplitudes of the constant set the method uses, either the extended constituent pairs
// or the ten-table amplitudes; an empty set gives 0.
double sumOfAmplitudes(const TideInputs& tide) {
    double sum = 0.0;
    if (tide.method == PredictionMethod::Extended) {
        for (const ConstituentPair& pair : tide.constituents.pairs) {
            sum += pair.amplitude;
        }
    } else {
        for (float amplitude : tide.tenTable.amplitudes) {
            sum += amplitude;
        }
    }
    return sum;
}

} // namespace

DailyGraphScale ComputeDailyGraphScale(const TideInputs& tide, const ForeignCorrectionSet& foreign,
                                       const FrenchCorrectionSet& french, float heightUnitFactor) {
    const double z0 =
        tide.method == PredictionMethod::Extended ? tide.constituents.z0 : tide.tenTable.meanLevel;
    const double sum = sumOfAmplitudes(tide);

    // 10 Z0 (millimetres) plus the amplitude sum, divided by 1000, gives the highest height the
    // constants reach, in metres.
    float top = static_cast<float>((10.0 * z0 + sum) / 1000.0);
    {
        // The French high-water correction is treated as a straight line in the coefficient: base
        // + 95 x slope is the spring value and base + 45 x slope the neap one, and the line is
        // read at coefficients 20 and 120. With spring 0.5 and neap 0.2, slope is 0.006 and base
        // is -0.07, so the readings are 0.05 and 0.65, and 0.65 is kept.
        const float slope = (french.hwHeightSpring - french.hwHeightNeap) / 50.0f;
        const float base = french.hwHeightSpring - 95.0f * slope;
        float allowance = std::max(base + 20.0f * slope, base + 120.0f * slope);
        // This is the change the foreign offset and ratio make to the bound itself. The larger
        // allowance wins, and only a positive one is added, so a correction never lowers the top.
        const float byRatio = (top + foreign.hwHeightOffset) * foreign.hwHeightRatio - top;
        allowance = std::max(allowance, byRatio);
        top += std::max(allowance, 0.0f);
    }
    float bottom = static_cast<float>((10.0 * z0 - sum) / 1000.0);
    {
        const float slope = (french.lwHeightSpring - french.lwHeightNeap) / 50.0f;
        const float base = french.lwHeightSpring - 95.0f * slope;
        // Mirrors the top: the smaller reading wins and only a negative allowance counts, so a
        // correction never raises the bottom.
        float allowance = std::min(base + 20.0f * slope, base + 120.0f * slope);
        const float byRatio = (bottom + foreign.lwHeightOffset) * foreign.lwHeightRatio - bottom;
        allowance = std::min(allowance, byRatio);
        bottom += std::min(allowance, 0.0f);
    }
    top /= heightUnitFactor;
    bottom /= heightUnitFactor;

    DailyGraphScale scale;
    // A top of 4.3 gives 5, and 4.0 also gives 5, so the top always lies above the highest height.
    // A bottom of -0.2 gives -1, and any positive bottom is held to 0, so chart datum stays on the
    // graph.
    scale.top = static_cast<float>(std::floor(top) + 1.0);
    scale.bottom = std::min(static_cast<float>(std::floor(bottom)), 0.0f);
    return scale;
}

// ---- The graph ---------------------------------------------------------------------------------

DailyGraphDrawing::DailyGraphDrawing(DailyGraphInputs inputs, const ColourTable& colours)
    : m_inputs(std::move(inputs)), m_colours(colours) {
    // This runs before layOutBackground because yOfHeight divides by top - bottom; equal bounds
    // would divide by zero.
    if (m_inputs.scale.top <= m_inputs.scale.bottom) {
        m_inputs.scale.top = m_inputs.scale.bottom + 1.0f; // a scale always spans one unit
    }
    layOutBackground();
}

double DailyGraphDrawing::xOfMinute(double minute) {
    // Minute 1440 reaches the plot's right edge at 6975 twips, and minute 720 lies at 3487.5.
    return minute / 1440.0 * (kWidth - kLabelWidth);
}

int DailyGraphDrawing::yOfHeight(double height) const {
    const double top = m_inputs.scale.top;
    const double bottom = m_inputs.scale.bottom;
    // The scale's top maps to y 285, the lower edge of the top hour strip, and its bottom maps to
    // 7410. With a scale of -1 .. 5, height 0 gives 5/6 x 7125 + 285 = 6222.5, which rounds half
    // to even to 6222.
    const double y = (top - height) / (top - bottom) * (kHeight - 2 * kHourHeight) + kHourHeight;
    // A height or scale that is not a number, or one far off the graph, is held to a band a few
    // graphs wide around it, so that the conversion to int is defined and the pen stays near.
    if (!std::isfinite(y)) {
        return kHourHeight;
    }
    return static_cast<int>(roundHalfEven(std::clamp(y, -10.0 * kHeight, 11.0 * kHeight)));
}

int DailyGraphDrawing::minuteOfX(double x) {
    // Inverse of xOfMinute, rounded half to even: x 3487.5 gives minute 720.
    return static_cast<int>(roundHalfEven(x / (kWidth - kLabelWidth) * 1440.0));
}

bool DailyGraphDrawing::inPlottingArea(QPointF twips) {
    return twips.x() <= kWidth - kLabelWidth && twips.y() >= kHourHeight &&
           twips.y() <= kHeight - kHourHeight;
}

const QVector<float>& DailyGraphDrawing::readoutCurve() const {
    // A subordinate port whose second curve is empty falls back to the first curve.
    return m_inputs.subordinate && !m_inputs.secondCurve.isEmpty() ? m_inputs.secondCurve
                                                                   : m_inputs.firstCurve;
}

void DailyGraphDrawing::layOutBackground() {
    const double plotRight = kWidth - kLabelWidth;
    const double plotTop = kHourHeight;
    const double plotBottom = kHeight - kHourHeight;
    const float top = m_inputs.scale.top;
    const float bottom = m_inputs.scale.bottom;

    // Background, then the three-hour bands.
    m_boxes.append({QRectF(0, 0, kWidth, kHeight), ColourEntry::GraphBackground});
    // Eight bands start at hours 0, 3, ..., 21; those starting at 0, 6, 12 and 18 take the strong
    // colour.
    for (int t = 0; t < 24; t += 3) {
        const ColourEntry entry =
            (t % 6 == 0) ? ColourEntry::GraphBandStrong : ColourEntry::GraphBand;
        m_boxes.append({QRectF(QPointF(xOfMinute(60.0 * t), plotTop),
                               QPointF(xOfMinute(60.0 * (t + 3)), plotBottom)),
                        entry});
    }
    // Below chart datum.
    if (bottom < 0.0f) {
        // Covers the plot from chart datum (height 0) down to its bottom edge, and only when the
        // scale reaches below datum.
        m_boxes.append({QRectF(QPointF(0, yOfHeight(0.0)), QPointF(plotRight, plotBottom)),
                        ColourEntry::BelowDatum});
    }

    const HeightScaleFrame frame{.plotRight = plotRight,
                                 .labelWidth = kLabelWidth,
                                 .labelHeight = kLabelBoxHeight,
                                 .pictureHeight = kHeight,
                                 .plotHeight = plotBottom - plotTop};
    // The shared height-scale layout places its lines and labels through this drawing's own
    // yOfHeight, so they line up with the curves.
    HeightScaleLines scale = layOutHeightScale(bottom, top, m_inputs.heightUnitFactor, frame,
                                               [this](double v) { return yOfHeight(v); });
    m_lines += scale.lines;
    m_heightLabels = std::move(scale.labels);

    // Hour lines every quarter hour; every third hour is labelled at the top.
    for (int quarter = 0; quarter <= 96; ++quarter) {
        const double x = xOfMinute(15.0 * quarter);
        const bool whole = quarter % 4 == 0;
        m_lines.append({QPointF(x, plotTop), QPointF(x, plotBottom),
                        whole ? ColourEntry::WholeLine : ColourEntry::QuarterLine});
        // Labels go only at hours 3, 6, ..., 21; hours 0 and 24 at the edges get none.
        if (quarter % 12 == 0 && quarter > 0 && quarter < 96) {
            const int hour = quarter / 4;
            // For hour 3 the label box starts at 6975 x 3 / 24 - 600 + 280 = 551.875 twips.
            const double left =
                static_cast<double>(plotRight) * hour / 24.0 - kLabelWidth / 2.0 + 280.0;
            const QRectF box(left, 0, kHourLabelWidth, kLabelBoxHeight);
            const QPointF origin = box.topLeft() + QPointF(hour < 12 ? 170 : 75, 30);
            m_hourLabels.append({box, origin, QStringLiteral("%1 h").arg(hour)});
        }
    }

    // Mean level.
    const int yMean = yOfHeight(m_inputs.meanLevel);
    m_lines.append({QPointF(0, yMean), QPointF(plotRight, yMean), ColourEntry::MeanLevel});
}

void DailyGraphDrawing::paint(QPainter& painter, const QRectF& target) const {
    beginTwipsPicture(painter, target, kWidth, kHeight);

    paintGraphParts(painter, m_boxes, m_lines, {&m_heightLabels, &m_hourLabels}, m_colours);

    // Legend of a subordinate port: its own curve's swatch, then the main port's.
    if (m_inputs.subordinate) {
        const QRectF swatch6(0, 7140, 675, 230);
        const QRectF swatch7(0, 7400, 675, 230);
        painter.fillRect(swatch6, toQColor(m_colours[m_inputs.subordinateCurveEntry]));
        painter.fillRect(swatch7, toQColor(m_colours[m_inputs.mainCurveEntry]));
        painter.setFont(twipsFont(QStringLiteral("MS Sans Serif"), kLegendFontPoints));
        // The names lie over the below-datum band: each stands on the graph's background, so
        // that the text reads over the band's lines.
        for (const auto& [top, name] :
             {std::pair{7140.0, m_inputs.portName}, std::pair{7400.0, m_inputs.referenceName}}) {
            // Each background patch is as wide as the name plus 60 twips, measured in the legend
            // font just set.
            const double width = painter.fontMetrics().horizontalAdvance(name) + 60.0;
            painter.fillRect(QRectF(680, top - 10, width, 250),
                             toQColor(m_colours[ColourEntry::GraphBackground]));
        }
        painter.setPen(toQColor(m_colours[ColourEntry::ScaleText]));
        painter.drawText(QRectF(700, 7140, kWidth - 700, 260),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, m_inputs.portName);
        painter.drawText(QRectF(700, 7400, kWidth - 700, 260),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, m_inputs.referenceName);
    }

    // Curves.
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Adds one path point per minute: element m of a curve is minute m, so a 1441-element curve
    // spans the whole day. An empty curve draws nothing.
    auto drawCurve = [&](const QVector<float>& heights, ColourEntry entry, double width) {
        if (heights.isEmpty()) {
            return;
        }
        QPainterPath path;
        for (int m = 0; m < heights.size(); ++m) {
            const QPointF point(xOfMinute(m), yOfHeight(heights[m]));
            if (m == 0) {
                path.moveTo(point);
            } else {
                path.lineTo(point);
            }
        }
        QPen pen(toQColor(m_colours[entry]));
        pen.setWidthF(width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    // The main port's curve is drawn first and thinner, so the subordinate curve lies over it.
    if (m_inputs.subordinate) {
        drawCurve(m_inputs.firstCurve, m_inputs.mainCurveEntry, kThinCurveWidth);
        drawCurve(m_inputs.secondCurve, m_inputs.subordinateCurveEntry, kCurveWidth);
    } else {
        drawCurve(m_inputs.firstCurve, m_inputs.mainCurveEntry, kCurveWidth);
    }
    painter.restore();
}

} // namespace zephrune
