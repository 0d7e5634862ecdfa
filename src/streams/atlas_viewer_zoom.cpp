#include "streams/atlas_viewer_zoom.h"

#include "streams/atlas_viewer_page.h"
#include "streams/atlas_viewer_window.h"
#include "ui/run_after_event.h"

#include <QPoint>
#include <QRect>

#include <cmath>

namespace zephrune {

bool isSamePressedChart(const PressedChart& pressed, const PressedChart& shown) {
    return shown.atlasFolder == pressed.atlasFolder && shown.chart == pressed.chart &&
           shown.fileName == pressed.fileName &&
           std::abs(shown.instant - pressed.instant) * 24.0 < kMinimumSlotSpacingHours / 2.0;
}

AtlasViewerZoom::AtlasViewerZoom(AtlasViewerWindow& viewer)
    : m_viewer(viewer), m_chartDialog(new RunAfterEvent(&viewer)) {}

void AtlasViewerZoom::postZoom(int position, QPointF twips) {
    m_chartDialog->post(
        [this, chart = chartAt(position), twips] { zoomPressedChart(chart, twips); });
}

void AtlasViewerZoom::postFullScreen() {
    m_chartDialog->post([this, chart = chartAt(-1)] { showPressedChartFullScreen(chart); });
}

bool AtlasViewerZoom::pending() const {
    return m_chartDialog->pending();
}

void AtlasViewerZoom::zoomAt(int position, float x, float y) {
    AtlasViewerWindow& v = m_viewer;
    AtlasViewerPage& page = *v.m_page;
    const bool enlarged = position < 0;
    const int p = enlarged ? page.enlarged() : position;
    if (!v.m_showing || p < 0 || p >= kSlotsPerPage) {
        return;
    }
    const int slot = v.slotAt(p);
    const StreamChartView view = v.viewOfSlot(slot);
    if (!isOnChart(view, x, y)) {
        return; // a click beside the chart does nothing
    }
    ChartZoomDialog dialog(v.m_state, v.m_services.help, ChartZoomDialog::Kind::Viewer, view, p,
                           &v);
    QWidget* box = enlarged ? static_cast<QWidget*>(page.enlargedBox()) : page.box(p);
    const double scale = enlarged ? AtlasViewerPage::kEnlargedScale : AtlasViewerPage::kSlotScale;
    dialog.placeAt(box->mapToGlobal(QPoint(static_cast<int>(std::lround(x * scale)),
                                           static_cast<int>(std::lround(y * scale)))),
                   box->rect().translated(box->mapToGlobal(QPoint(0, 0))));
    v.m_services.run(dialog);
    const AtlasChart& chart =
        v.m_charts[static_cast<std::size_t>(v.m_slots[static_cast<std::size_t>(slot)].chart)];
    StreamChartView changed = view;
    switch (dialog.choice()) {
    case ChartZoomChoice::Back:
    case ChartZoomChoice::Previous:
    case ChartZoomChoice::Next:
    case ChartZoomChoice::EndFullScreen:
        return;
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
    v.setViewOfSlot(slot, changed);
    page.show();
    if (enlarged) {
        page.placeEnlarged();
    }
}

std::optional<PressedChart> AtlasViewerZoom::chartAt(int position) const {
    const AtlasViewerWindow& v = m_viewer;
    const int p = position < 0 ? v.m_page->enlarged() : position;
    const int slot = v.slotAt(p);
    if (!v.m_showing || p < 0 || p >= kSlotsPerPage || slot < 0 ||
        slot >= static_cast<int>(v.m_slots.size())) {
        return std::nullopt;
    }
    const ChartSlot& shown = v.m_slots[static_cast<std::size_t>(slot)];
    if (shown.chart < 0 || shown.chart >= static_cast<int>(v.m_charts.size())) {
        return std::nullopt;
    }
    return PressedChart{v.m_atlasFolder, shown.chart,
                        v.m_charts[static_cast<std::size_t>(shown.chart)].fileName,
                        shown.time - static_cast<double>(v.m_zone) / 24.0};
}

bool AtlasViewerZoom::showsChartAt(const std::optional<PressedChart>& chart, int position) const {
    // A viewer minimised since shows no chart.
    const std::optional<PressedChart> shown =
        m_viewer.isMinimized() ? std::nullopt : chartAt(position);
    return chart && shown && isSamePressedChart(*chart, *shown);
}

std::optional<int> AtlasViewerZoom::whereShown(const std::optional<PressedChart>& chart,
                                               QPointF twips) const {
    const AtlasViewerPage& page = *m_viewer.m_page;
    if (page.enlarged() >= 0 && showsChartAt(chart, -1)) {
        return -1;
    }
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
    if (const std::optional<int> p = whereShown(chart, twips)) {
        zoomAt(*p, static_cast<float>(twips.x()), static_cast<float>(twips.y()));
    }
}

void AtlasViewerZoom::showPressedChartFullScreen(const std::optional<PressedChart>& chart) {
    const int enlarged = m_viewer.m_page->enlarged();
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
    AtlasViewerWindow& v = m_viewer;
    ChartFullScreenWindow::Page page;
    page.caption = [&v](int p) { return v.captionOf(p); };
    page.picture = [&v](int p) -> const QImage* {
        const int slot = v.slotAt(p);
        if (slot < 0 || slot >= static_cast<int>(v.m_slots.size())) {
            return nullptr;
        }
        return v.shownPictureOf(v.m_slots[static_cast<std::size_t>(slot)].chart);
    };
    page.crop = [&v](int p) {
        const int slot = v.slotAt(p);
        return v.m_charts[static_cast<std::size_t>(v.m_slots[static_cast<std::size_t>(slot)].chart)]
            .crop;
    };
    page.view = [&v](int p) { return v.viewOfSlot(v.slotAt(p)); };
    page.viewChanged = [&v](int p, const StreamChartView& view) {
        v.setViewOfSlot(v.slotAt(p), view);
    };
    page.runDialog = [&v](ChartZoomDialog& dialog) {
        v.m_services.run(dialog);
        return dialog.choice();
    };
    return page;
}

void AtlasViewerZoom::showFullScreen(int position, bool fromEnlarged) {
    AtlasViewerWindow& v = m_viewer;
    if (!v.m_showing || position < 0 || position >= kSlotsPerPage) {
        return;
    }
    ChartFullScreenWindow window(v.m_state, v.m_services.help, fullScreenPage(), position, &v);
    v.m_services.run(window);
    AtlasViewerPage& page = *v.m_page;
    page.select(window.position());
    if (fromEnlarged) {
        page.moveEnlarged(window.position());
    }
    page.show();
}

} // namespace zephrune
