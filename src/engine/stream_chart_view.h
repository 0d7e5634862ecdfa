#pragma once

// The view of a tidal-stream chart in a box: the chart's crop rectangle painted into a destination
// rectangle (pan and size, in box twips) with a zoom factor. 1 is the fitted view; each zoom step
// multiplies or divides the painted size by 1.5 about the centre of the box.
namespace zephrune {

// The steps and their limit are the wizard previews' (engine/atlas_wizard_preview.h): zooming in
// is offered while the factor is below 8 (so the largest factor is 1.5^6, about 11.39), zooming
// out while it is above 1.

struct StreamChartView {
    float panX = 0.0f;        // twips of the box: left of the painted chart, may be negative
    float panY = 0.0f;        // top of the painted chart
    float paintWidth = 0.0f;  // painted width, twips
    float paintHeight = 0.0f; // painted height, twips
    float zoomFactor = 1.0f;  // 1 or more

    friend bool operator==(const StreamChartView&, const StreamChartView&) = default;
};

// The crop rectangle (width by height, any unit) fitted into a box of boxWidth by boxHeight
// twips with its proportions kept and centred, factor 1. A box wider (relatively) than the crop
// gets the box's height; otherwise the box's width. A crop of no width or height gives the whole
// box.
StreamChartView FitChartView(float boxWidth, float boxHeight, float cropWidth, float cropHeight);

// Whether a zoom in / zoom out step is offered for `view`.
bool canZoomChartIn(const StreamChartView& view);
bool canZoomChartOut(const StreamChartView& view);

// One zoom step in (factor, width and height x 1.5) or out (/ 1.5) about the centre of the box:
// pan = box/2 - (box/2 - pan) x step.
StreamChartView ZoomChartView(const StreamChartView& view, float boxWidth, float boxHeight,
                              bool zoomIn);

// The point (x, y) of the box moves to its centre.
StreamChartView CentreChartView(const StreamChartView& view, float boxWidth, float boxHeight,
                                float x, float y);

// Whether (x, y) lies on the painted chart (edges included).
bool isOnChart(const StreamChartView& view, float x, float y);

// The view scaled by `factor` (pan and size; not the zoom factor): the enlarged view paints with
// the slot's view doubled.
StreamChartView ScaleChartView(const StreamChartView& view, float factor);

} // namespace zephrune
