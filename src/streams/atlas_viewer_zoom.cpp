/*
 * Handles zooming the atlas viewer's charts. A press posts a run through a RunAfterEvent, and the
 * run carries the chart found at the pressed position. When the run comes, whereShown finds that
 * chart again on the page, and then zoomAt opens the zoom dialog or showFullScreen opens the
 * full-screen window. Both apply the user's choice through viewOfSlot and setViewOfSlot, which use
 * either the single linked view or the per-slot list, as the linkedZoomMode preference says, and
 * each change is written at once unless keepsViews refuses. restoreSlotViews and readLinkedView
 * read the time line's slots and charts, so they need its period computed first.
 */
#include "streams/atlas_viewer_zoom.h"

#include "data/app_state.h"
#include "data/atlas_files.h"
#include "streams/atlas_time_line.h"
#include "streams/atlas_viewer_page.h"
#include "streams/atlas_viewer_window.h"
#include "ui/run_after_event.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cmath>

namespace zephrune {

namespace {
namespace atlas_viewer_zoom {

// Copies the five pan, paint-size and zoom values of a stored record into a view; toRecord below
// does the same for writing.
StreamChartView fromRecord(const ChartPanZoom& v) {
    return {v.panX, v.panY, v.paintWidth, v.paintHeight, v.zoomFactor};
}

ChartPanZoom toRecord(const StreamChartView& v) {
    return {v.panX, v.paintWidth, v.panY, v.paintHeight, v.zoomFactor};
}

} // namespace atlas_viewer_zoom
} // namespace

// Instants are Julian days, so their difference times 24 is in hours. Two instants 0.01 day apart
// are 0.24 h apart, and they match while that stays under half of kMinimumSlotSpacingHours, so a
// slot of a rebuilt time line still counts as the same one.
bool isSamePressedChart(const PressedChart& pressed, const PressedChart& shown) {
    return shown.atlasFolder == pressed.atlasFolder && shown.chart == pressed.chart &&
           shown.fileName == pressed.fileName &&
           std::abs(shown.instant - pressed.instant) * 24.0 < kMinimumSlotSpacingHours / 2.0;
}

// The RunAfterEvent gets the viewer as parent, and the viewer owns it; the other references are
// only kept, so their objects must outlive this one.
AtlasViewerZoom::AtlasViewerZoom(QWidget& viewer, AtlasTimeLine& timeLine, AtlasViewerPage& page,
                                 const AppState& state, const WindowServices& services)
    : m_viewer(viewer), m_timeLine(timeLine), m_page(page), m_state(state), m_services(services),
      m_chartDialog(new RunAfterEvent(&viewer)) {}

// The chart is looked up now, while the press is handled, and captured by value. The run therefore
// acts on that chart even if later events of the same batch turn the page or move the enlarged
// view before it comes.
void AtlasViewerZoom::postZoom(int position, QPointF twips) {
    m_chartDialog->post(
        [this, chart = chartAt(position), twips] { zoomPressedChart(chart, twips); });
}

void AtlasViewerZoom::postFullScreen() {
    // Position -1 makes chartAt read the chart of the enlarged view.
    m_chartDialog->post([this, chart = chartAt(-1)] { showPressedChartFullScreen(chart); });
}

bool AtlasViewerZoom::pending() const {
    return m_chartDialog->pending();
}

void AtlasViewerZoom::zoomAt(int position, float x, float y) {
    AtlasViewerPage& page = m_page;
    // A negative position stands for the enlarged view, whose page position page.enlarged() gives;
    // when nothing is enlarged that is negative too, and the range test returns.
    const bool enlarged = position < 0;
    const int p = enlarged ? page.enlarged() : position;
    if (!m_timeLine.isShowingAtlas() || p < 0 || p >= kSlotsPerPage) {
        return;
    }
    const int slot = page.slotAt(p);
    const StreamChartView view = viewOfSlot(slot);
    if (!isOnChart(view, x, y)) {
        return; // a click beside the chart does nothing
    }
    ChartZoomDialog dialog(m_state, m_services.help, ChartZoomDialog::Kind::Viewer, view, p,
                           &m_viewer);
    QWidget* box = enlarged ? static_cast<QWidget*>(page.enlargedBox()) : page.box(p);
    const double scale = enlarged ? AtlasViewerPage::kEnlargedScale : AtlasViewerPage::kSlotScale;
    // The click point in twips is scaled to the box's pixels (kEnlargedScale or kSlotScale) and
    // mapped to screen coordinates, and the box's rectangle in screen coordinates is passed with
    // it.
    dialog.placeAt(box->mapToGlobal(QPoint(static_cast<int>(std::lround(x * scale)),
                                           static_cast<int>(std::lround(y * scale)))),
                   box->rect().translated(box->mapToGlobal(QPoint(0, 0))));
    // Runs the dialog modally; its choice is read only after it closes.
    m_services.run(dialog);
    // The chart is fetched before the switch because Reset restores its fit view.
    const AtlasChart& chart = m_timeLine.charts()[static_cast<std::size_t>(
        m_timeLine.chartSlots()[static_cast<std::size_t>(slot)].chart)];
    StreamChartView changed = view;
    switch (dialog.choice()) {
    // These choices leave the view as it was.
    case ChartZoomChoice::Back:
    case ChartZoomChoice::Previous:
    case ChartZoomChoice::Next:
    case ChartZoomChoice::EndFullScreen:
        return;
    // The full-screen window replaces the zoom here; views changed there are saved through
    // setViewOfSlot by fullScreenPage's callbacks.
    case ChartZoomChoice::FullScreen:
        showFullScreen(p, enlarged);
        return;
    case ChartZoomChoice::Centre:
        changed = CentreChartView(view, AtlasViewerWindow::kBoxWidth, AtlasViewerWindow::kBoxHeight,
                                  x, y);
        break;
    case ChartZoomChoice::ZoomIn:
    case ChartZoomChoice::ZoomOut:
        changed = ZoomChartView(view, AtlasViewerWindow::kBoxWidth, AtlasViewerWindow::kBoxHeight,
                                dialog.choice() == ChartZoomChoice::ZoomIn);
        break;
    case ChartZoomChoice::Reset:
        changed = chart.fit;
        break;
    }
    // Stores and saves the new view (the linked one in linked mode), then repaints the page and
    // places the enlarged view again.
    setViewOfSlot(slot, changed);
    page.show();
    if (enlarged) {
        page.placeEnlarged();
    }
}

std::optional<PressedChart> AtlasViewerZoom::chartAt(int position) const {
    const AtlasTimeLine& t = m_timeLine;
    const int p = position < 0 ? m_page.enlarged() : position;
    const int slot = m_page.slotAt(p);
    // Each index is checked: a position, slot or chart out of range gives nothing, never a run on
    // the wrong chart.
    if (!t.isShowingAtlas() || p < 0 || p >= kSlotsPerPage || slot < 0 ||
        slot >= static_cast<int>(t.chartSlots().size())) {
        return std::nullopt;
    }
    const ChartSlot& shown = t.chartSlots()[static_cast<std::size_t>(slot)];
    if (shown.chart < 0 || shown.chart >= static_cast<int>(t.charts().size())) {
        return std::nullopt;
    }
    // The slot's time is local to the display zone, so it is moved back to universal time. A slot
    // at 0.5 (noon) with zone +2 gives 0.5 − 2/24 ≈ 0.4167, which is 10:00 UT, so the chart still
    // matches after the zone changes.
    return PressedChart{t.atlasFolder(), shown.chart,
                        t.charts()[static_cast<std::size_t>(shown.chart)].fileName,
                        shown.time - static_cast<double>(t.displayZone()) / 24.0};
}

bool AtlasViewerZoom::showsChartAt(const std::optional<PressedChart>& chart, int position) const {
    // A viewer minimised since shows no chart.
    const std::optional<PressedChart> shown =
        m_viewer.isMinimized() ? std::nullopt : chartAt(position);
    return chart && shown && isSamePressedChart(*chart, *shown);
}

std::optional<int> AtlasViewerZoom::whereShown(const std::optional<PressedChart>& chart,
                                               QPointF twips) const {
    const AtlasViewerPage& page = m_page;
    // The enlarged view is checked first because it lies over the boxes.
    if (page.enlarged() >= 0 && showsChartAt(chart, -1)) {
        return -1;
    }
    // Only the first box that shows the chart counts: if the enlarged view covers that box at the
    // pressed point, the result is nothing and later boxes are not searched.
    for (int p = 0; p < kSlotsPerPage; ++p) {
        if (!showsChartAt(chart, p)) {
            continue;
        }
        // A box the enlarged view covers at the point does not show it there.
        if (page.enlargedCovers(p, twips)) {
            return std::nullopt;
        }
        return p;
    }
    return std::nullopt;
}

void AtlasViewerZoom::zoomPressedChart(const std::optional<PressedChart>& chart, QPointF twips) {
    // Does nothing once the chart has left the page; the pressed twips are reused as the click
    // point.
    if (const std::optional<int> p = whereShown(chart, twips)) {
        zoomAt(*p, static_cast<float>(twips.x()), static_cast<float>(twips.y()));
    }
}

void AtlasViewerZoom::showPressedChartFullScreen(const std::optional<PressedChart>& chart) {
    const int enlarged = m_page.enlarged();
    // The enlarged view wins over a box showing the same chart, and the enlarged view then follows
    // the chart the user ends on.
    if (enlarged >= 0 && showsChartAt(chart, -1)) {
        showFullScreen(enlarged, true);
        return;
    }
    // No longer enlarged but still on the page: on the whole screen from its box, the enlarged
    // view left where the later event put it.
    for (int p = 0; p < kSlotsPerPage; ++p) {
        if (showsChartAt(chart, p)) {
            showFullScreen(p, false);
            return;
        }
    }
}

ChartFullScreenWindow::Page AtlasViewerZoom::fullScreenPage() {
    AtlasTimeLine& t = m_timeLine;
    const AtlasViewerPage& shown = m_page;
    ChartFullScreenWindow::Page page;
    // The callbacks capture the time line, the page and this by reference; the window built from
    // them lives only inside showFullScreen, while those are alive.
    page.caption = [&shown](int p) { return shown.captionOf(p); };
    // A position with no slot gives a null picture.
    page.picture = [&t, &shown](int p) -> const QImage* {
        const int slot = shown.slotAt(p);
        if (slot < 0 || slot >= static_cast<int>(t.chartSlots().size())) {
            return nullptr;
        }
        return t.shownPictureOf(t.chartSlots()[static_cast<std::size_t>(slot)].chart);
    };
    page.crop = [&t, &shown](int p) {
        const int slot = shown.slotAt(p);
        return t
            .charts()[static_cast<std::size_t>(
                t.chartSlots()[static_cast<std::size_t>(slot)].chart)]
            .crop;
    };
    // Views go through viewOfSlot and setViewOfSlot, so the full-screen window follows linked mode
    // and saves each change at once, as the zoom dialog does.
    page.view = [this, &shown](int p) { return viewOfSlot(shown.slotAt(p)); };
    page.viewChanged = [this, &shown](int p, const StreamChartView& view) {
        setViewOfSlot(shown.slotAt(p), view);
    };
    const WindowServices& services = m_services;
    // Dialogs opened from the full-screen window run through the same services and report the
    // user's choice.
    page.runDialog = [&services](ChartZoomDialog& dialog) {
        services.run(dialog);
        return dialog.choice();
    };
    return page;
}

void AtlasViewerZoom::showFullScreen(int position, bool fromEnlarged) {
    if (!m_timeLine.isShowingAtlas() || position < 0 || position >= kSlotsPerPage) {
        return;
    }
    // Modal: the page changes below happen only after the window closes.
    ChartFullScreenWindow window(m_state, m_services.help, fullScreenPage(), position, &m_viewer);
    m_services.run(window);
    AtlasViewerPage& page = m_page;
    // The page selects the position the user ended on, and the enlarged view moves there when it
    // was the starting point; then the page repaints.
    page.select(window.position());
    if (fromEnlarged) {
        page.moveEnlarged(window.position());
    }
    page.show();
}

// ---- The views ----------------------------------------------------------------------------------

StreamChartView AtlasViewerZoom::viewOfSlot(int slot) const {
    // In linked mode every slot, even one out of range, shares the single linked view.
    if (m_state.preferences.linkedZoomMode) {
        return m_linkedView;
    }
    // An out-of-range slot, for instance any slot before restoreSlotViews or after
    // forgetSlotViews, gets a default view.
    if (slot < 0 || slot >= static_cast<int>(m_slotViews.size())) {
        return {};
    }
    return m_slotViews[static_cast<std::size_t>(slot)];
}

void AtlasViewerZoom::setViewOfSlot(int slot, const StreamChartView& view) {
    // In per-slot mode an out-of-range slot is ignored and nothing is saved.
    if (m_state.preferences.linkedZoomMode) {
        setLinkedView(view);
    } else if (slot >= 0 && slot < static_cast<int>(m_slotViews.size())) {
        m_slotViews[static_cast<std::size_t>(slot)] = view;
        saveSlotViews();
    }
}

void AtlasViewerZoom::setLinkedView(const StreamChartView& view) {
    m_linkedView = view;
    saveLinkedView();
}

void AtlasViewerZoom::readLinkedView(const StreamChartView& fit) {
    const auto linked = readLinkedZoom(m_timeLine.atlasFolder());
    // A view is read only when the read succeeded and found a record. A failed read or a missing
    // record falls back to fit, which setLinkedView then writes to the folder.
    if (linked.ok() && linked->has_value()) {
        m_linkedView = atlas_viewer_zoom::fromRecord(**linked);
    } else {
        setLinkedView(fit);
    }
}

void AtlasViewerZoom::restoreSlotViews() {
    const std::vector<ChartSlot>& period = m_timeLine.chartSlots();
    const std::vector<AtlasChart>& charts = m_timeLine.charts();
    // One view per slot of the period, each starting as its chart's fit.
    m_slotViews.assign(period.size(), StreamChartView{});
    const int chartCount = static_cast<int>(charts.size());
    const auto stored = readSlotViews(m_timeLine.atlasFolder(), chartCount);
    // The search runs from cursor onward, and a match moves cursor past that record, so each
    // record serves at most one slot. For example, with records at t1, t2 and t3, a first slot at
    // t2 matches record 1; the next slot searches from record 2, so the t1 record is never
    // applied.
    std::size_t cursor = 0;
    for (std::size_t s = 0; s < period.size(); ++s) {
        const ChartSlot& slot = period[s];
        m_slotViews[s] = charts[static_cast<std::size_t>(slot.chart)].fit;
        // An unreadable file leaves every slot at its fit.
        if (!stored.ok()) {
            continue;
        }
        // Uses the same UT formula as saveSlotViews, so the exact equality below compares values
        // computed the same way.
        const double ut = slot.time - static_cast<double>(m_timeLine.displayZone()) / 24.0;
        for (std::size_t r = cursor; r < stored->size(); ++r) {
            const SlotView& record = (*stored)[r];
            // The view of the same chart at the same instant; a record of another chart (an atlas
            // edited since) is not applied to this one.
            if (record.slotTimeUt == ut && record.chartIndex == slot.chart + 1) {
                m_slotViews[s] = atlas_viewer_zoom::fromRecord(record.view);
                cursor = r + 1;
                break;
            }
        }
    }
    // The file is rewritten for the period now computed, so records that matched no slot are
    // dropped.
    saveSlotViews();
}

bool AtlasViewerZoom::keepsViews() const {
    // A root another instance of the program holds is only read: it may be writing this atlas.
    return !m_state.atlasRootLock.usedByAnother(
        QString::fromStdString(m_state.preferences.streamAtlasFolder).trimmed());
}

void AtlasViewerZoom::saveSlotViews() {
    // With the root held by another instance, views stay in memory only.
    if (!keepsViews()) {
        return;
    }
    const std::vector<ChartSlot>& period = m_timeLine.chartSlots();
    const float zone = m_timeLine.displayZone();
    std::vector<SlotView> records;
    records.reserve(period.size());
    for (std::size_t s = 0; s < period.size(); ++s) {
        SlotView record;
        record.slotTimeUt = period[s].time - static_cast<double>(zone) / 24.0;
        // Chart indexes are stored one-based, as restoreSlotViews compares them.
        record.chartIndex = period[s].chart + 1;
        record.view = atlas_viewer_zoom::toRecord(m_slotViews[s]);
        records.push_back(record);
    }
    // The whole list is written at once, with the atlas's chart count.
    writeSlotViews(m_timeLine.atlasFolder(), records, static_cast<int>(m_timeLine.charts().size()));
}

void AtlasViewerZoom::saveLinkedView() {
    if (!keepsViews()) {
        return;
    }
    writeLinkedZoom(m_timeLine.atlasFolder(), atlas_viewer_zoom::toRecord(m_linkedView));
}

} // namespace zephrune
