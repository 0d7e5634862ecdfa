#include "engine/stream_chart_view.h"

namespace zephrune {

StreamChartView FitChartView(float boxWidth, float boxHeight, float cropWidth, float cropHeight) {
    StreamChartView view;
    if (!(cropWidth > 0.0f) || !(cropHeight > 0.0f) || !(boxHeight > 0.0f)) {
        view.paintWidth = boxWidth;
        view.paintHeight = boxHeight;
        return view;
    }
    if (boxWidth / boxHeight > cropWidth / cropHeight) {
        view.paintHeight = boxHeight;
        view.paintWidth = boxHeight * cropWidth / cropHeight;
        view.panX = (boxWidth - view.paintWidth) / 2.0f;
    } else {
        view.paintWidth = boxWidth;
        view.paintHeight = boxWidth * cropHeight / cropWidth;
        view.panY = (boxHeight - view.paintHeight) / 2.0f;
    }
    return view;
}

bool canZoomChartIn(const StreamChartView& view) {
    return view.zoomFactor < kChartZoomInLimit;
}

bool canZoomChartOut(const StreamChartView& view) {
    return view.zoomFactor > 1.0f;
}

StreamChartView ZoomChartView(const StreamChartView& view, float boxWidth, float boxHeight,
                              bool zoomIn) {
    StreamChartView zoomed = view;
    const float step = zoomIn ? kChartZoomStep : 1.0f / kChartZoomStep;
    zoomed.zoomFactor =
        zoomIn ? view.zoomFactor * kChartZoomStep : view.zoomFactor / kChartZoomStep;
    zoomed.paintWidth = view.paintWidth * step;
    zoomed.paintHeight = view.paintHeight * step;
    zoomed.panX = boxWidth / 2.0f - (boxWidth / 2.0f - view.panX) * step;
    zoomed.panY = boxHeight / 2.0f - (boxHeight / 2.0f - view.panY) * step;
    return zoomed;
}

StreamChartView CentreChartView(const StreamChartView& view, float boxWidth, float boxHeight,
                                float x, float y) {
    StreamChartView centred = view;
    centred.panX = view.panX - x + boxWidth / 2.0f;
    centred.panY = view.panY - y + boxHeight / 2.0f;
    return centred;
}

bool isOnChart(const StreamChartView& view, float x, float y) {
    return view.panX <= x && x <= view.panX + view.paintWidth && view.panY <= y &&
           y <= view.panY + view.paintHeight;
}

StreamChartView ScaleChartView(const StreamChartView& view, float factor) {
    StreamChartView scaled = view;
    scaled.panX *= factor;
    scaled.panY *= factor;
    scaled.paintWidth *= factor;
    scaled.paintHeight *= factor;
    return scaled;
}

} // namespace zephrune
