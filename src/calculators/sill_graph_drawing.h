#pragma once

#include "calculators/daily_graph_drawing.h"
#include "data/colour_scheme.h"
#include "engine/sill_calculation.h"

#include <QRectF>
#include <QVector>

#include <optional>
#include <vector>

class QPainter;

// The graph of the sill calculator: one coloured band per day of the period, the area below chart
// datum, a height scale every quarter unit with labelled whole units, the curve of every day and
// a horizontal marker at the sill height. Laid out in twips in plain code; `paint` draws it at any
// size, for the window, a picture or a test image.
namespace zephrune {

struct SillGraphInputs {
    DailyGraphScale scale; // whole display units (ComputeDailyGraphScale)
    float heightUnitFactor = 1.0f;
    double firstDay = 0.0; // display-zone midnight
    int dayCount = 1;
    // The points of each day's curve (SillPeriodResult::curves); fewer days than `dayCount` while
    // a calculation has not run.
    std::vector<std::vector<SillCurvePoint>> curves;
    ColourEntry curveEntry = ColourEntry::BuiltInMainPort; // the port's curve
    float sillHeightMetres = 0.0f;                         // the marker's height
};

// The laid-out graph, 8,175 x 8,055 twips: the plotting area over the left 6,975 (G), the scale
// labels in the right 1,200, 285 twips of margin at the top and the bottom.
class SillGraphDrawing {
public:
    static constexpr int kWidth = 8175;
    static constexpr int kHeight = 8055;
    static constexpr int kScaleWidth = 1200;
    static constexpr int kGraphWidth = kWidth - kScaleWidth; // G
    static constexpr int kMargin = 285;
    static constexpr int kLabelHeight = 285;
    static constexpr int kMarkerWidth = 7000;
    static constexpr int kMarkerHeight = 40;

    SillGraphDrawing(SillGraphInputs inputs, const ColourTable& colours);

    const SillGraphInputs& inputs() const { return m_inputs; }

    // y of a height in display units, rounded to a whole twip:
    // (top - v) / (top - bottom) x (H - 570) + 285.
    int yOfHeight(double height) const;
    // x of minute m of day d (0-based) of the period: (d + m / 1440) / days x G.
    double xOf(int day, double minute) const;
    // The day (its midnight) under x, twips; nothing over the scale strip or outside the period.
    std::optional<double> dayAt(double x) const;
    // Whether a point (twips) lies over the plotting area, margins excluded.
    static bool overPlot(QPointF twips);

    // The whole heights that carry a label go from 0 to the top in steps of this many units:
    // 1 (3 in feet), or the next of 2, 5, 10, 20 .. (multiples of 3 in feet) that keeps the
    // labels from overlapping, so that a scale of any range is labelled.
    int labelStep() const { return m_labelStep; }

    const QVector<GraphBox>& boxes() const { return m_boxes; }
    const QVector<GraphLine>& lines() const { return m_lines; }
    const QVector<GraphLabel>& labels() const { return m_labels; }
    // The marker, a 7,000 x 40 strip centred on the sill height.
    QRectF marker() const;

    void paint(QPainter& painter, const QRectF& target) const;

private:
    void layOut();

    SillGraphInputs m_inputs;
    ColourTable m_colours;
    int m_labelStep = 1;
    QVector<GraphBox> m_boxes;
    QVector<GraphLine> m_lines;
    QVector<GraphLabel> m_labels;
};

} // namespace zephrune
