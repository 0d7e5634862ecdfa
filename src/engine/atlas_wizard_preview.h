#pragma once

// The geometry of the atlas wizard's chart previews: fitting a picture into the preview box,
// centring and zooming it, and placing the two corners of a chart's crop rectangle. Every length
// is in twips, in single precision as the wizard keeps it. No Qt.
namespace zephrune {

// A rectangle: where a picture is painted in the box (may reach past the box when zoomed), or the
// part of a picture that is shown.
struct PreviewRect {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Bounds included.
    bool contains(float x, float y) const {
        return x >= left && x <= left + width && y >= top && y <= top + height;
    }
    friend bool operator==(const PreviewRect&, const PreviewRect&) = default;
};

// Fits a picture of `pictureWidth` x `pictureHeight` into a box of `boxWidth` x `boxHeight`,
// keeping its proportions: when the box is relatively wider (W/H > w/h, compared in single
// precision) the picture takes the box's height and is centred across; otherwise (equal ratios
// included) it takes the box's width and is centred down. A picture of zero size gives an empty
// rectangle at the origin.
PreviewRect fitIntoBox(float boxWidth, float boxHeight, float pictureWidth, float pictureHeight);

// Each zoom step multiplies or divides the factor by 1.5, from 1. Zooming in is offered while the
// factor is below 8 (so the largest factor is 1.5^6 = 11.39), zooming out while it is above 1.
inline constexpr float kPreviewZoomStep = 1.5f;
inline constexpr float kPreviewZoomLimit = 8.0f;
inline bool canZoomIn(float zoomFactor) {
    return zoomFactor < kPreviewZoomLimit;
}
inline bool canZoomOut(float zoomFactor) {
    return zoomFactor > 1.0f;
}

// Moves the painted rectangle so that the point (x, y) of the box comes to the box's centre.
PreviewRect centredOn(const PreviewRect& paint, float x, float y, float boxWidth, float boxHeight);
// Scales the painted rectangle about the box's centre: multiplied by 1.5 (in) or divided by 1.5
// (out). The caller keeps the factor and asks `canZoomIn` / `canZoomOut` first.
PreviewRect zoomedIn(const PreviewRect& paint, float boxWidth, float boxHeight);
PreviewRect zoomedOut(const PreviewRect& paint, float boxWidth, float boxHeight);

// The crop rectangle of a chart, in twips of the picture at its natural size, origin at its
// upper-left corner: the upper-left corner is (left, top), the lower-right corner
// (left + width, top + height).
struct CropRect {
    float left = 0.0f;
    float width = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
    friend bool operator==(const CropRect&, const CropRect&) = default;
};

// The point of the picture under the box point (x, y) when the picture of natural size
// `pictureWidth` x `pictureHeight` is painted onto `paint` (non-empty).
struct CropPoint {
    float x = 0.0f;
    float y = 0.0f;
};
CropPoint pictureCoordinates(const PreviewRect& paint, float pictureWidth, float pictureHeight,
                             float x, float y);

// Placing a corner keeps the other corner where it was on the picture. The upper-left corner must
// stay strictly above and left of the lower-right one, and the lower-right strictly below and
// right of the upper-left; otherwise nothing changes and the placement is refused.
struct CornerPlacement {
    bool placed = false;
    CropRect crop; // the new rectangle when placed, the old one otherwise
};
CornerPlacement placeUpperLeftCorner(const CropRect& crop, CropPoint point);
CornerPlacement placeLowerRightCorner(const CropRect& crop, CropPoint point);

} // namespace zephrune
