#include "app/chart_view.h"

#include "data/fes_grids.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "ports/fes_availability.h"
#include "ui/run_after_event.h"
#include "ui/twips.h"
#include "ui/window_place.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

#include <cmath>

// The chart under the mouse: the port named under the pointer, a left click that picks a port, the
// legend dragged, and a right click's control window (centre, zoom, the display switches, a port
// made at an FES 2004 node) or the hidden unlock.
namespace zephrune {

namespace {

// A port is named under the pointer within this distance, twips (127 shows, 128 does not).
constexpr double kHoverDistance = 128.0;
// Ports farther than this from a click are never picked, twips.
constexpr double kSearchDistance = 50000.0;
// Where the chart picture stands in the main window, twips. The port label's placement compares
// the pointer's position in the picture with these offsets: the label goes above the pointer when
// its top would lie below the top offset, and to the pointer's left when its left edge would lie
// at least twice the left offset from the picture's left edge.
constexpr double kPictureTopInWindow = 1440.0;
constexpr double kPictureLeftInWindow = 120.0;

} // namespace

int ChartView::nearestListedPort(QPointF point, bool namedOnly, double* distance) const {
    int best = -1;
    double bestDistance = kSearchDistance;
    if (!m_chart) {
        *distance = bestDistance;
        return best;
    }
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        if (!m_drawn[i] || (namedOnly && m_ports[i].name.trimmed().isEmpty())) {
            continue;
        }
        const QPointF p = portPoint(static_cast<int>(i));
        const double e = std::hypot(point.x() - p.x(), point.y() - p.y());
        if (e < bestDistance) {
            bestDistance = e;
            best = static_cast<int>(i);
        }
    }
    *distance = bestDistance;
    return best;
}

bool ChartView::event(QEvent* event) {
    // The chart owns its hint. An empty one (tooltips off, or a port's name shown) shows nothing:
    // the request does not go on to the picture frame the chart lies in.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        QToolTip::hideText();
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    const QPointF twips = event->position() * kTwipsPerPixel;
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (event->button() == Qt::RightButton && (mods == (Qt::ControlModifier | Qt::AltModifier) ||
                                               mods == (Qt::ControlModifier | Qt::ShiftModifier))) {
        // The password question and the control window are modal: they run once the mouse
        // handler has returned.
        m_rightClick->post([this] { toggleUnlock(); });
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (m_chart) {
            m_rightClick->post([this, pick = pickAt(twips)] { openControlWindow(pick); });
        }
    } else if (event->button() == Qt::LeftButton) {
        if (m_settings.showLegend && legendRect().contains(twips)) {
            m_legendDragging = true;
            m_legendGrab = twips - legendRect().topLeft();
            setCursor(Qt::ClosedHandCursor);
            return;
        }
        // The port nearest the press, on the chart shown now, is made active once the mouse
        // handler has returned: its activation may open windows (why it cannot be read, the
        // chart-datum window of the unlocked mode).
        double distance = 0.0;
        const int found = nearestListedPort(twips, true, &distance);
        std::optional<PortKey> key;
        if (found >= 0) {
            key = m_ports[static_cast<std::size_t>(found)].key;
        }
        m_leftClick->post([this, key, found] { pickPort(key, found); });
    }
}

bool ChartView::rightClickPending() const {
    return m_rightClick->pending();
}

bool ChartView::leftClickPending() const {
    return m_leftClick->pending() || m_legendSave->pending();
}

void ChartView::toggleUnlock() {
    if (m_requireProtectedAccess()) {
        emit unlockToggled();
    }
}

