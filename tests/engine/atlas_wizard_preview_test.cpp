/*
 * Tests the geometry of the atlas wizard's picture preview, in twips. A picture is fitted into its
 * box keeping its proportions and centred. It is then zoomed about the box centre in steps of 1.5,
 * or shifted so that a clicked point lands at the centre. Preview points map back to picture
 * pixels, where the upper-left and lower-right crop corners are placed.
 */
#include "engine/atlas_wizard_preview.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// The preview boxes of steps 2/3 (4815 x 4215 twips) and 4 (5535 x 4215).
constexpr float kBoxWidth = 4815.0f;
// Both boxes are 4215 high; the tests use only the narrower width of steps 2 and 3.
constexpr float kBoxHeight = 4215.0f;

struct FitCase {
    float boxWidth, boxHeight, pictureWidth, pictureHeight;
    PreviewRect expected;
};

// 3000 × 1000 has ratio 3, wider than the box's 4815 / 4215 ≈ 1.14. So it takes width 4815 and
// height 1605, and the top is (4215 - 1605) / 2 = 1305.
TEST(AtlasWizardPreview, FitKeepsProportionsAndCentres) {
    const FitCase cases[] = {
        // A wide picture takes the box width and is centred down: height 4815 * 1000 / 3000.
        {kBoxWidth, kBoxHeight, 3000, 1000, {0, (4215 - 1605) / 2.0f, 4815, 1605}},
        // A tall picture takes the box height and is centred across.
        {kBoxWidth, kBoxHeight, 1000, 4215, {(4815 - 1000) / 2.0f, 0, 1000, 4215}},
        // Same ratio as the box: the "otherwise" branch, full box.
        {kBoxWidth, kBoxHeight, 9630, 8430, {0, 0, 4815, 4215}},
        // Nothing to fit.
        {kBoxWidth, kBoxHeight, 0, 100, {}},
    };
    for (const FitCase& c : cases) {
        const PreviewRect fit =
            fitIntoBox(c.boxWidth, c.boxHeight, c.pictureWidth, c.pictureHeight);
        EXPECT_FLOAT_EQ(fit.left, c.expected.left);
        EXPECT_FLOAT_EQ(fit.top, c.expected.top);
        EXPECT_FLOAT_EQ(fit.width, c.expected.width);
        EXPECT_FLOAT_EQ(fit.height, c.expected.height);
    }
}

// 1.5⁵ = 7.59375 is still below 8, so a sixth step is allowed and reaches 11.390625, where zooming
// in stops. The powers of 1.5 up to the sixth are exact in float, so dividing back lands exactly
// on 1.
TEST(AtlasWizardPreview, ZoomLimitIsSixStepsAndZoomOutStopsAtOne) {
    float factor = 1.0f;
    EXPECT_FALSE(canZoomOut(factor));
    int steps = 0;
    while (canZoomIn(factor) && steps < 100) {
        factor *= kPreviewZoomStep;
        ++steps;
    }
    EXPECT_EQ(steps, 6);
    EXPECT_FLOAT_EQ(factor, 11.390625f); // 1.5^6
    // Five steps give 7.59375, still below 8.
    EXPECT_TRUE(canZoomIn(7.59375f));
    while (canZoomOut(factor) && steps > -100) {
        factor /= kPreviewZoomStep;
        --steps;
    }
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(factor, 1.0f);
}

// The fraction of the picture's width and height lying under the box centre must be the same
// before and after the zoom. Zooming out must then restore the fitted rectangle.
TEST(AtlasWizardPreview, ZoomAboutTheCentreAndBackIsTheSameRectangle) {
    const PreviewRect fit = fitIntoBox(kBoxWidth, kBoxHeight, 3000, 1000);
    const PreviewRect in = zoomedIn(fit, kBoxWidth, kBoxHeight);
    EXPECT_FLOAT_EQ(in.width, fit.width * 1.5f);
    // The box centre shows the same point of the picture before and after.
    EXPECT_FLOAT_EQ((kBoxWidth / 2 - in.left) / in.width, (kBoxWidth / 2 - fit.left) / fit.width);
    EXPECT_FLOAT_EQ((kBoxHeight / 2 - in.top) / in.height, (kBoxHeight / 2 - fit.top) / fit.height);
    const PreviewRect back = zoomedOut(in, kBoxWidth, kBoxHeight);
    EXPECT_FLOAT_EQ(back.left, fit.left);
    EXPECT_FLOAT_EQ(back.top, fit.top);
    EXPECT_FLOAT_EQ(back.width, fit.width);
}

