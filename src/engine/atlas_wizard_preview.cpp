/*
 * Computes the wizard preview's geometry: fitIntoBox gives the first painted rectangle, centredOn
 * and the zoom functions move or scale it, pictureCoordinates maps a box point back onto the
 * picture through it, and the corner placers update a crop rectangle from that point. The
 * functions keep no state, so the caller holds the current rectangle and zoom factor and feeds
 * each result into the next call.
 */
#include "engine/atlas_wizard_preview.h"

#include <cmath>

namespace zephrune {

PreviewRect fitIntoBox(float boxWidth, float boxHeight, float pictureWidth, float pictureHeight) {
    // Negated comparisons also reject NaN sizes, which plain <= 0 tests would let through.
    if (!(pictureWidth > 0.0f) || !(pictureHeight > 0.0f) || !(boxWidth > 0.0f) ||
        !(boxHeight > 0.0f)) {
        return {};
    }
    const float boxRatio = boxWidth / boxHeight;
    const float pictureRatio = pictureWidth / pictureHeight;
    PreviewRect paint;
    if (boxRatio > pictureRatio) {
        paint.height = boxHeight;
        // A 1000 x 500 box and a 400 x 400 picture: ratio 2 > 1, so the picture is painted 500 x
        // 500 at left 250, top 0.
        paint.width = boxHeight * pictureWidth / pictureHeight;
        paint.left = (boxWidth - paint.width) / 2.0f;
        paint.top = 0.0f;
    } else {
        paint.width = boxWidth;
        paint.height = boxWidth * pictureHeight / pictureWidth;
        paint.left = 0.0f;
        paint.top = (boxHeight - paint.height) / 2.0f;
    }
    return paint;
}

PreviewRect centredOn(const PreviewRect& paint, float x, float y, float boxWidth, float boxHeight) {
    PreviewRect moved = paint;
    moved.left = paint.left - x + boxWidth / 2.0f;
    moved.top = paint.top - y + boxHeight / 2.0f;
    return moved;
}

PreviewRect zoomedIn(const PreviewRect& paint, float boxWidth, float boxHeight) {
    PreviewRect zoomed;
    zoomed.width = paint.width * kPreviewZoomStep;
    zoomed.height = paint.height * kPreviewZoomStep;
    // The distance from the box centre to the edge grows by 1.5, so the point under the centre
    // stays there: centre 500, left 200 gives distance 300 and new left 500 - 450 = 50.
    zoomed.left = boxWidth / 2.0f - (boxWidth / 2.0f - paint.left) * kPreviewZoomStep;
    zoomed.top = boxHeight / 2.0f - (boxHeight / 2.0f - paint.top) * kPreviewZoomStep;
    return zoomed;
}

PreviewRect zoomedOut(const PreviewRect& paint, float boxWidth, float boxHeight) {
    PreviewRect zoomed;
    zoomed.width = paint.width / kPreviewZoomStep;
    zoomed.height = paint.height / kPreviewZoomStep;
    zoomed.left = boxWidth / 2.0f - (boxWidth / 2.0f - paint.left) / kPreviewZoomStep;
    zoomed.top = boxHeight / 2.0f - (boxHeight / 2.0f - paint.top) / kPreviewZoomStep;
    return zoomed;
}

CropPoint pictureCoordinates(const PreviewRect& paint, float pictureWidth, float pictureHeight,
                             float x, float y) {
    CropPoint point;
    // An empty painted rectangle leaves that coordinate at 0 instead of dividing by zero.
    if (paint.width > 0.0f) {
        point.x = (x - paint.left) * pictureWidth / paint.width;
    }
    if (paint.height > 0.0f) {
        point.y = (y - paint.top) * pictureHeight / paint.height;
    }
    return point;
}

CornerPlacement placeUpperLeftCorner(const CropRect& crop, CropPoint point) {
    // Width and height are measured back from the existing lower-right corner, so that corner
    // stays where it was.
    const float width = crop.width + crop.left - point.x;
    const float height = crop.height + crop.top - point.y;
    if (!(width > 0.0f) || !(height > 0.0f)) {
        return {false, crop};
    }
    return {true, CropRect{point.x, width, point.y, height}};
}

CornerPlacement placeLowerRightCorner(const CropRect& crop, CropPoint point) {
    const float width = point.x - crop.left;
    const float height = point.y - crop.top;
    if (!(width > 0.0f) || !(height > 0.0f)) {
        return {false, crop};
    }
    return {true, CropRect{crop.left, width, crop.top, height}};
}

} // namespace zephrune