void ChartView::pickPort(const std::optional<PortKey>& key, int indexThen) {
    int found = -1;
    if (key) {
        const auto holds = [this, &key](int i) {
            return i >= 0 && i < static_cast<int>(m_ports.size()) &&
                   m_ports[static_cast<std::size_t>(i)].key == *key;
        };
        // Where it stood first: of two entries of one key, the one the click was on.
        found = holds(indexThen) ? indexThen : -1;
        for (int i = 0; found < 0 && i < static_cast<int>(m_ports.size()); ++i) {
            found = holds(i) ? i : -1;
        }
        if (found < 0 || !m_listed[static_cast<std::size_t>(found)]) {
            return; // gone or no longer listed: the click changes nothing
        }
    }
    m_activePort = found;
    update();
    emit portPicked(found);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position() * kTwipsPerPixel;
    if (m_legendDragging) {
        const QPointF topLeft = p - m_legendGrab;
        const QSizeF picture = pictureSize();
        if (topLeft.x() > 0 && topLeft.x() + kLegendWidth < picture.width() && topLeft.y() > 0 &&
            topLeft.y() + kLegendHeight < picture.height()) {
            // Kept single precision, as the preferences record stores it.
            m_settings.legendPosition =
                QPointF(static_cast<float>(topLeft.x()), static_cast<float>(topLeft.y()));
        } else {
            m_legendDragging = false;
            setCursor(Qt::CrossCursor);
        }
        update();
        return;
    }
    if (m_settings.showLegend && legendRect().contains(p)) {
        setCursor(Qt::OpenHandCursor);
        hideLabel();
        setChartToolTip();
        return;
    }
    setCursor(Qt::CrossCursor);
    if (!m_settings.showPortNamesOnHover) {
        return;
    }
    hoverAt(p);
}

void ChartView::hoverAt(QPointF pointer) {
    double best = 0.0;
    const int found = nearestListedPort(pointer, false, &best);
    if (found < 0 || !(best < kHoverDistance)) {
        m_labelText.clear();
        hideLabel();
        setChartToolTip();
        return;
    }
    const ChartPort& port = m_ports[static_cast<std::size_t>(found)];
    const QString text = portLabelText(port.name, port.latitude, port.longitude);
    if (text == m_labelText) {
        return;
    }
    m_labelText = text;
    m_portNameLabel->setText(text);
    const QFontMetrics metrics(m_portNameLabel->font());
    const double w = metrics.horizontalAdvance(text + QStringLiteral("      ")) * kTwipsPerPixel;
    const double h = m_portNameLabel->sizeHint().height() * kTwipsPerPixel;
    const double x = pointer.x();
    const double y = pointer.y();
    const double top = (y - h > kPictureTopInWindow) ? y - h : y;
    const double left = (kPictureLeftInWindow > x - w - kPictureLeftInWindow) ? x : x - w;
    m_portNameLabel->setGeometry(QRectF(pixels(left), pixels(top), pixels(w), pixels(h)).toRect());
    m_portNameLabel->show();
    m_portNameLabel->raise();
    setToolTip(QString());
}

void ChartView::hideLabel() {
    if (m_portNameLabel != nullptr) {
        m_portNameLabel->hide();
    }
}

void ChartView::mouseReleaseEvent(QMouseEvent*) {
    if (m_settings.showLegend) {
        // Taken at once; saved once the handler has returned: a settings file that cannot be
        // written is told.
        emit displaySettingsTaken();
        m_legendSave->post([this] { emit displaySettingsChanged(); });
    }
    if (m_legendDragging) {
        m_legendDragging = false;
        setCursor(Qt::CrossCursor);
        update();
    }
}

void ChartView::leaveEvent(QEvent*) {
    hideLabel();
    setChartToolTip();
}

void ChartView::applyChartView(float centreLatitude, float centreLongitude, float zoom) {
    m_chart->CentreLatitude = centreLatitude;
    m_chart->CentreLongitude = centreLongitude;
    m_chart->ZoomFactor = zoom;
    storeChartView(m_chart->index, centreLatitude, centreLongitude, zoom);
    redraw();
    emit viewChanged();
}

ChartView::ChartPick ChartView::pickAt(QPointF clickTwips) const {
    ChartPick pick;
    pick.chart = m_chart ? m_chart->index : 0;
    pick.clickTwips = clickTwips;
    // The picked position, kept single precision; longitude not wrapped.
    const LatLon picked = m_transform.PictureToLatLon(clickTwips.x(), clickTwips.y());
    pick.latitude = static_cast<float>(picked.latitude);
    pick.longitude = static_cast<float>(picked.longitude);
    return pick;
}

