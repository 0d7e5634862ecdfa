#pragma once

#include "data/colour_scheme.h"
#include "engine/height_table.h"
#include "engine/port_types.h"
#include "engine/tide_day.h"
#include "ui/graph_parts.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

class QPainter;

// The graph of the water-height window: day bands that change colour at each midnight, the area
// below chart datum, a height scale every quarter unit with labelled whole units, and the curve of
// the whole table, minute by minute. Laid out in twips in plain code; `paint` draws it at any size.
namespace zephrune {

// The scale: whole units at the top, and at least a quarter unit below chart datum.
struct HeightGraphScale {
    float top = 1.0f;        // Int(upper / u) + 1
    float bottom = -0.25f;   // Int(lower / u), or -0.25 when that is above -0.25
    bool belowDatum = false; // the lowest tide the constants allow is below chart datum
};

// The bounds the constants and the corrections allow (as the daily graph computes them), in the
// display unit.
HeightGraphScale ComputeHeightGraphScale(const TideInputs& tide,
                                         const ForeignCorrectionSet& foreign,
                                         const FrenchCorrectionSet& french, float heightUnitFactor);

struct HeightGraphInputs {
    HeightGraphScale scale;
    float heightUnitFactor = 1.0f;
    double start = 0.0; // the table's start, display-zone Julian day
    int hours = 24;
    // The table's heights, minute 0 .. hours x 60, display unit; empty: no curve.
    QVector<float> heights;
    ColourEntry curveEntry = ColourEntry::BuiltInMainPort; // the curve's colour
};

// The laid-out graph, 8,175 x 7,695 twips: the curve over the left 6,975, the scale labels in the
// right 1,200, 285 twips of margin at the top and the bottom.
class HeightGraphDrawing {
public:
    static constexpr int kWidth = 8175;
    static constexpr int kHeight = 7695;
    static constexpr int kScaleWidth = 1200;
    static constexpr int kGraphWidth = kWidth - kScaleWidth; // G
    static constexpr int kMargin = 285;
    static constexpr int kLabelHeight = 285;

    HeightGraphDrawing(HeightGraphInputs inputs, const ColourTable& colours);

    const HeightGraphInputs& inputs() const { return m_inputs; }

    // x of minute k of the table: k / (hours x 60) x G.
    double xOfMinute(double minute) const;
    // y of a height in display units, rounded to a whole twip.
    int yOfHeight(double height) const;
    // The instant under x (twips), not rounded: start + hours/24 x x / G.
    double instantAtX(double x) const;

    // Whether a press at `twips` reads the graph (not over the scale column nor above the top
    // margin nor below the graph), and whether a drag does (nor left of it, nor within 335 twips
    // of the top).
    static bool pressReads(QPointF twips);
    static bool dragReads(QPointF twips);
    // The top left of a balloon of `size` at the cursor: at the cursor, or to its left and above
    // it when it would pass the graph's right or bottom edge.
    static QPointF balloonPlace(QPointF cursor, QSizeF size);

    // The whole heights that carry a label, from 0 to the top: every unit (every third foot),
    // every second, fifth, tenth .. unit when the labels would overlap, so that a scale of any
    // range is labelled.
    int labelStep() const { return m_labelStep; }

    const QVector<GraphBox>& boxes() const { return m_boxes; }
    const QVector<GraphLine>& lines() const { return m_lines; }
    const QVector<GraphLabel>& labels() const { return m_labels; }
    // The curve in twips, one point a minute.
    const QVector<QPointF>& curve() const { return m_curve; }

    void paint(QPainter& painter, const QRectF& target) const;

private:
    void layOut();

    HeightGraphInputs m_inputs;
    ColourTable m_colours;
    int m_labelStep = 1;
    QVector<GraphBox> m_boxes;
    QVector<GraphLine> m_lines;
    QVector<GraphLabel> m_labels;
    QVector<QPointF> m_curve;
};

} // namespace zephrune
