#pragma once

#include "ui/graph_parts.h"

#include <QVector>

#include <functional>

// The height scale beside a graph, in twips: a thin line every quarter unit across the plot, a
// line every whole unit reaching 60 twips into the label strip, and a label ("  5 m", "12 ft")
// every `labelStep` whole units from 0 up, to the right of the plot. The daily, height and sill
// graphs share it.
namespace zephrune {

struct HeightScaleFrame {
    double plotRight = 0;     // lines start at 0 and end here (whole units 60 twips further)
    double labelWidth = 0;    // the label strip's width
    double labelHeight = 0;   // a label's box height
    double pictureHeight = 0; // labels are kept above this
    double plotHeight = 0;    // twips from the scale's bottom to its top
};

struct HeightScaleLines {
    QVector<GraphLine> lines;
    QVector<GraphLabel> labels;
    int labelStep = 1;
};

// Labels every unit (every third foot), then every 2, 5, 10, 20… of that, the first step whose
// labels no longer overlap when a unit spans `unitSpan` twips.
int heightLabelStep(float heightUnitFactor, double unitSpan, double labelHeight);

// The scale from `bottom` to `top` (in the display unit), `yOfHeight` placing a height. Quarter
// lines closer than a pixel (15 twips) are left out; a scale that is not finite, upside down or
// of more than 100,000 units gets no lines at all.
HeightScaleLines layOutHeightScale(float bottom, float top, float heightUnitFactor,
                                   const HeightScaleFrame& frame,
                                   const std::function<int(double)>& yOfHeight);

} // namespace zephrune