void ChartView::openControlWindow(const ChartPick& pick) {
    if (!m_chart || m_chart->index != pick.chart) {
        return; // the chart the click was on is no longer shown: the click changes nothing
    }
    hideLabel();
    setChartToolTip();

    const QPointF clickTwips = pick.clickTwips;
    const float pickedLatitude = pick.latitude;
    const float pickedLongitude = pick.longitude;
    const bool inside = PickStrictlyInsideChart(m_chart->bounds, pickedLatitude, pickedLongitude);
    const float longitude360 = NormalisePickedLongitude(pickedLongitude);
    const FesGridPoint node = FesGridPointFor(pickedLatitude, longitude360);

    ChartControlState state;
    state.language = m_language;
    state.toolTipsOn = m_toolTipsOn;
    state.showPortsOnMap = m_settings.showPortsOnMap;
    state.showPortNamesOnHover = m_settings.showPortNamesOnHover;
    state.showLegend = m_settings.showLegend;
    state.zoomInAllowed = ZoomInAllowed(m_transform);
    state.zoomOutAllowed = ZoomOutAllowed(m_transform);
    state.pickInsideChart = inside;
    state.fesCommandAvailable = static_cast<bool>(m_newPortHandler) && inside &&
                                FesNodeHoldsData(m_paths.portsFolder, node);
    if (m_newPortHandler && inside && !state.fesCommandAvailable) {
        state.fesUnavailableReason = fesUnavailableReason(m_paths.portsFolder, node, m_language);
    }
    state.back = m_colours.controlBack;
    state.text = m_colours.controlText;

    ChartControlWindow window(state, this);
    new HelpKey(&window, m_services.help, kHelpTopicChartControl);
    // Top left corner at the clicked point, or bottom or right edge there when the window would
    // pass the chart picture's bottom or right edge.
    const QPoint click = QPointF(pixels(clickTwips.x()), pixels(clickTwips.y())).toPoint();
    QPoint place = mapToGlobal(click);
    const QPoint bottomRight = mapToGlobal(QPoint(width(), height()));
    if (place.y() + window.height() > bottomRight.y()) {
        place.ry() -= window.height();
    }
    if (place.x() + window.width() > bottomRight.x()) {
        place.rx() -= window.width();
    }
    placeFrameAt(&window, place, this);
    m_services.run(window);

    switch (window.command()) {
    case ChartCommand::Back:
        break;
    case ChartCommand::Centre:
        applyChartView(pickedLatitude, pickedLongitude, m_chart->ZoomFactor);
        break;
    case ChartCommand::ZoomIn:
        applyChartView(m_chart->CentreLatitude, m_chart->CentreLongitude,
                       static_cast<float>(m_chart->ZoomFactor * kZoomStep));
        break;
    case ChartCommand::ZoomOut:
        applyChartView(m_chart->CentreLatitude, m_chart->CentreLongitude,
                       static_cast<float>(m_chart->ZoomFactor / kZoomStep));
        break;
    case ChartCommand::Reset: {
        const LatLon centre = ResetCentre(m_transform);
        applyChartView(static_cast<float>(centre.latitude), static_cast<float>(centre.longitude),
                       1.0f);
        break;
    }
    case ChartCommand::TogglePorts:
        m_settings.showPortsOnMap = !m_settings.showPortsOnMap;
        emit displaySettingsChanged();
        update();
        break;
    case ChartCommand::ToggleNames:
        m_settings.showPortNamesOnHover = !m_settings.showPortNamesOnHover;
        emit displaySettingsChanged();
        break;
    case ChartCommand::ToggleLegend:
        m_settings.showLegend = !m_settings.showLegend;
        emit displaySettingsChanged();
        update();
        break;
    case ChartCommand::NewFesPort:
        if (m_newPortHandler && m_requireProtectedAccess()) {
            m_newPortHandler(pickedLatitude, longitude360);
        }
        break;
    }
    setChartToolTip();
}

} // namespace zephrune
