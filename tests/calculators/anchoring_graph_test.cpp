#include "calculators/anchoring_graph.h"

#include "anchoring_fixture.h"
#include "calculators/anchoring_texts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace zephrune {
namespace {

using namespace anchoring_fixture;

// The step of the scale and its labelled values by the top of the scale.
TEST(AnchoringGraphScale, StepTable) {
    struct Case {
        double top;
        double step;
        std::vector<double> labels;
    };
    const Case cases[] = {
        {9, 0.25, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {12, 1, {0, 5, 10}},
        {37, 2.5, {0, 5, 10, 15, 20, 25, 30, 35}}, {60, 10, {0, 10, 20, 30, 40, 50, 60}},
        {120, 20, {0, 20, 40, 60, 80, 100, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        const AnchoringScale scale = anchoringGraphScale(c.top);
        EXPECT_EQ(scale.step, c.step);
        std::vector<double> labels;
        for (const AnchoringScaleLine& line : scale.lines) {
            if (line.major) {
                labels.push_back(line.value);
                EXPECT_EQ(line.colourEntry, ColourEntry::WholeLine);
            }
        }
        EXPECT_EQ(labels, c.labels);
    }
    // Below 10: quarters in QuarterLine, halves in HalfLine.
    const AnchoringScale small = anchoringGraphScale(9);
    EXPECT_EQ(small.lines[1].value, 0.25);
    EXPECT_EQ(small.lines[1].colourEntry, ColourEntry::QuarterLine);
    EXPECT_EQ(small.lines[2].colourEntry, ColourEntry::HalfLine);
    EXPECT_EQ(small.lines[3].colourEntry, ColourEntry::QuarterLine);
    // From 100: every line in HalfLine under its major line.
    const AnchoringScale large = anchoringGraphScale(120);
    EXPECT_EQ(large.lines[0].colourEntry, ColourEntry::HalfLine);

    // The top: the tide above the charted depth, or the ship's draft plus clearance when higher.
    EXPECT_EQ(anchoringGraphScaleTop(8.0f, {1.0f, 1.8f, 1.0f}, 1.0f), 10.0);
    EXPECT_DOUBLE_EQ(anchoringGraphScaleTop(2.0f, {0.0f, 5.0f, 2.0f}, 1.0f), 8.0);

    EXPECT_EQ(anchoringScaleLabel(5, 1.0f), QStringLiteral("    5 m"));
    EXPECT_EQ(anchoringScaleLabel(20, 1.0f), QStringLiteral("  20 m"));
    EXPECT_EQ(anchoringScaleLabel(5, 0.3048f), QStringLiteral("      5 ft"));
}

// The title names a drying height and underlines its value.
TEST(AnchoringGraphScale, Title) {
    const AnchoringGraphTitle dry = anchoringGraphTitle(-0.4f, 1.0f, Language::English);
    EXPECT_EQ(dry.caption, QStringLiteral("DRYING HEIGHT : "));
    EXPECT_EQ(dry.value, QStringLiteral("0.40 m"));
    EXPECT_TRUE(dry.underlined);
    const AnchoringGraphTitle fr = anchoringGraphTitle(3.0f, 1.0f, Language::French);
    EXPECT_EQ(fr.caption, QStringLiteral("SONDE : "));
    EXPECT_EQ(fr.value, QStringLiteral("3.00 m"));
    EXPECT_FALSE(fr.underlined);
}

// The title's value is the charted depth rounded to the hundredth, as the charted-depth list shows
// the item and the report writes it, never cut: the item -9.90 m (stored -9.8999996) reads 9.90 m.
TEST(AnchoringGraphScale, TheTitleShowsTheChartedDepthAsItsListDoes) {
    struct Case {
        float charted;
        float unit;
        const char* value;
    };
    const Case cases[] = {
        {-9.9f, 1.0f, "9.90 m"},           {-9.65f, 1.0f, "9.65 m"},
        {-10.9728f, 1.8288f, "6.00 fath"}, // -6 fathoms
        {2.8874f, 1.8288f, "1.58 fath"},   // 1.57884 fathoms
        {1.9f, 0.3048f, "6.23 ft"},        // 6.23360 ft
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(anchoringGraphTitle(c.charted, c.unit, Language::English).value,
                  QString::fromLatin1(c.value));
    }
    // The list's items show the same digits as the title, in the three units.
    for (const float unit : {1.0f, 0.3048f, 1.8288f}) {
        const QStringList items = anchoringListItems(AnchoringList::ChartedDepth, unit);
        for (int i = 0; i < static_cast<int>(items.size()); i += 7) {
            const float value = anchoringItemValue(AnchoringList::ChartedDepth, i, unit);
            const QString title = anchoringGraphTitle(value, unit, Language::English).value;
            const QStringList words = items[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QString digits = words[words.size() - 2];
            digits.remove(QLatin1Char('+'));
            ASSERT_EQ(title, digits + QLatin1Char(' ') + words.back()) << items[i].toStdString();
        }
    }
}

// A start at 12:00: the first band covers the half day before the plot and the half day after;
// band boundaries fall on midnights. The readout's instant under x is the inverse of x.
TEST(AnchoringGraphLayout, BandsOnMidnights) {
    AnchoringGraphInputs in;
    in.start = at(0, 12, 0);
    in.days = 3;
    const AnchoringGraph graph(in, ColourTable{});
    const double plot = AnchoringGraph::kPlotWidth;
    EXPECT_DOUBLE_EQ(graph.dayBand(1).left(), -0.5 / 3 * plot);
    EXPECT_DOUBLE_EQ(graph.dayBand(1).right(), 0.5 / 3 * plot);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_DOUBLE_EQ(graph.dayBand(n).right(), graph.xOf(at(n, 0, 0))) << n;
    }
    EXPECT_DOUBLE_EQ(graph.instantAt(graph.xOf(at(1, 7, 30))), at(1, 7, 30));
    EXPECT_TRUE(AnchoringGraph::overPlot(QPointF(100, 300)));
    EXPECT_FALSE(AnchoringGraph::overPlot(QPointF(plot + 1, 300)));
    EXPECT_FALSE(AnchoringGraph::overPlot(QPointF(100, 285)));
}

// Painted: the red zone under the draft, the green zone between draft and draft plus clearance,
// and the curve's colour where the curve runs.
TEST(AnchoringGraphLayout, PaintsZonesAndCurve) {
    AnchoringGraphInputs in;
    in.start = at(0, 0, 0);
    in.days = 1;
    in.levels = {1.0f, 1.8f, 1.0f};
    in.tideMaxHeight = 6.0f; // scale 0 .. 8 m
    in.curveEntry = ColourEntry::BuiltInMainPort;
    AnchoringCurveDay day;
    day.start = in.start;
    for (int k = 0; k <= 1440; k += 8) {
        day.points.push_back({in.start + k * kMinute, 5.0f}); // a flat curve at 5 m
    }
    in.curve = {day};
    ColourTable colours{};
    colours[ColourEntry::BuiltInMainPort] = 0x00FFFF; // yellow curve (blue 0, green 255, red 255)
    const AnchoringGraph graph(in, colours);
    QImage image(AnchoringGraph::kWidth / 15, AnchoringGraph::kHeight / 15, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    graph.paint(painter, QRectF(image.rect()));
    painter.end();
    const auto pixelAt = [&](double xTwips, double depth) {
        return image.pixelColor(int(xTwips / 15), int(graph.yOf(depth) / 15.0));
    };
    const double x = graph.xOf(at(0, 6, 0));
    // A midnight start: band 0 lies left of the plot, the day is band 1 (odd).
    EXPECT_EQ(pixelAt(x, 1.0), QColor(183, 50, 50));
    EXPECT_EQ(pixelAt(x, 2.3), QColor(50, 150, 50));
    const QColor curve = pixelAt(x, 5.0); // yellow, smoothed at its edges
    EXPECT_EQ(curve.red(), curve.green());
    EXPECT_GT(curve.red(), 150);
    EXPECT_EQ(curve.blue(), 0);
}

// The day's balloon: the lines from the day's heading to the next heading.
TEST(AnchoringGraphReadout, BalloonAndCrossHair) {
    const QStringList list = anchoringEventList(mondayAground(), Language::English);
    const QString monday = anchoringDayHeading(at(1, 0, 0), Language::English);
    const QString tuesday = anchoringDayHeading(at(2, 0, 0), Language::English);
    const QString balloon = anchoringDayBalloon(list, monday, tuesday);
    EXPECT_TRUE(balloon.startsWith(QStringLiteral("\n    MONDAY JUNE, 22 2026    \n")));
    EXPECT_TRUE(
        balloon.endsWith(QStringLiteral("    Sufficient water clearance from .....11 : 00    \n")));
    const QString sunday = anchoringDayHeading(at(0, 0, 0), Language::English);
    EXPECT_FALSE(anchoringDayBalloon(list, sunday, monday).contains(QStringLiteral("MONDAY")));
    EXPECT_EQ(anchoringDayBalloon(list, tuesday, QString()), QStringLiteral("\n"));

    EXPECT_EQ(anchoringCrossHairText(at(1, 7, 30), QStringLiteral("3.45 m"), Language::French),
              QStringLiteral("\n  lundi, 22 juin 2026 07:30\n  Profondeur : 3.45 m"));
}

} // namespace
} // namespace zephrune
