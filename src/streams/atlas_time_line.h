#pragma once

#include "engine/chart_slots.h"
#include "engine/stream_chart_view.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace zephrune {

// One chart of the loaded atlas, in ascending order of offset.
struct AtlasChart {
    float hoursFromHighWater = 0.0f;
    QRectF crop;         // twips of the picture at its natural size
    QString fileName;    // in the atlas folder
    StreamChartView fit; // the crop fitted into a slot box, factor 1
    QImage picture;      // loaded at its first painting
    QImage nightPicture; // the picture tinted red, made at its first painting at night
    bool pictureTried = false;
};

// The atlas viewer's atlas and its time line, as the viewer's parts read them and ask of them:
// the page, which turns the time line (streams/atlas_viewer_page.h), and the zoom, which keeps the
// views of the slots (streams/atlas_viewer_zoom.h). The viewer implements it; a part holds it for
// its life, which the viewer's outlasts.
class AtlasTimeLine {
public:
    // Whether an atlas is on show.
    virtual bool isShowingAtlas() const = 0;
    // The folder of the atlas on show (empty before the first atlas is found).
    virtual QString atlasFolder() const = 0;
    // The charts of the atlas, in ascending order of offset.
    virtual const std::vector<AtlasChart>& charts() const = 0;
    // The slots of the period around the display start date, in slot order (engine/chart_slots.h).
    virtual const std::vector<ChartSlot>& chartSlots() const = 0;
    // The zone the viewer shows, hours east, in which the slots' times are clock times.
    virtual float displayZone() const = 0;
    // The display start date: a clock Julian day in the zone shown.
    virtual double displayStartDate() const = 0;
    virtual void setDisplayStartDate(double date) = 0;
    // Computes the period of slots again around the display start date, the slots' views taken
    // from the atlas folder; false, the user told and the viewer closed, when it cannot be.
    virtual bool computePeriod() = 0;
    // The caption of slot `slot` in the viewer's zone and language (SlotCaption of
    // engine/chart_slots.h); empty beyond the period or while no atlas is on show.
    virtual QString describeSlot(int slot) const = 0;
    // The picture of chart `chart` as it shows (tinted red at night), read at its first use; null
    // when it cannot be read, which is told once the window is drawn.
    virtual const QImage* shownPictureOf(int chart) = 0;
    // Every tooltip of the viewer set again, in its language, cleared while tooltips are off.
    virtual void updateToolTips() = 0;

protected:
    AtlasTimeLine() = default;
    ~AtlasTimeLine() = default;
    AtlasTimeLine(const AtlasTimeLine&) = default;
    AtlasTimeLine& operator=(const AtlasTimeLine&) = default;
};

} // namespace zephrune
