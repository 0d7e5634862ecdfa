#pragma once

#include "data/colour_scheme.h"
#include "engine/day_sampling.h"
#include "engine/port_types.h"
#include "engine/tide_day.h"
#include "ui/graph_parts.h"
#include "ui/moon_picture.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// The picture of the daily tide graph: three-hour day bands, hour and height scales, the region
// below chart datum, the mean level, the tide curve of the shown day (and, for a subordinate port,
// the curve of its main port under it, with a two-line legend), and the small picture of the
// Moon. The layout is computed in twips (15 to a pixel at 96 dpi) in plain code; `paint` draws it
// at any size, so the same code serves the window, an export picture and a test image.
namespace zephrune {

// Height scale bounds of the graph, whole display units.
struct DailyGraphScale {
    float top = 1.0f;    // `TideMaxHeight`
    float bottom = 0.0f; // `TideMinHeight`, 0 or below
};

// The scale from the port's constants: the highest and lowest heights the constants allow,
// 10 Z0 (cm) +- the sum of the amplitudes (mm), in metres; then the largest high-water and the
// smallest low-water correction a subordinate port can apply (French corrections taken at the
// coefficients 20 and 120, foreign offset and ratio applied to the bound itself), ignored when
// they would narrow the scale; then in the display unit, top = Int(max) + 1 and bottom =
// Int(min), at most 0. Simplified method: the mean level and the ten amplitudes; extended: Z0 and
// the 116 amplitudes. A port between -0.2 m and 4.3 m gets -1 .. 5.
DailyGraphScale ComputeDailyGraphScale(const TideInputs& tide, const ForeignCorrectionSet& foreign,
                                       const FrenchCorrectionSet& french, float heightUnitFactor);

// What the graph shows.
struct DailyGraphInputs {
    DailyGraphScale scale;
    float heightUnitFactor = 1.0f;
    float meanLevel = 0.0f; // Z0 in display units (cm / 100 / factor)
    bool subordinate = false;
    // Colour entries of the curves (`portCategoryEntry`): the main (reference) port's and the
    // subordinate port's.
    ColourEntry mainCurveEntry = ColourEntry::BuiltInMainPort;
    ColourEntry subordinateCurveEntry = ColourEntry::BuiltInSubordinatePort;
    QString portName;      // trimmed
    QString referenceName; // trimmed; subordinate port only
    // The first array (synthesis of the constants, or flat level) and the second (subordinate
    // curve or corrected level); empty when not drawn.
    QVector<float> firstCurve;
    QVector<float> secondCurve;
};

// The laid-out graph of `Picture1`, 8,175 x 7,695 twips.
class DailyGraphDrawing {
public:
    static constexpr int kWidth = 8175;      // W
    static constexpr int kHeight = 7695;     // H
    static constexpr int kLabelWidth = 1200; // w: the height-label strip on the right
    static constexpr int kHourHeight = 285;  // hL: the hour strips at the top and bottom

    DailyGraphDrawing(DailyGraphInputs inputs, const ColourTable& colours);

    const DailyGraphInputs& inputs() const { return m_inputs; }

    // x of minute m of the shown day (0 .. 1440), twips: m / 1440 x (W - w).
    static double xOfMinute(double minute);
    // y of a height in display units, twips, rounded to a whole number.
    int yOfHeight(double height) const;
    // The minute under x (rounded) and whether (x, y) lies over the plotting area (not over the
    // height strip nor the hour strips).
    static int minuteOfX(double x);
    static bool inPlottingArea(QPointF twips);
    // The curve the readout reads: the subordinate curve for a subordinate port, else the first.
    const QVector<float>& readoutCurve() const;

    // The laid-out parts of the background.
    const QVector<GraphBox>& boxes() const { return m_boxes; }
    const QVector<GraphLine>& lines() const { return m_lines; }
    const QVector<GraphLabel>& heightLabels() const { return m_heightLabels; }
    const QVector<GraphLabel>& hourLabels() const { return m_hourLabels; }

    // Paints the whole graph into `target` (pixels), scaled from twips.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    void layOutBackground();

    DailyGraphInputs m_inputs;
    ColourTable m_colours;
    QVector<GraphBox> m_boxes;
    QVector<GraphLine> m_lines;
    QVector<GraphLabel> m_heightLabels;
    QVector<GraphLabel> m_hourLabels;
};

} // namespace zephrune