// The move shifts the rectangle by the box centre minus the clicked point and keeps its size.
// contains includes both edges: (100, 200) and (3100, 2200) are inside.
TEST(AtlasWizardPreview, CentringBringsTheClickedPointToTheBoxCentre) {
    const PreviewRect paint{100, 200, 3000, 2000};
    const PreviewRect moved = centredOn(paint, 1000, 700, kBoxWidth, kBoxHeight);
    EXPECT_FLOAT_EQ(moved.left, 100 - 1000 + kBoxWidth / 2);
    EXPECT_FLOAT_EQ(moved.top, 200 - 700 + kBoxHeight / 2);
    EXPECT_FLOAT_EQ(moved.width, 3000);
    EXPECT_TRUE(paint.contains(100, 200));
    EXPECT_TRUE(paint.contains(3100, 2200));
    EXPECT_FALSE(paint.contains(99.5f, 300));
}

// (1600, 800) lies 1500 × 750 into the painted rectangle. The picture is twice the painted size
// (6000 / 3000), which gives (3000, 1500).
TEST(AtlasWizardPreview, PointsOfThePreviewMapToThePicture) {
    // A 6000 x 3000 picture painted at half size from (100, 50).
    const PreviewRect paint{100, 50, 3000, 1500};
    const CropPoint p = pictureCoordinates(paint, 6000, 3000, 1600, 800);
    EXPECT_FLOAT_EQ(p.x, 3000);
    EXPECT_FLOAT_EQ(p.y, 1500);
}

struct CornerCase {
    const char* what;
    bool upperLeft;
    CropRect before;
    CropPoint point;
    bool placed;
    CropRect after;
};

// CropRect is {left, width, top, height}. Moving one corner keeps the other fixed: the first
// upper-left at (1200, 300) leaves width 4800 = 6000 - 1200. A corner that is not strictly up and
// left of the other, or down and right of it, is refused and the crop stays unchanged.
TEST(AtlasWizardPreview, CornerOrderingAndCropValues) {
    const CropRect whole{0, 6000, 0, 3000};
    const CropRect cropped{1000, 3000, 500, 2000}; // lower-right at (4000, 2500)
    const CornerCase cases[] = {
        {"first upper-left anywhere", true, whole, {1200, 300}, true, {1200, 4800, 300, 2700}},
        {"first lower-right anywhere", false, whole, {5000, 2000}, true, {0, 5000, 0, 2000}},
        {"upper-left moves, lower-right stays",
         true,
         cropped,
         {2000, 1000},
         true,
         {2000, 2000, 1000, 1500}},
        {"lower-right moves, upper-left stays",
         false,
         cropped,
         {3000, 1000},
         true,
         {1000, 2000, 500, 500}},
        {"upper-left level with lower-right", true, cropped, {4000, 1000}, false, cropped},
        {"upper-left below lower-right", true, cropped, {2000, 2600}, false, cropped},
        {"lower-right level with upper-left", false, cropped, {3000, 500}, false, cropped},
        {"lower-right left of upper-left", false, cropped, {900, 2000}, false, cropped},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CornerPlacement result = c.upperLeft ? placeUpperLeftCorner(c.before, c.point)
                                                   : placeLowerRightCorner(c.before, c.point);
        EXPECT_EQ(result.placed, c.placed);
        EXPECT_EQ(result.crop, c.after);
    }
}

} // namespace
} // namespace zephrune
