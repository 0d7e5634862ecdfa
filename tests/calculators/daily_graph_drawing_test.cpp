/*
 * Tests the daily tide graph: the whole-unit height scale worked out from a port's constants and
 * corrections, the twip geometry of the drawing (the height-to-y mapping, the below-datum box,
 * labels and grid lines), and its painting into an image. It also tests the sky colour chosen from
 * the Sun's altitude and the painting of the Moon's phase and bright limb. A shared colour table
 * uses the scheme applied with 0.0f, with the two port curve entries set to pure red and pure
 * green so curve pixels can be told from the bands. Painted images use 15 twips to a pixel.
 */
#include "calculators/daily_graph_drawing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zephrune {
namespace {

// Red for the main port's curve makes it easy to tell from the band and below-datum colours in
// pixel checks.
ColourTable dayColours() {
    ColourTable colours;
    ApplyColourScheme(colours, 0.0f);
    colours[ColourEntry::BuiltInMainPort] = rgb(255, 0, 0);
    colours[ColourEntry::BuiltInSubordinatePort] = rgb(0, 255, 0);
    return colours;
}

// Unpacks a table colour into a QColor for exact comparison with image pixels.
QColor tableColour(const ColourTable& colours, ColourEntry entry) {
    const Colour c = colours[entry];
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// A simplified-method port whose constants range from Z0 - sum to Z0 + sum: Z0 = 205 cm and
// amplitudes summing to 2,250 mm give -0.2 m .. 4.3 m.
TideInputs portBetween(float z0Centimetres, float amplitudeSumMillimetres) {
    // Z0 is in centimetres and amplitudes are in millimetres. The two amplitudes add back to the
    // given sum, so the range is Z0 ± sum. For example, 205 ± 225 cm gives -0.2 .. 4.3 m.
    TideInputs tide;
    tide.method = PredictionMethod::Simplified;
    tide.tenTable.meanLevel = z0Centimetres;
    tide.tenTable.amplitudes[4] = amplitudeSumMillimetres * 0.8f; // M2
    tide.tenTable.amplitudes[6] = amplitudeSumMillimetres * 0.2f; // S2
    return tide;
}

TEST(DailyGraphScaleTest, WholeUnitsAroundTheRangeOfTheConstants) {
    struct Case {
        const char* what;
        TideInputs tide;
        ForeignCorrectionSet foreign;
        FrenchCorrectionSet french;
        float factor;
        float top;
        float bottom;
    };
    FrenchCorrectionSet springHigher; // +0.7 m at 95, +0.2 m at 45: +0.95 m at 120
    springHigher.hwHeightSpring = 0.7f;
    springHigher.hwHeightNeap = 0.2f;
    springHigher.lwHeightSpring = -0.6f; // -0.6 m at 95, -0.1 m at 45: -0.85 m at 120
    springHigher.lwHeightNeap = -0.1f;
    ForeignCorrectionSet doubled;
    doubled.hwHeightRatio = 2.0f;
    doubled.lwHeightOffset = 0.3f; // raises the low waters: no allowance below
    TideInputs extended;
    extended.method = PredictionMethod::Extended;
    extended.constituents.z0 = 300.0f;
    extended.constituents.pairs[38].amplitude = 1000.0f;
    extended.constituents.pairs[100].amplitude = 500.0f;
    // Top and bottom are whole units outside the range, and the bottom is never above 0 in these
    // cases. For example, 4.3 m gives 5 and -0.2 m gives -1, while the 0.5 m and 1.5 m lows both
    // give 0. In feet, 4.3 m is 14.1 ft, giving 15, and -0.2 m is -0.66 ft, giving -1. Doubling
    // the high waters makes 8.6 m, giving 9. The French corrections give 5.25 m, hence 6, and
    // -1.05 m, hence -2.
    const Case cases[] = {
        {"-0.2 .. 4.3 m", portBetween(205.0f, 2250.0f), {}, {}, 1.0f, 5.0f, -1.0f},
        {"0.5 .. 3.5 m: no part below datum",
         portBetween(200.0f, 1500.0f),
         {},
         {},
         1.0f,
         4.0f,
         0.0f},
        {"in feet", portBetween(205.0f, 2250.0f), {}, {}, 0.3048f, 15.0f, -1.0f},
        {"French corrections at coefficients 20 and 120",
         portBetween(205.0f, 2250.0f),
         {},
         springHigher,
         1.0f,
         6.0f,
         -2.0f},
        {"a foreign ratio", portBetween(205.0f, 2250.0f), doubled, {}, 1.0f, 9.0f, -1.0f},
        {"the extended method sums the 116 amplitudes", extended, {}, {}, 1.0f, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const DailyGraphScale scale = ComputeDailyGraphScale(c.tide, c.foreign, c.french, c.factor);
        EXPECT_EQ(scale.top, c.top) << c.what;
        EXPECT_EQ(scale.bottom, c.bottom) << c.what;
    }
}

// A mean level of 2.05 m matches the 205 cm Z0 of the ports above.
DailyGraphInputs graphOf(DailyGraphScale scale, float factor = 1.0f) {
    DailyGraphInputs inputs;
    inputs.scale = scale;
    inputs.heightUnitFactor = factor;
    inputs.meanLevel = 2.05f;
    return inputs;
}

TEST(DailyGraphDrawingTest, LaysOutTheScaleOfAPortBelowDatum) {
    const DailyGraphDrawing drawing(graphOf({5.0f, -1.0f}), dayColours());
    const double plotRight = DailyGraphDrawing::kWidth - DailyGraphDrawing::kLabelWidth; // 6975

    // y(v) = (5 - v) / 6 x (7695 - 570) + 285.
    EXPECT_EQ(drawing.yOfHeight(5.0), 285);
    EXPECT_EQ(drawing.yOfHeight(-1.0), 7410);
    // The plot spans 7125 twips over 6 units. y(2) = 3 / 6 × 7125 + 285 = 3847.5.
    EXPECT_EQ(drawing.yOfHeight(2.0), 3848); // 3847.5 rounds to even
    EXPECT_NEAR(drawing.yOfHeight(0.0), 6222.5, 0.5);

    // Below datum: from y(0) down to the bottom hour strip, over the plotting width.
    const auto& boxes = drawing.boxes();
    // Finds the box drawn with the below-datum colour.
    const auto below = std::find_if(boxes.begin(), boxes.end(), [](const GraphBox& b) {
        return b.colourEntry == ColourEntry::BelowDatum;
    });
    ASSERT_NE(below, boxes.end());
    // The below-datum box runs from the datum line y(0) = 6222.5 down to y(-1) = 7410, over the
    // full plot width.
    EXPECT_EQ(below->rect, QRectF(QPointF(0, drawing.yOfHeight(0.0)), QPointF(plotRight, 7410)));

    // Labels 0 to 5 with a leading blank and the unit, none for -1.
    QStringList labels;
    for (const GraphLabel& label : drawing.heightLabels()) {
        labels << label.text;
        // Labels start 75 twips right of the plot, at x = 7050.
        EXPECT_EQ(label.box.left(), plotRight + 75);
    }
    // Numbers are right-aligned in two characters. The bottom value -1 gets no label.
    EXPECT_EQ(labels, QStringList({" 0 m", " 1 m", " 2 m", " 3 m", " 4 m", " 5 m"}));

    // Whole-unit lines reach 60 twips into the label strip; quarter lines stop at the plot.
    int whole = 0;
    int quarters = 0;
    int halves = 0;
    // Only horizontal lines are counted. Vertical hour lines are skipped.
    for (const GraphLine& line : drawing.lines()) {
        if (line.from.y() != line.to.y()) {
            continue;
        }
        if (line.colourEntry == ColourEntry::WholeLine) {
            ++whole;
            EXPECT_EQ(line.to.x(), plotRight + 60);
        } else if (line.colourEntry == ColourEntry::QuarterLine) {
            ++quarters;
            EXPECT_EQ(line.to.x(), plotRight);
        } else if (line.colourEntry == ColourEntry::HalfLine) {
            ++halves;
        }
    }
    // From -1 to 5 there are 7 whole-unit lines, one half line in each of the 6 intervals, and 2
    // quarter lines in each, so 12.
    EXPECT_EQ(whole, 7);
    EXPECT_EQ(halves, 6);
    EXPECT_EQ(quarters, 12);

    QStringList hours;
    for (const GraphLabel& label : drawing.hourLabels()) {
        hours << label.text;
    }
    // A label every 3 hours. 0 h and 24 h, at the plot's edges, get none.
    EXPECT_EQ(hours, QStringList({"3 h", "6 h", "9 h", "12 h", "15 h", "18 h", "21 h"}));
}

TEST(DailyGraphDrawingTest, FeetLabelEveryThirdFootAndAPositiveScaleHasNoBelowDatumStrip) {
    const DailyGraphDrawing feet(graphOf({15.0f, 0.0f}, 0.3048f), dayColours());
    QStringList labels;
    for (const GraphLabel& label : feet.heightLabels()) {
        labels << label.text;
    }
    // In feet only every third foot is labelled, and two-digit values lose the leading blank.
    EXPECT_EQ(labels, QStringList({" 0 ft", " 3 ft", " 6 ft", " 9 ft", "12 ft", "15 ft"}));
    for (const GraphBox& box : feet.boxes()) {
        EXPECT_NE(box.colourEntry, ColourEntry::BelowDatum);
    }
}

TEST(DailyGraphDrawingTest, PaintsBandsDatumStripAndTheCurveIntoAnImage) {
    const ColourTable colours = dayColours();
    DailyGraphInputs inputs = graphOf({5.0f, -1.0f});
    inputs.mainCurveEntry = ColourEntry::BuiltInMainPort;
    // 1441 samples, one per minute from 0 h to 24 h inclusive, all at 2 m, draw a flat curve at
    // y(2).
    for (int m = 0; m <= 1440; ++m) {
        inputs.firstCurve.append(2.0f);
    }
    const DailyGraphDrawing drawing(inputs, colours);
    // 545 × 513 pixels is the drawing's 8175 × 7695 twips at 15 twips a pixel, so twips map to
    // pixels directly.
    QImage image(545, 513, QImage::Format_RGB32); // 15 twips to a pixel
    image.fill(Qt::white);
    QPainter painter(&image);
    drawing.paint(painter, QRectF(0, 0, 545, 513));
    painter.end();

    auto pixel = [&](double xTwips, double yTwips) {
        return image.pixelColor(static_cast<int>(xTwips / 15), static_cast<int>(yTwips / 15));
    };
    // y = 6900 lies between y(0) = 6222.5 and 7410, inside the below-datum box.
    EXPECT_EQ(pixel(700, 6900), tableColour(colours, ColourEntry::BelowDatum)); // below datum
    // With 6975 twips for 24 hours, 3 h is about 872 twips, so x = 700 is in the first band. x =
    // 3000 lies between 9 h (2616) and 12 h (3488).
    EXPECT_EQ(pixel(700, 1000),
              tableColour(colours, ColourEntry::GraphBandStrong));              // 0 h .. 3 h band
    EXPECT_EQ(pixel(3000, 1000), tableColour(colours, ColourEntry::GraphBand)); // 9 h .. 12 h band
    const QColor curve = pixel(4000, drawing.yOfHeight(2.0));
    EXPECT_GT(curve.red(), 200); // the curve, BuiltInMainPort
    EXPECT_LT(curve.green(), 80);
}

TEST(MoonDrawingTest, SkyColourFollowsTheSunsAltitude) {
    struct Case {
        double altitude;
        ColourEntry entry;
    };
    // Neighbouring cases bracket each boundary. For example, -0.8 is still on the horizon but -0.9
    // is civil twilight.
    const Case cases[] = {{10.0, ColourEntry::SkySunUp},
                          {0.1, ColourEntry::SkySunOnHorizon},
                          {-0.8, ColourEntry::SkySunOnHorizon},
                          {-0.9, ColourEntry::SkyCivilTwilight},
                          {-7.0, ColourEntry::SkyNauticalTwilight},
                          {-15.0, ColourEntry::SkyAstronomicalTwilight},
                          {-20.0, ColourEntry::SkyNight}};
    for (const Case& c : cases) {
        EXPECT_EQ(skyColourEntry(c.altitude, 0.27), c.entry) << c.altitude;
    }
}

TEST(MoonDrawingTest, NewMoonIsDarkAndFullMoonIsLit) {
    const ColourTable colours = dayColours();
    MoonCell moon;
    moon.moonAltitude = 30.0;
    moon.moonAzimuth = 180.0;
    // The latitude is passed in radians.
    moon.latitude = 48.0 * 3.14159265358979 / 180.0;
    for (float fraction : {0.0f, 1.0f}) {
        moon.illuminatedFraction = fraction;
        // The image is not filled first, so the sky pixel checked below must come from paintMoon.
        QImage image(105, 97, QImage::Format_RGB32);
        QPainter painter(&image);
        paintMoon(painter, QRectF(0, 0, 105, 97), moon, colours);
        painter.end();
        const QColor expected = fraction == 0.0f ? tableColour(colours, ColourEntry::MoonDark)
                                                 : tableColour(colours, ColourEntry::MoonLit);
        // Points near the centre of the 105 × 97 cell lie on the disc, which is uniformly dark at
        // fraction 0 and lit at fraction 1.
        for (QPoint p : {QPoint(52, 48), QPoint(40, 40), QPoint(65, 58)}) {
            EXPECT_EQ(image.pixelColor(p), expected) << fraction;
        }
        // With the cell's other fields at their defaults, the background is the sun-up sky colour.
        EXPECT_EQ(image.pixelColor(2, 2), tableColour(colours, ColourEntry::SkySunUp)); // the sky
    }
}

TEST(MoonDrawingTest, TheBrightLimbIsDrawnWhereItsPositionAngleSays) {
    // Seen due south (azimuth 180 degrees) the picture's up is the zenith and the orientation
    // is the bright limb's position angle itself: 90 degrees (toward the east) lights the left
    // half of a half moon, 270 degrees the right half.
    const ColourTable colours = dayColours();
    MoonCell moon;
    moon.moonAltitude = 30.0;
    moon.moonAzimuth = 180.0;
    moon.latitude = 48.0 * 3.14159265358979 / 180.0;
    moon.illuminatedFraction = 0.5f;
    // Paints a fresh image for each angle and reports whether the point shows the lit colour.
    auto lit = [&](float angle, QPoint p) {
        moon.brightLimbAngle = angle;
        QImage image(105, 97, QImage::Format_RGB32);
        QPainter painter(&image);
        paintMoon(painter, QRectF(0, 0, 105, 97), moon, colours);
        painter.end();
        return image.pixelColor(p) == tableColour(colours, ColourEntry::MoonLit);
    };
    // 20 pixels left and right of the disc centre at x = 52, each inside one half of the disc.
    const QPoint left(32, 48);
    const QPoint right(72, 48);
    EXPECT_TRUE(lit(90.0f, left));
    EXPECT_FALSE(lit(90.0f, right));
    EXPECT_TRUE(lit(270.0f, right));
    EXPECT_FALSE(lit(270.0f, left));
}

} // namespace
} // namespace zephrune
