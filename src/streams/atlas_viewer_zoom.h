#pragma once

#include "engine/stream_chart_view.h"
#include "streams/chart_zoom_dialogs.h"
#include "ui/window_services.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace zephrune {

class AtlasTimeLine;
class AtlasViewerPage;
class RunAfterEvent;
struct AppState;

// A chart of the atlas viewer's page as a press or a key on it chose it: the atlas (its folder),
// the chart (its index and file) and the instant of its slot (universal time, Julian day).
struct PressedChart {
    QString atlasFolder;
    int chart = -1;
    QString fileName;
    double instant = 0.0;
};

// Whether `shown` is the chart `pressed`: the same atlas, chart and file, at the same slot of any
// build of the time line (another zone, the period computed again), which lies less than half
// the least spacing of two slots (kMinimumSlotSpacingHours) from it, as FindSameSlot finds it.
bool isSamePressedChart(const PressedChart& pressed, const PressedChart& shown);

// The zoom of the atlas viewer's charts: the views the charts are painted with, the zoom dialog of
// a chart (right click), which centres, zooms or fits the chart's view, or shows it on the whole
// screen, and the full-screen chart (a click or Enter on the enlarged view), in which the user
// pages and zooms the page's charts.
//
// The views: one linked view for every chart, or one view per slot of the time line, as the
// preferences' `linkedZoomMode` chooses. Each is saved in the atlas folder as soon as it changes
// ("Cartes Liées.dat", "Cartes Affichées.dat"), unless another instance of the program holds the
// atlas root: they are then kept for the viewer's life only.
//
// A press or a key never opens them inside its handler: it posts a run (`postZoom`,
// `postFullScreen`), which comes once the event is handled, one at a time, never over another
// modal window. The run carries the chart pressed, not its box: when it comes it finds that chart
// again on the page wherever a later event of the same batch moved it (a page turned, the enlarged
// view moved, another zone, another atlas), or does nothing when the page no longer shows it (a
// viewer minimised since shows none).
//
// It reads the atlas and its slots through the viewer's time line and finds the charts on the
// viewer's page; the viewer owns it.
class AtlasViewerZoom {
public:
    // `viewer` owns the dialogs and the runs; `timeLine`, `page`, `state` and `services` are the
    // viewer's, which outlive the zoom.
    AtlasViewerZoom(QWidget& viewer, AtlasTimeLine& timeLine, AtlasViewerPage& page,
                    const AppState& state, const WindowServices& services);
    AtlasViewerZoom(const AtlasViewerZoom&) = delete;
    AtlasViewerZoom& operator=(const AtlasViewerZoom&) = delete;

    // Posts the zoom dialog of the chart at page position `position` (-1: the enlarged view) for
    // a right click at `twips` (twips of a slot box).
    void postZoom(int position, QPointF twips);
    // Posts the full-screen view of the chart the enlarged view shows.
    void postFullScreen();
    // Whether a posted run waits for the event loop.
    bool pending() const;

    // The zoom dialog of page position `position` (-1: the enlarged view) for a right click at
    // (x, y) in twips of its box, and what the user chose in it; nothing beside the chart.
    void zoomAt(int position, float x, float y);
    // The full-screen chart of page position `position` (0..5); the enlarged view follows the
    // chart the user ends on when `fromEnlarged`.
    void showFullScreen(int position, bool fromEnlarged);

    // The chart shown at page position `position` (-1: the enlarged view); nothing when none is.
    std::optional<PressedChart> chartAt(int position) const;

    // The view slot `slot` is painted with: the linked view, or the slot's own (an empty view for
    // a slot beyond the period).
    StreamChartView viewOfSlot(int slot) const;
    // Slot `slot` painted with `view` (the linked view changed while the zoom is linked), saved at
    // once.
    void setViewOfSlot(int slot, const StreamChartView& view);
    // `view` made the linked view, saved at once.
    void setLinkedView(const StreamChartView& view);
    // The linked view of the atlas just found: the one stored in its folder, else `fit`, stored at
    // once.
    void readLinkedView(const StreamChartView& fit);
    // The view of each slot of the period just computed: the one stored for the same chart at the
    // same instant, else the chart's fit; all saved again.
    void restoreSlotViews();
    // The slots' views forgotten with the atlas on show.
    void forgetSlotViews() { m_slotViews.clear(); }

private:
    // Whether page position `position` shows `chart` now (never while the viewer is minimised).
    bool showsChartAt(const std::optional<PressedChart>& chart, int position) const;
    // The page position that shows `chart` now: -1 when the enlarged view shows it, else its box
    // (0..5) when the point `twips` (twips of a slot box) of that box is not under the enlarged
    // view; nothing when the page no longer shows it there.
    std::optional<int> whereShown(const std::optional<PressedChart>& chart, QPointF twips) const;
    // The runs: the zoom dialog at `twips` of the chart pressed, and the chart pressed on the
    // whole screen; nothing when the page no longer shows it.
    void zoomPressedChart(const std::optional<PressedChart>& chart, QPointF twips);
    void showPressedChartFullScreen(const std::optional<PressedChart>& chart);
    // The page as the full-screen chart reads and changes it.
    ChartFullScreenWindow::Page fullScreenPage();
    // Whether the views are kept in the atlas folder: not while another instance of the program
    // holds the atlas root (they are then kept for the viewer's life only).
    bool keepsViews() const;
    void saveSlotViews();
    void saveLinkedView();

    QWidget& m_viewer;
    AtlasTimeLine& m_timeLine;
    AtlasViewerPage& m_page;
    const AppState& m_state;
    const WindowServices& m_services;
    RunAfterEvent* m_chartDialog = nullptr;   // the zoom dialog or full-screen chart asked for
    std::vector<StreamChartView> m_slotViews; // one per slot of the time line
    StreamChartView m_linkedView;
};

} // namespace zephrune
