#pragma once

#include "data/colour_scheme.h"
#include "engine/anchoring.h"
#include "engine/language.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// The anchoring graph: the true depth at the anchorage over the whole period, on coloured day
// bands with the zones below draft plus clearance (green) and below the draft (red), a depth
// scale, the charted depth as a title, and the depth curve of each sample day. Laid out in twips
// (15 to a pixel at 96 dpi) and painted once, so the screen, a picture and a test share it.
namespace zephrune {

// One horizontal line of the scale.
struct AnchoringScaleLine {
    double value = 0.0; // display units
    ColourEntry colourEntry = ColourEntry::QuarterLine;
    bool major = false; // reaches 60 twips further and, within the scale, gets a label
};

// The scale from 0 to `top` (display units) and its lines by the step the top calls for:
// top < 10 every 0.25 (quarters in QuarterLine, halves in HalfLine, whole units major in
// WholeLine); < 20 every 1 (QuarterLine, multiples of 5 also major); < 50 every 2.5 (QuarterLine,
// multiples of 5 also major); < 100 every 10 (QuarterLine and major); from 100 every 20 (HalfLine
// and major).
struct AnchoringScale {
    double top = 1.0;
    double bottom = 0.0;
    double step = 0.25;
    std::vector<AnchoringScaleLine> lines;
};
AnchoringScale anchoringGraphScale(double top);

// The top of the scale: the greater of Int(tideMaxHeight + chartedDepth/u) + 1 and
// draft/u + clearance/u + 1 (tideMaxHeight in display units, the rest in metres).
double anchoringGraphScaleTop(float tideMaxHeight, const AnchoringLevels& levels, float unit);

// A scale label: the value with two blanks for each of value < 10, < 100, < 1000, the first two
// characters dropped unless the unit is feet, then the unit text: "    5 m", "  20 m", "      5
// ft".
QString anchoringScaleLabel(int value, float unit);

// The title: "SONDE : " / "CHARTED DEPTH : " ("DRYING HEIGHT : " for a negative charted depth) and
// the value, |charted| / u rounded to the hundredth as the charted-depth list and the report show
// it (anchoringReportLength), underlined when the charted depth is 0 or below.
struct AnchoringGraphTitle {
    QString caption;
    QString value;
    bool underlined = false;
};
AnchoringGraphTitle anchoringGraphTitle(float chartedDepth, float unit, Language language);

struct AnchoringGraphInputs {
    Language language = Language::French;
    double start = 0.0; // display-zone Julian day
    int days = 1;
    AnchoringLevels levels;
    float unit = 1.0f;
    float tideMaxHeight = 1.0f;                            // display units (the tide bounds)
    ColourEntry curveEntry = ColourEntry::BuiltInMainPort; // the curve's colour
    std::vector<AnchoringCurveDay> curve;
    bool night = false; // night vision: the colours not taken from the table tinted red
};

class AnchoringGraph {
public:
    static constexpr int kWidth = 8295;     // W, twips
    static constexpr int kHeight = 3850;    // H
    static constexpr int kScaleWidth = 735; // the scale labels' strip on the right
    static constexpr int kMargin = 285;     // above and below the plot
    static constexpr double kPlotWidth = kWidth - kScaleWidth;

    AnchoringGraph(AnchoringGraphInputs inputs, const ColourTable& colours);

    // The ground of the graph and of its scale strip: a deep blue, tinted red at night.
    static QColor ground(bool night);

    const AnchoringGraphInputs& inputs() const { return m_inputs; }
    const AnchoringScale& scale() const { return m_scale; }

    // x of an instant, twips: (t - start) / days x (W - 735).
    double xOf(double instant) const;
    // y of a depth in display units, twips, rounded half to even.
    int yOf(double depth) const;
    // The instant under x (twips) and whether (x, y) is over the plot (0 <= x <= W - 735,
    // 285 < y < H).
    double instantAt(double x) const;
    static bool overPlot(QPointF twips);

    // Day band n (0 .. days + 1): the calendar day n - 1 after the start's day, x from
    // (n - 1 - frac) / days x (W - 735) to (n - frac) / days x (W - 735), frac the start's time of
    // day.
    QRectF dayBand(int n) const;

    // Paints the whole graph into `target` (pixels), scaled from twips.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    AnchoringGraphInputs m_inputs;
    ColourTable m_colours;
    AnchoringScale m_scale;
};

// The balloon of a day over the graph: a line feed, then each line of the event list from the
// day's heading up to the next day's heading (or the end), trimmed, between four blanks and
// followed by a line feed; a line feed alone when the heading is not in the list.
QString anchoringDayBalloon(const QStringList& eventList, const QString& heading,
                            const QString& nextHeading);

// The cross-hair readout: a line feed, two blanks, the date and the short time, a line feed, and
// "  Profondeur : " / "  True depth : " with the depth text.
QString anchoringCrossHairText(double instant, const QString& depthText, Language language);

} // namespace zephrune
