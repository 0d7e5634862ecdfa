/*
 * Tests HeightGraphDrawing, which lays out a graph of water height over time as coloured boxes,
 * scale labels and a curve in a fixed kWidth by kHeight space, with the graph kGraphWidth wide and
 * a scale column to its right. The helpers build a simplified-method port and a colour table whose
 * built-in main port colour is pure red, so painted curve pixels can be recognised. The tests
 * check the day bands, the scale range from ComputeHeightGraphScale, label spacing, the pointer
 * regions, the conversions between x and time, and painting.
 */
#include "calculators/height_graph_drawing.h"
#include "support/test_days.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace zephrune {
namespace {

using zephrune::testing::kJune21of2026;

constexpr int G = HeightGraphDrawing::kGraphWidth;

ColourTable heightDayColours() {
    ColourTable colours;
    ApplyColourScheme(colours, 0.0f);
    // Pure red marks the curve, so the painting test can find it by pixel colour.
    colours[ColourEntry::BuiltInMainPort] = rgb(255, 0, 0);
    return colours;
}

// Z0 4.3 m and amplitudes summing to 2.62 m: 1.68 m .. 6.92 m.
TideInputs semidiurnalPort() {
    TideInputs tide;
    tide.method = PredictionMethod::Simplified;
    tide.tenTable.meanLevel = 430.0f;
    tide.tenTable.amplitudes = {60, 70, 65, 20, 1500, 300, 520, 20, 40, 25};
    return tide;
}

// `start` is a day number with the time of day as a fraction (hours / 24); `heights` is left empty
// when only the layout is checked.
HeightGraphDrawing drawing(double start, int hours, HeightGraphScale scale, float unit,
                           QVector<float> heights = {}) {
    HeightGraphInputs in;
    in.scale = scale;
    in.heightUnitFactor = unit;
    in.start = start;
    in.hours = hours;
    in.heights = std::move(heights);
    return HeightGraphDrawing(in, heightDayColours());
}

TEST(HeightGraphDrawingTest, DayBandsChangeColourAtEachMidnight) {
    struct Case {
        double startHour;
        int hours;
        // Right edges are rounded to three decimals of G.
        std::vector<std::pair<double, ColourEntry>> bandEnds; // right edge (fraction of G), entry
    };
    const Case cases[] = {
        {18.0,
         24,
         {{0.25, ColourEntry::GraphBandStrong},
          {1.0, ColourEntry::GraphBand}}}, // the start's day is a quarter of the graph
        {0.0, 24, {{1.0, ColourEntry::GraphBandStrong}}},
        {6.0,
         48,
         {{0.375, ColourEntry::GraphBandStrong},
          {0.875, ColourEntry::GraphBand},
          {1.0, ColourEntry::GraphBandStrong}}},
        {12.0, 1, {{1.0, ColourEntry::GraphBandStrong}}},
        {19.75,
         30,
         {{0.142, ColourEntry::GraphBandStrong},
          {0.942, ColourEntry::GraphBand},
          {1.0, ColourEntry::GraphBandStrong}}}, // ends early on the third day
    };
    for (const Case& c : cases) {
        const HeightGraphDrawing d =
            drawing(kJune21of2026 + c.startHour / 24.0, c.hours, {6.0f, -1.0f, true}, 1.0f);
        std::vector<std::pair<double, ColourEntry>> bands;
        double left = 0.0;
        for (const GraphBox& box : d.boxes()) {
            if (box.colourEntry == ColourEntry::GraphBand ||
                box.colourEntry == ColourEntry::GraphBandStrong) {
                // The bands tile the width: each begins where the previous one ended, and all
                // start at the top margin.
                EXPECT_NEAR(box.rect.left(), left, 1e-6);
                EXPECT_EQ(box.rect.top(), HeightGraphDrawing::kMargin);
                left = box.rect.right();
                bands.emplace_back(std::round(box.rect.right() / G * 1000.0) / 1000.0,
                                   box.colourEntry);
            }
        }
        EXPECT_EQ(bands, c.bandEnds) << c.startHour << " h, " << c.hours;
    }
}

TEST(HeightGraphDrawingTest, ScaleReachesAQuarterBelowDatumAndMarksTheAreaBelowIt) {
    const TideInputs tide = semidiurnalPort();
    const HeightGraphScale above = ComputeHeightGraphScale(tide, {}, {}, 1.0f);
    // The predicted range 1.68 .. 6.92 m puts the top at 7 and the bottom a quarter below datum.
    EXPECT_EQ(above.top, 7.0f);
    EXPECT_EQ(above.bottom, -0.25f);
    EXPECT_FALSE(above.belowDatum);
    const HeightGraphDrawing d = drawing(kJune21of2026, 24, above, 1.0f);
    for (const GraphBox& box : d.boxes()) {
        EXPECT_NE(box.colourEntry, ColourEntry::BelowDatum);
    }

    ForeignCorrectionSet lower; // low waters 2 m lower: -0.32 m
    lower.lwHeightOffset = -2.0f;
    const HeightGraphScale below = ComputeHeightGraphScale(tide, lower, {}, 1.0f);
    // Low waters at -0.32 m push the bottom down to -1 and turn on the below-datum marking.
    EXPECT_EQ(below.bottom, -1.0f);
    EXPECT_TRUE(below.belowDatum);
    const HeightGraphDrawing e = drawing(kJune21of2026, 24, below, 1.0f);
    int boxes = 0;
    for (const GraphBox& box : e.boxes()) {
        if (box.colourEntry == ColourEntry::BelowDatum) {
            ++boxes;
            // The single below-datum box starts at the height-0 line and reaches the right edge of
            // the graph area.
            EXPECT_EQ(box.rect.top(), e.yOfHeight(0.0));
            EXPECT_EQ(box.rect.right(), G);
        }
    }
    EXPECT_EQ(boxes, 1);
}

// Labels for any range: a subordinate port with a height ratio of 3 in feet reaches 69 ft, past
// the 64 units a fixed set of label pictures could show.
TEST(HeightGraphDrawingTest, LabelsForAnyRangeWithoutOverlap) {
    ForeignCorrectionSet tripled;
    tripled.hwHeightRatio = 3.0f;
    tripled.lwHeightRatio = 3.0f;
    struct Case {
        ForeignCorrectionSet foreign;
        float unit;
        float top;
        int step;
        const char* topLabel;
    };
    const Case cases[] = {
        {{}, 1.0f, 7.0f, 1, " 7 m"},
        {{}, 0.3048f, 23.0f, 3, "21 ft"},
        {tripled, 1.0f, 21.0f, 1, "21 m"},
        {tripled, 0.3048f, 69.0f, 3, "69 ft"},
    };
    for (const Case& c : cases) {
        const HeightGraphScale scale =
            ComputeHeightGraphScale(semidiurnalPort(), c.foreign, {}, c.unit);
        EXPECT_EQ(scale.top, c.top);
        const HeightGraphDrawing d = drawing(kJune21of2026, 24, scale, c.unit);
        EXPECT_EQ(d.labelStep(), c.step);
        ASSERT_FALSE(d.labels().isEmpty());
        EXPECT_EQ(d.labels().front().text,
                  c.unit == 1.0f ? QStringLiteral(" 0 m") : QStringLiteral(" 0 ft"));
        EXPECT_EQ(d.labels().back().text, QString::fromUtf8(c.topLabel));
        for (int i = 1; i < d.labels().size(); ++i) {
            // Each label box must clear the one before it.
            EXPECT_FALSE(d.labels()[i].box.intersects(d.labels()[i - 1].box)) << i;
        }
    }

    // A range of thousands of units still gets a few labels, none overlapping.
    const HeightGraphDrawing huge = drawing(kJune21of2026, 24, {5000.0f, -0.25f, false}, 1.0f);
    EXPECT_GE(huge.labelStep(), 200);
    EXPECT_GE(huge.labels().size(), 5);
    EXPECT_LE(huge.labels().size(), 30);
}

TEST(HeightGraphDrawingTest, PointerRegionsBalloonPlaceAndInstants) {
    EXPECT_TRUE(HeightGraphDrawing::pressReads({100, 300}));
    EXPECT_FALSE(HeightGraphDrawing::pressReads({G, 300})); // the scale column
    EXPECT_FALSE(HeightGraphDrawing::pressReads({100, 284}));
    EXPECT_TRUE(HeightGraphDrawing::pressReads({100, 310}));
    EXPECT_FALSE(HeightGraphDrawing::dragReads({100, 310})); // a drag reads from 335
    EXPECT_FALSE(HeightGraphDrawing::dragReads({-1, 400}));
    EXPECT_FALSE(HeightGraphDrawing::dragReads({G + 10, 400}));
    EXPECT_TRUE(HeightGraphDrawing::dragReads({G - 1, 7695}));

    // A balloon that fits stays at the point. At (7000, 7500) a 2000 by 500 balloon moves left by
    // its width and up by its height, to (5000, 7000).
    EXPECT_EQ(HeightGraphDrawing::balloonPlace({1000, 1000}, {2000, 500}), QPointF(1000, 1000));
    EXPECT_EQ(HeightGraphDrawing::balloonPlace({7000, 7500}, {2000, 500}), QPointF(5000, 7000));

    // 0.75 of a day is 18:00, and the graph spans 30 hours, so half of G is 15 hours later.
    const HeightGraphDrawing d = drawing(kJune21of2026 + 0.75, 30, {6.0f, -1.0f, true}, 1.0f);
    EXPECT_DOUBLE_EQ(d.instantAtX(0), kJune21of2026 + 0.75);
    EXPECT_DOUBLE_EQ(d.instantAtX(G / 2.0), kJune21of2026 + 0.75 + 15.0 / 24.0);
    // Minute 900 is 15 hours, which is half of G.
    EXPECT_DOUBLE_EQ(d.xOfMinute(900), G / 2.0);
}

TEST(HeightGraphDrawingTest, CurveIsPaintedWhereItsHeightsLie) {
    QVector<float> heights;
    for (int k = 0; k <= 24 * 60; ++k) {
        heights.append(3.0f); // a flat curve at 3 m
    }
    const HeightGraphDrawing d = drawing(kJune21of2026, 24, {6.0f, -1.0f, true}, 1.0f, heights);
    // One sample per minute over 24 hours, plus the closing sample, makes 1441.
    ASSERT_EQ(d.curve().size(), 1441);
    // The image is 1/15 of the drawing space; paint() maps that space onto the target rectangle.
    QImage image(HeightGraphDrawing::kWidth / 15, HeightGraphDrawing::kHeight / 15,
                 QImage::Format_RGB32);
    QPainter painter(&image);
    d.paint(painter, QRectF(0, 0, image.width(), image.height()));
    painter.end();
    const int y = static_cast<int>(d.yOfHeight(3.0) / 15.0);
    // G / 30 is the middle of the graph at 1/15 scale, where the flat 3 m curve must be red.
    EXPECT_EQ(image.pixelColor(G / 30, y), QColor(255, 0, 0));
    // Ten pixels below the curve is not red, so the red pixel is the curve line and not a filled
    // area.
    EXPECT_NE(image.pixelColor(G / 30, y + 10), QColor(255, 0, 0));
    // Nothing of the curve in the scale column.
    EXPECT_NE(image.pixelColor((G + 300) / 15, y), QColor(255, 0, 0));
}

} // namespace
} // namespace zephrune
