/*
 * Keeps a chart's painted rectangle and zoom factor in StreamChartView and hands the rectangle
 * work to the wizard-preview geometry. paintOf and withPaint convert between the view's pan and
 * size fields and a PreviewRect, and each operation round-trips through them. Of the operations on
 * an existing view, only ZoomChartView changes the zoom factor.
 */
#include "engine/stream_chart_view.h"

#include "engine/atlas_wizard_preview.h"

// The geometry is the wizard previews' (engine/atlas_wizard_preview.h); a chart view adds the zoom
// factor to the painted rectangle.
namespace zephrune {

namespace {

PreviewRect paintOf(const StreamChartView& view) {
    return {view.panX, view.panY, view.paintWidth, view.paintHeight};
}

StreamChartView withPaint(StreamChartView view, const PreviewRect& paint) {
    view.panX = paint.left;
    view.panY = paint.top;
    view.paintWidth = paint.width;
    view.paintHeight = paint.height;
    return view;
}

} // namespace

StreamChartView FitChartView(float boxWidth, float boxHeight, float cropWidth, float cropHeight) {
    // The comparisons are false for NaN as well as for 0 or below, so such a crop or box height
    // returns the whole box; boxWidth is passed through unchecked.
    if (!(cropWidth > 0.0f) || !(cropHeight > 0.0f) || !(boxHeight > 0.0f)) {
        return {0.0f, 0.0f, boxWidth, boxHeight, 1.0f};
    }
    return withPaint(StreamChartView{}, fitIntoBox(boxWidth, boxHeight, cropWidth, cropHeight));
}

bool canZoomChartIn(const StreamChartView& view) {
    return canZoomIn(view.zoomFactor);
}

bool canZoomChartOut(const StreamChartView& view) {
    return canZoomOut(view.zoomFactor);
}

StreamChartView ZoomChartView(const StreamChartView& view, float boxWidth, float boxHeight,
                              bool zoomIn) {
    // The step is applied whatever canZoomChartIn and canZoomChartOut say.
    StreamChartView zoomed =
        withPaint(view, zoomIn ? zoomedIn(paintOf(view), boxWidth, boxHeight)
                               : zoomedOut(paintOf(view), boxWidth, boxHeight));
    zoomed.zoomFactor =
        zoomIn ? view.zoomFactor * kPreviewZoomStep : view.zoomFactor / kPreviewZoomStep;
    return zoomed;
}

StreamChartView CentreChartView(const StreamChartView& view, float boxWidth, float boxHeight,
                                float x, float y) {
    return withPaint(view, centredOn(paintOf(view), x, y, boxWidth, boxHeight));
}

bool isOnChart(const StreamChartView& view, float x, float y) {
    return paintOf(view).contains(x, y);
}

StreamChartView ScaleChartView(const StreamChartView& view, float factor) {
    // The zoom factor is copied unchanged; a factor of 2 doubles both pan and size.
    StreamChartView scaled = view;
    scaled.panX *= factor;
    scaled.panY *= factor;
    scaled.paintWidth *= factor;
    scaled.paintHeight *= factor;
    return scaled;
}

} // namespace zephrune
