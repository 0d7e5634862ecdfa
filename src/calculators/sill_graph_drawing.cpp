#include "calculators/sill_graph_drawing.h"

#include "engine/height_unit.h"
#include "engine/numeric.h"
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

QColor entryColour(const ColourTable& colours, int entry) {
    return toQColor(colours[entry]);
}

} // namespace

SillGraphDrawing::SillGraphDrawing(SillGraphInputs inputs, const ColourTable& colours)
    : m_inputs(std::move(inputs)), m_colours(colours) {
    m_inputs.dayCount = std::max(m_inputs.dayCount, 1);
    if (!(m_inputs.scale.top > m_inputs.scale.bottom)) {
        m_inputs.scale.top = m_inputs.scale.bottom + 1.0f; // a scale always spans one unit
    }
    layOut();
}

int SillGraphDrawing::yOfHeight(double height) const {
    const double top = m_inputs.scale.top;
    const double bottom = m_inputs.scale.bottom;
    return static_cast<int>(
        roundHalfEven((top - height) / (top - bottom) * (kHeight - 2 * kMargin) + kMargin));
}

double SillGraphDrawing::xOf(int day, double minute) const {
    return (day + minute / 1440.0) / m_inputs.dayCount * kGraphWidth;
}

std::optional<double> SillGraphDrawing::dayAt(double x) const {
    if (x < 0.0 || x >= kGraphWidth) {
        return std::nullopt;
    }
    const int day =
        std::min(static_cast<int>(x / kGraphWidth * m_inputs.dayCount), m_inputs.dayCount - 1);
    return m_inputs.firstDay + day;
}

bool SillGraphDrawing::overPlot(QPointF twips) {
    return twips.x() >= 0 && twips.x() < kGraphWidth && twips.y() >= kMargin &&
           twips.y() <= kHeight - kMargin;
}

QRectF SillGraphDrawing::marker() const {
    const double y = yOfHeight(m_inputs.sillHeightMetres / m_inputs.heightUnitFactor);
    return QRectF(0, y - kMarkerHeight / 2.0, kMarkerWidth, kMarkerHeight);
}

void SillGraphDrawing::layOut() {
    const float top = m_inputs.scale.top;
    const float bottom = m_inputs.scale.bottom;
    const int days = m_inputs.dayCount;

    m_boxes.append({QRectF(0, 0, kWidth, kHeight), 13});
    for (int d = 1; d <= days; ++d) {
        m_boxes.append(
            {QRectF(QPointF(xOf(d - 1, 0), kMargin), QPointF(xOf(d, 0), kHeight - kMargin)),
             d % 2 == 1 ? 14 : 11});
    }
    if (bottom < 0.0f) {
        m_boxes.append(
            {QRectF(QPointF(0, yOfHeight(0.0)), QPointF(kGraphWidth, kHeight - kMargin)), 15});
    }

    // Labels must not overlap: a whole unit spans this many twips.
    const bool feet = heightUnitOf(m_inputs.heightUnitFactor) == HeightUnit::Feet;
    const double unitSpan = (kHeight - 2.0 * kMargin) / (top - bottom);
    const int base = feet ? 3 : 1;
    m_labelStep = base;
    for (int factor : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
        m_labelStep = base * factor;
        if (unitSpan * m_labelStep >= kLabelHeight) {
            break;
        }
    }

    const QString unit = unitText(m_inputs.heightUnitFactor);
    const int firstQuarter = static_cast<int>(std::lround(bottom * 4.0f));
    const int lastQuarter = static_cast<int>(std::lround(top * 4.0f));
    // A quarter line thinner than a pixel apart is left out; whole units are always drawn.
    const bool quarters = unitSpan / 4.0 >= 15.0;
    for (int quarter = firstQuarter; quarter <= lastQuarter; ++quarter) {
        const double v = quarter / 4.0;
        const int y = yOfHeight(v);
        const int fraction = ((quarter % 4) + 4) % 4;
        if (fraction != 0) {
            if (quarters) {
                m_lines.append({QPointF(0, y), QPointF(kGraphWidth, y), fraction == 2 ? 17 : 16});
            }
            continue;
        }
        m_lines.append({QPointF(0, y), QPointF(kGraphWidth + 60, y), 18});
        const int whole = quarter / 4;
        if (whole >= 0 && whole % m_labelStep == 0) {
            const double labelTop = std::min(y - 130.0, double(kHeight - kLabelHeight));
            const QRectF box(kGraphWidth + 75, labelTop, kScaleWidth, kLabelHeight);
            const QString text =
                (whole < 10 ? QStringLiteral(" ") : QString()) + QString::number(whole) + unit;
            m_labels.append({box, box.topLeft() + QPointF(25, 8), text});
        }
    }
}

void SillGraphDrawing::paint(QPainter& painter, const QRectF& target) const {
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / kWidth, target.height() / kHeight);
    painter.setClipRect(QRectF(0, 0, kWidth, kHeight));
    painter.setRenderHint(QPainter::Antialiasing, false);

    paintGraphParts(painter, m_boxes, m_lines, {&m_labels}, m_colours);

    // Each day's curve starts afresh at its minute 0.
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen curvePen(entryColour(m_colours, m_inputs.curveEntry));
    curvePen.setCosmetic(true);
    curvePen.setWidthF(kCurveWidthPixels);
    curvePen.setCapStyle(Qt::RoundCap);
    curvePen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(curvePen);
    painter.setBrush(Qt::NoBrush);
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
    painter.fillRect(marker(), entryColour(m_colours, 20));
    painter.restore();
}

} // namespace zephrune
