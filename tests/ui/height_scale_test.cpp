/*
 * Checks layOutHeightScale, which turns a height range, a unit and a picture frame into graph
 * lines and labels, given a function that maps a height to a pixel row. frameOf and scaleOf build
 * the frame and the mapping a plot would use, and countOf tallies lines by colour entry. The table
 * test checks the label step, the last label, the line counts and that neighbouring labels never
 * overlap; the second test feeds ranges that must yield nothing.
 */
#include "ui/height_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zephrune {
namespace {

// pictureHeight is plotHeight plus twice labelHeight, which leaves one label's height above the
// plot and one below it.
HeightScaleFrame frameOf(double plotHeight) {
    HeightScaleFrame frame;
    frame.plotRight = 10000;
    frame.labelWidth = 1200;
    frame.labelHeight = 285;
    frame.pictureHeight = plotHeight + 570;
    frame.plotHeight = plotHeight;
    return frame;
}

// Maps top to row 285 and bottom to 285 + plotHeight. With bottom -1, top 5 and plotHeight 7125,
// height 2 lands at 285 + 3/6 * 7125 = 3847.5, which lround makes 3848.
HeightScaleLines scaleOf(float bottom, float top, float unit, double plotHeight) {
    return layOutHeightScale(bottom, top, unit, frameOf(plotHeight), [=](double v) {
        return static_cast<int>(std::lround(285 + (top - v) / (top - bottom) * plotHeight));
    });
}

int countOf(const HeightScaleLines& scale, ColourEntry colourEntry) {
    int n = 0;
    for (const GraphLine& line : scale.lines) {
        n += line.colourEntry == colourEntry ? 1 : 0;
    }
    return n;
}

// Every graph's scale: labels from 0 up at a step that keeps them apart (every third foot at
// the least), a line for every whole unit, quarter lines only while they are a pixel apart.
TEST(HeightScale, LabelsLinesAndStepsForAnyRange) {
    struct Case {
        float bottom;
        float top;
        float unit;
        double plotHeight;
        int step;
        const char* lastLabel;
        int quarterLines; // QuarterLine and HalfLine together
    };
    const Case cases[] = {
        {-1.0f, 5.0f, 1.0f, 7125, 1, " 5 m", 18},
        {0.0f, 15.0f, 0.3048f, 7125, 3, "15 ft", 45},
        {-3.0f, 80.0f, 1.0f, 7125, 5, "80 m", 249}, // past the 64 units of a fixed label set
        {-10.0f, 400.0f, 0.3048f, 7125, 30, "390 ft", 0},
        {-0.25f, 5000.0f, 1.0f, 7125, 500, "5000 m", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLabel);
        const HeightScaleLines scale = scaleOf(c.bottom, c.top, c.unit, c.plotHeight);
        EXPECT_EQ(scale.labelStep, c.step);
        ASSERT_FALSE(scale.labels.isEmpty());
        EXPECT_EQ(scale.labels.back().text, QString::fromUtf8(c.lastLabel));
        // One whole line per integer in [bottom, top], whatever the unit: -1 to 5 gives 5 - (-1) +
        // 1 = 7 lines, and -0.25 to 5000 gives 5001.
        EXPECT_EQ(countOf(scale, ColourEntry::WholeLine),
                  static_cast<int>(std::floor(c.top)) - static_cast<int>(std::ceil(c.bottom)) + 1);
        EXPECT_EQ(countOf(scale, ColourEntry::QuarterLine) + countOf(scale, ColourEntry::HalfLine),
                  c.quarterLines);
        for (int i = 1; i < scale.labels.size(); ++i) {
            EXPECT_FALSE(scale.labels[i].box.intersects(scale.labels[i - 1].box)) << i;
        }
    }
}

TEST(HeightScale, AnAbsurdScaleGetsNoLines) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN and infinite ends, a bottom above its top, and a span of a billion units. The mapping
    // returns a constant 0, and each case must still come back with neither lines nor labels.
    for (auto [bottom, top] : {std::pair{0.0f, nan}, std::pair{-inf, 5.0f}, std::pair{5.0f, 1.0f},
                               std::pair{0.0f, 1.0e9f}}) {
        const HeightScaleLines scale =
            layOutHeightScale(bottom, top, 1.0f, frameOf(7125), [](double) { return 0; });
        EXPECT_TRUE(scale.lines.isEmpty()) << bottom << " " << top;
        EXPECT_TRUE(scale.labels.isEmpty());
    }
}

} // namespace
} // namespace zephrune
