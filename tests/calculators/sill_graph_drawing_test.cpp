/*
 * Checks the sill graph's layout from a start of 21 June 2026: the alternating day bands and the
 * area below datum, the whole-unit lines and the label step across scale ranges, and the painted
 * marker and curve. Each test builds a SillGraphDrawing from graphInputs with the colours of
 * ApplyColourScheme at 0. It then reads back the drawing's boxes, lines and labels, or paints it
 * into an image and samples pixels.
 */
#include "calculators/sill_graph_drawing.h"

#include "data/colour_scheme.h"
#include "support/test_days.h"
#include "ui/window_look.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;

// Sets only the scale, unit factor and day count; the sill height, the curves and the curve colour
// keep their defaults unless a test sets them afterwards.
SillGraphInputs graphInputs(float top, float bottom, int days, float factor = 1.0f) {
    SillGraphInputs in;
    in.scale.top = top;
    in.scale.bottom = bottom;
    in.heightUnitFactor = factor;
    in.firstDay = kJune21of2026;
    in.dayCount = days;
    return in;
}

ColourTable sillDayColours() {
    ColourTable colours;
    ApplyColourScheme(colours, 0.0f);
    return colours;
}

// Counts the drawing's boxes filled with one colour entry, used to tell strong day bands, plain
// ones and the area below datum apart.
int countBoxes(const SillGraphDrawing& graph, ColourEntry entry) {
    return static_cast<int>(
        std::count_if(graph.boxes().begin(), graph.boxes().end(),
                      [entry](const GraphBox& b) { return b.colourEntry == entry; }));
}

TEST(SillGraph, DayBandsAlternateAndTheAreaBelowDatumIsDrawnOnlyBelowZero) {
    const SillGraphDrawing one(graphInputs(15.0f, 0.0f, 1), sillDayColours());
    EXPECT_EQ(countBoxes(one, ColourEntry::GraphBandStrong), 1);
    EXPECT_EQ(countBoxes(one, ColourEntry::GraphBand), 0);
    EXPECT_EQ(countBoxes(one, ColourEntry::BelowDatum),
              0); // the scale starts at 0: no area below datum
    // Seven days give four strong and three plain bands, so the bands alternate starting with a
    // strong one (days 1, 3, 5, 7). The scale going down to -1 gives the one below-datum box.
    const SillGraphDrawing week(graphInputs(5.0f, -1.0f, 7), sillDayColours());
    EXPECT_EQ(countBoxes(week, ColourEntry::GraphBandStrong), 4);
    EXPECT_EQ(countBoxes(week, ColourEntry::GraphBand), 3);
    EXPECT_EQ(countBoxes(week, ColourEntry::BelowDatum), 1);
    // The third day's band runs from 2/7 to 3/7 of the graph width.
    const GraphBox third = week.boxes()[3];
    EXPECT_DOUBLE_EQ(third.rect.left(), 2.0 / 7.0 * SillGraphDrawing::kGraphWidth);
    EXPECT_DOUBLE_EQ(third.rect.right(), 3.0 / 7.0 * SillGraphDrawing::kGraphWidth);
    // dayAt maps an x to the day whose band holds it; past the graph width it gives no day.
    EXPECT_EQ(week.dayAt(third.rect.center().x()), kJune21of2026 + 2);
    EXPECT_FALSE(week.dayAt(SillGraphDrawing::kGraphWidth + 10).has_value());
}

// Whole-unit lines for every unit; labels every unit, every third foot, and for a scale of any
// range a step that keeps them apart, up to the top.
TEST(SillGraph, LabelsFitAnyRange) {
    struct Case {
        float top;
        float bottom;
        float factor;
        int step;
        const char* topLabel;
    };
    // The step grows with the range: 1 for 15 m, 3 for feet, 5 above 64 units, 30 for 400 ft. The
    // top label is the highest multiple of the step within the scale, 13 × 30 = 390 ft.
    const Case cases[] = {
        {15.0f, 0.0f, 1.0f, 1, "15 m"},
        {48.0f, -3.0f, 0.3048f, 3, "48 ft"},
        {80.0f, -4.0f, 1.0f, 5, "80 m"},         // above 64 units
        {400.0f, -10.0f, 0.3048f, 30, "390 ft"}, // far above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topLabel);
        const SillGraphDrawing graph(graphInputs(c.top, c.bottom, 3, c.factor), sillDayColours());
        EXPECT_EQ(graph.labelStep(), c.step);
        const auto wholeLines =
            std::count_if(graph.lines().begin(), graph.lines().end(), [](const GraphLine& l) {
                return l.colourEntry == ColourEntry::WholeLine;
            });
        // One whole-unit line per unit from bottom to top inclusive, e.g. 15 - 0 + 1 = 16 lines,
        // or 48 + 3 + 1 = 52 in feet.
        EXPECT_EQ(wholeLines, static_cast<long>(c.top - c.bottom) + 1);
        ASSERT_FALSE(graph.labels().isEmpty());
        EXPECT_EQ(graph.labels().last().text, QString::fromUtf8(c.topLabel));
        // The first label is the zero one, even where the scale starts below zero.
        EXPECT_TRUE(graph.labels().first().text.startsWith(QStringLiteral(" 0 ")));
        for (qsizetype i = 1; i < graph.labels().size(); ++i) {
            EXPECT_FALSE(graph.labels()[i].box.intersects(graph.labels()[i - 1].box)) << i;
        }
    }
}

// The picture: the marker in ScaleText at the sill height, the curve in the port's colour.
TEST(SillGraph, ThePictureShowsTheMarkerAndTheCurve) {
    SillGraphInputs in = graphInputs(10.0f, 0.0f, 1);
    in.sillHeightMetres = 5.0f;
    in.curveEntry = ColourEntry::BuiltInMainPort;
    // A flat curve at 2 m across the day (minutes 0, 720 and 1440), so any column samples the same
    // height.
    in.curves = {{{0, 2.0f}, {720, 2.0f}, {1440, 2.0f}}};
    const ColourTable colours = sillDayColours();
    const SillGraphDrawing graph(in, colours);
    QImage image(545, 537, QImage::Format_RGB32); // 8,175 x 8,055 twips at 15 to a pixel
    image.fill(Qt::black);
    QPainter painter(&image);
    graph.paint(painter, QRectF(0, 0, image.width(), image.height()));
    painter.end();
    // The marker row in pixels is its y in twips divided by 15, truncated, while the curve row
    // below is rounded to the nearest pixel.
    const int markerY = static_cast<int>(graph.yOfHeight(5.0) / 15);
    EXPECT_EQ(graph.yOfHeight(5.0), 4028); // (8,055 - 570) / 2 + 285 = 4,027.5, to even
    EXPECT_EQ(QColor(image.pixel(100, markerY)), toQColor(colours[ColourEntry::ScaleText]));
    const int curveY = static_cast<int>(std::lround(graph.yOfHeight(2.0) / 15.0));
    EXPECT_EQ(QColor(image.pixel(200, curveY)), toQColor(colours[ColourEntry::BuiltInMainPort]));
}

} // namespace
} // namespace zephrune
