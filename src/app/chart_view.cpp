#include "app/chart_view.h"

#include "app/main_window_texts.h"
#include "data/colour_scheme.h"
#include "data/fes_grids.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ports/fes_availability.h"
#include "ui/run_after_event.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_place.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace zephrune {

namespace {

// The legend box, twips.
constexpr double kLegendWidth = 4215.0;
constexpr double kLegendHeight = 2175.0;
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
// The chart picture's size in the main window, twips.
constexpr int kPictureWidth = 7566;
constexpr int kPictureHeight = 5865;
// The smallest dot drawn, twips (one pixel of radius), so that a port stays visible on the world
// chart, where the computed radius is a fraction of a pixel.
constexpr double kMinimumDotRadius = kTwipsPerPixel;

constexpr TextPair kLegendTitle = {"Légende de la carte:", "Meaning of the colors:"};
constexpr TextPair kLegendRows[8] = {
    {"Ports principaux Zephrune", "Main stations Zephrune"},
    {"Ports secondaires Zephrune", "Subordinate stations Zephrune"},
    {"Ports principaux Wxtide32", "Main stations Wxtide32"},
    {"Ports secondaires Wxtide32", "Subordinate stations Wxtide32"},
    {"Ports principaux Base de donnée personnelle", "Main stations Owner's database"},
    {"Ports secondaires Base de donnée personnelle", "Subordinate stations Owner's database"},
    {"Ports principaux Oremill", "Main stations Oremill"},
    {"Ports secondaires Oremill", "Subordinate stations Oremill"},
};

double pixels(double twips) {
    return twips / kTwipsPerPixel;
}

QString padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Degrees, minutes and tenths of minutes: d° mm,t'
QString angleText(double magnitude, int degreeDigits) {
    if (!(magnitude >= 0.0 && magnitude <= 360.0)) {
        return QStringLiteral("--° --,-' "); // not a number or off the earth
    }
    const int degrees = static_cast<int>(std::floor(magnitude));
    const int tenths = static_cast<int>(std::floor((magnitude - degrees) * 600.0));
    const QString m = padded(tenths, 3);
    return padded(degrees, degreeDigits) + QStringLiteral("° ") + m.left(2) + QLatin1Char(',') +
           m.mid(2, 1) + QStringLiteral("' ");
}

// The transform of a chart shown whole in a picture of this size: zoom 1, centred as the reset
// command centres it. The chart covers the picture and overflows it in one direction, so the
// picture may show less than the chart's bounds.
MercatorTransform wholeChartView(const MapChart& chart, QSizeF picture) {
    MapViewInput in;
    in.bounds = chart.bounds;
    in.ChartScale = ComputeMapScale(chart.bounds);
    in.PictureWidth = picture.width();
    in.PictureHeight = picture.height();
    in.ChartZoom = 1.0;
    in.IsWorldChart = chart.index == 1;
    // Single precision, as the reset command stores its centre.
    const LatLon centre = ResetCentre(SetUpMercatorProjection(in));
    in.CentreLatitude = static_cast<float>(centre.latitude);
    in.CentreLongitude = static_cast<float>(centre.longitude);
    return AdjustMapCentre(in);
}

} // namespace

namespace {

QColor qcolour(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

} // namespace

std::vector<ChartPort> chartPortsFrom(const PortList& list) {
    std::vector<ChartPort> ports;
    ports.reserve(list.entries.size());
    for (const PortListEntry& e : list.entries) {
        ChartPort p;
        p.name = QString::fromStdString(e.name);
        p.latitude = e.latitude;
        p.longitude = e.longitude;
        p.database = std::clamp(static_cast<int>(e.database), 1, 4);
        p.mainPort = e.kind == PortRecordKind::Main;
        p.included = e.listed;
        p.key = portKeyOf(e);
        ports.push_back(p);
    }
    return ports;
}

ChartColours chartColoursFrom(const ColourTable& table, bool night) {
    ChartColours c;
    c.background = qcolour(table[ColourEntry::ChartPicture]);
    c.chartFill = qcolour(table[ColourEntry::ChartFill]);
    c.coastline = qcolour(table[ColourEntry::Coastline]);
    // Main then subordinate port of databases 1 to 4.
    for (int k = 0; k < 8; ++k) {
        c.ports[static_cast<std::size_t>(k)] =
            qcolour(table[portCategoryEntry(k / 2 + 1, k % 2 == 1)]);
    }
    c.controlBack = qcolour(table[ColourEntry::WindowBackground]);
    c.controlText = qcolour(table[ColourEntry::Text]);
    if (night) {
        c.nameBack = qcolour(table[ColourEntry::IndicatorOn]);
        c.nameText = qcolour(table[ColourEntry::IndicatorText]);
    }
    return c;
}

ChartDisplaySettings chartSettingsFrom(const PreferencesState& preferences) {
    ChartDisplaySettings s;
    s.showPortsOnMap = preferences.showPortsOnMap;
    s.showPortNamesOnHover = preferences.showPortNamesOnHover;
    s.showLegend = preferences.showLegend;
    s.legendPosition = QPointF(preferences.legendPosition[0], preferences.legendPosition[1]);
    return s;
}

void storeChartSettings(const ChartDisplaySettings& settings, PreferencesState& preferences) {
    preferences.showPortsOnMap = settings.showPortsOnMap;
    preferences.showPortNamesOnHover = settings.showPortNamesOnHover;
    preferences.showLegend = settings.showLegend;
    preferences.legendPosition = {static_cast<float>(settings.legendPosition.x()),
                                  static_cast<float>(settings.legendPosition.y())};
}

QString portLabelText(const QString& name, double latitude, double longitudeWest) {
    const QString ns = latitude > 0   ? QStringLiteral("N")
                       : latitude < 0 ? QStringLiteral("S")
                                      : QStringLiteral("  ");
    const QString we = longitudeWest > 0   ? QStringLiteral("W")
                       : longitudeWest < 0 ? QStringLiteral("E ")
                                           : QStringLiteral("    ");
    return name.trimmed() + QStringLiteral("  ") + angleText(std::fabs(latitude), 2) + ns +
           QStringLiteral("  ") + angleText(std::fabs(longitudeWest), 3) + we;
}

ChartView::ChartView(DataPaths paths, WindowServices services,
                     std::function<bool()> requireProtectedAccess, QWidget* parent)
    : QWidget(parent), m_paths(std::move(paths)), m_services(std::move(services)),
      m_requireProtectedAccess(std::move(requireProtectedAccess)) {
    buildUi();
    retranslate();
}

void ChartView::buildUi() {
    setObjectName(QStringLiteral("ChartView"));
    m_rightClick = new RunAfterEvent(this);
    m_leftClick = new RunAfterEvent(this);
    m_legendSave = new RunAfterEvent(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    resize(sizeHint());

    m_portNameLabel = new QLabel(this);
    m_portNameLabel->setObjectName(QStringLiteral("Label9"));
    m_portNameLabel->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_portNameLabel->setAlignment(Qt::AlignCenter);
    m_portNameLabel->setFrameShape(QFrame::Box);
    m_portNameLabel->setAutoFillBackground(true);
    paintNameLabel();
    m_portNameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_portNameLabel->hide();
}

QSize ChartView::sizeHint() const {
    return QSize(twipsToPixels(kPictureWidth), twipsToPixels(kPictureHeight));
}

void ChartView::setLanguage(Language language) {
    m_language = language;
    retranslate();
    update();
}

void ChartView::setToolTipsOn(bool on) {
    m_toolTipsOn = on;
    retranslate();
}

void ChartView::retranslate() {
    setChartToolTip();
}

void ChartView::setChartToolTip() {
    setToolTip(m_toolTipsOn ? chartHintText().in(m_language) : QString());
}

void ChartView::setColours(const ChartColours& colours) {
    m_colours = colours;
    paintNameLabel();
    drawBackground();
    update();
}

void ChartView::paintNameLabel() {
    QPalette palette = m_portNameLabel->palette();
    palette.setColor(QPalette::Window, m_colours.nameBack);
    palette.setColor(QPalette::WindowText, m_colours.nameText);
    m_portNameLabel->setPalette(palette);
}

void ChartView::setDisplaySettings(const ChartDisplaySettings& settings) {
    m_settings = settings;
    if (!m_settings.showPortNamesOnHover) {
        hideLabel();
    }
    update();
}

void ChartView::setPorts(std::vector<ChartPort> ports) {
    m_ports = std::move(ports);
    if (m_activePort >= static_cast<int>(m_ports.size())) {
        m_activePort = -1;
    }
    refreshListed();
    m_labelText.clear();
    hideLabel();
    update();
}

std::vector<bool> ChartView::showPorts(const std::vector<bool>& included) {
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        m_ports[i].included = i >= included.size() || included[i];
    }
    refreshListed();
    update();
    return m_listed;
}

void ChartView::setActivePort(int index) {
    m_activePort = (index >= 0 && index < static_cast<int>(m_ports.size())) ? index : -1;
    update();
}

void ChartView::setNewPortHandler(std::function<bool(float, float)> handler) {
    m_newPortHandler = std::move(handler);
}

QString ChartView::indexPath() const {
    return m_paths.chartsFolder + QLatin1Char('/') + QString::fromUtf8(kChartIndexFileName);
}

void ChartView::tell(const QString& fr, const QString& en) const {
    MessageRequest request;
    request.text = m_language == Language::French ? fr : en;
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::Ok;
    m_services.messages.show(request);
}

bool ChartView::selectChart(int index) {
    const Outcome<MapChart> chart = LoadMapChart(indexPath(), index);
    if (!chart) {
        const QString file = QString::fromUtf8(kChartIndexFileName);
        switch (chart.error()) {
        case ErrorCode::FileDamaged:
            tell(QStringLiteral("La carte n° %1 du fichier « %2 » est endommagée : ses limites "
                                "ne permettent pas de la tracer.")
                     .arg(index)
                     .arg(file),
                 QStringLiteral("Chart %1 of the file \"%2\" is damaged: its bounds cannot be "
                                "drawn.")
                     .arg(index)
                     .arg(file));
            break;
        case ErrorCode::RecordNotFound:
            tell(QStringLiteral("La carte n° %1 n'existe pas dans le fichier « %2 ».")
                     .arg(index)
                     .arg(file),
                 QStringLiteral("Chart %1 is not in the file \"%2\".").arg(index).arg(file));
            break;
        default:
            tell(QStringLiteral("Le fichier des cartes « %1 » est introuvable ou illisible.")
                     .arg(indexPath()),
                 QStringLiteral("The chart file \"%1\" is missing or cannot be read.")
                     .arg(indexPath()));
            break;
        }
        return false;
    }
    const QString coastPath = coastlineFilePath(m_paths.chartsFolder, *chart);
    Outcome<std::vector<CoastlineSegment>> coast = ReadCoastline(coastPath);
    if (coast) {
        m_coastline = std::move(coast).value();
    } else {
        m_coastline.clear();
        const QString shown = coastPath.isEmpty() ? chart->coastlineFileName : coastPath;
        tell(QStringLiteral("Le trait de côte « %1 » est introuvable, endommagé ou illisible : la "
                            "carte est tracée sans lui.")
                 .arg(shown),
             QStringLiteral("The coastline file \"%1\" is missing, damaged or cannot be read: the "
                            "chart is drawn without it.")
                 .arg(shown));
    }
    m_chart = *chart;
    readAllCharts();
    redraw();
    return true;
}

int ChartView::pickChartForPort(int portIndex) {
    if (portIndex < 0 || portIndex >= static_cast<int>(m_ports.size())) {
        return 0;
    }
    const Outcome<std::vector<MapChart>> charts = ReadChartIndex(indexPath());
    if (!charts || charts->empty()) {
        tell(
            QStringLiteral("Le fichier des cartes « %1 » est introuvable ou illisible.")
                .arg(indexPath()),
            QStringLiteral("The chart file \"%1\" is missing or cannot be read.").arg(indexPath()));
        return 0;
    }
    std::vector<ChartChoiceEntry> entries;
    for (const MapChart& c : *charts) {
        entries.push_back({c.bounds, c.ZoomFactor, c.damage != ChartDamage::None});
    }
    const ChartPort& port = m_ports[static_cast<std::size_t>(portIndex)];
    const ChartChoice choice = ChooseChartForPort(entries, port.latitude, port.longitude);
    const Status written =
        WriteChartView(indexPath(), choice.CurrentChartIndex, choice.CentreLatitude,
                       choice.CentreLongitude, choice.ZoomFactor);
    if (!written) {
        tell(QStringLiteral("Le centre et le zoom de la carte n'ont pu être enregistrés dans « %1 "
                            "».")
                 .arg(indexPath()),
             QStringLiteral("The centre and zoom of the chart could not be saved in \"%1\".")
                 .arg(indexPath()));
    }
    return choice.CurrentChartIndex;
}

QSizeF ChartView::pictureSize() const {
    return QSizeF(std::max(width(), 1) * double(kTwipsPerPixel),
                  std::max(height(), 1) * double(kTwipsPerPixel));
}

void ChartView::redraw() {
    if (m_chart) {
        MapViewInput in;
        in.bounds = m_chart->bounds;
        in.ChartScale = ComputeMapScale(m_chart->bounds);
        in.PictureWidth = pictureSize().width();
        in.PictureHeight = pictureSize().height();
        in.CentreLatitude = m_chart->CentreLatitude;
        in.CentreLongitude = m_chart->CentreLongitude;
        in.ChartZoom = m_chart->ZoomFactor;
        in.IsWorldChart = m_chart->index == 1;
        m_transform = AdjustMapCentre(in);
    }
    drawBackground();
    refreshListed();
    m_labelText.clear();
    hideLabel();
    update();
    emit chartRedrawn();
}

void ChartView::drawBackground() {
    // At the screen's own resolution, so that a scaled screen (QT_SCALE_FACTOR=2) gets fine
    // coastlines rather than doubled pixels.
    const qreal ratio = devicePixelRatioF();
    m_background =
        QImage(QSize(std::max(width(), 1), std::max(height(), 1)) * ratio, QImage::Format_RGB32);
    m_background.setDevicePixelRatio(ratio);
    m_background.fill(m_colours.background);
    if (!m_chart) {
        return;
    }
    QPainter p(&m_background);
    p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    QPen frame(Qt::black);
    frame.setCosmetic(true);
    p.setPen(frame);
    p.setBrush(m_colours.chartFill);
    p.drawRect(QRectF(QPointF(m_transform.FrameLeft, m_transform.FrameTop),
                      QPointF(m_transform.FrameRight, m_transform.FrameBottom)));

    const std::vector<PictureLine> lines = ProjectCoastline(m_transform, m_coastline);
    QVector<QLineF> qlines;
    qlines.reserve(static_cast<qsizetype>(lines.size()));
    for (const PictureLine& l : lines) {
        qlines.push_back(QLineF(l.from.x, l.from.y, l.to.x, l.to.y));
    }
    QPen coast(m_colours.coastline);
    coast.setCosmetic(true);
    p.setPen(coast);
    p.drawLines(qlines);
}

void ChartView::readAllCharts() {
    m_allCharts.clear();
    const Outcome<std::vector<MapChart>> charts = ReadChartIndex(indexPath());
    if (!charts) {
        return;
    }
    for (const MapChart& c : *charts) {
        if (c.damage == ChartDamage::None) {
            m_allCharts.push_back(c);
        }
    }
}

void ChartView::refreshListed() {
    m_listed.assign(m_ports.size(), false);
    m_drawn.assign(m_ports.size(), false);
    if (!m_chart) {
        return;
    }
    const bool world = m_chart->index == 1;
    // What each chart draws shown whole: its picture may show less than its bounds (the world
    // chart's bounds reach 80 degrees, its picture about 76).
    std::vector<MercatorTransform> wholeCharts;
    if (world) {
        wholeCharts.reserve(m_allCharts.size());
        for (const MapChart& c : m_allCharts) {
            wholeCharts.push_back(wholeChartView(c, pictureSize()));
        }
    }
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        const ChartPort& port = m_ports[i];
        if (!port.included) {
            continue;
        }
        m_drawn[i] = ControlePointSurCarte(m_transform, port.latitude, port.longitude);
        // A port that no chart draws could never be chosen: the world chart lists it.
        m_listed[i] =
            m_drawn[i] || (world && std::none_of(wholeCharts.begin(), wholeCharts.end(),
                                                 [&port](const MercatorTransform& t) {
                                                     return ControlePointSurCarte(t, port.latitude,
                                                                                  port.longitude);
                                                 }));
    }
}

QPointF ChartView::portPoint(int index) const {
    const ChartPort& port = m_ports[static_cast<std::size_t>(index)];
    const PicturePoint p = m_transform.Place(port.latitude, port.longitude);
    return QPointF(p.x, p.y);
}

std::size_t ChartView::portColourSlot(const ChartPort& port) {
    // Main then subordinate port of databases 1 to 4, as in `ChartColours::ports`.
    const int slot = 2 * (port.database - 1) + (port.mainPort ? 0 : 1);
    return static_cast<std::size_t>(std::clamp(slot, 0, 7));
}

QColor ChartView::portColour(const ChartPort& port) const {
    return m_colours.ports[portColourSlot(port)];
}

QRectF ChartView::legendRect() const {
    return QRectF(m_settings.legendPosition, QSizeF(kLegendWidth, kLegendHeight));
}

void ChartView::paint(QPainter& painter) const {
    painter.drawImage(QPointF(0, 0), m_background);
    paintSymbols(painter);
    if (m_settings.showLegend) {
        paintLegend(painter);
    }
}

void ChartView::paintSymbols(QPainter& painter) const {
    if (!m_chart) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    if (m_settings.showPortsOnMap) {
        const double radius = std::max(PortDotRadius(m_transform), kMinimumDotRadius);
        if (!stampDots(painter, radius)) {
            for (std::size_t i = 0; i < m_ports.size(); ++i) {
                if (!m_drawn[i]) {
                    continue;
                }
                const QColor colour = portColour(m_ports[i]);
                painter.setPen(QPen(colour, 0));
                painter.setBrush(colour);
                painter.drawEllipse(portPoint(static_cast<int>(i)), radius, radius);
            }
        }
    }
    if (m_activePort >= 0 && m_drawn[static_cast<std::size_t>(m_activePort)]) {
        // 50 circles of radius R + 1 .. R + 50: one ring 50 twips wide.
        const double inner = ActivePortRingRadius(m_transform);
        QPen ring(portColour(m_ports[static_cast<std::size_t>(m_activePort)]), 50.0);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(portPoint(m_activePort), inner + 25.5, inner + 25.5);
    }
    painter.restore();
}

// A dot is a small circle drawn the same way wherever it lies, but for where its centre falls
// within a pixel. Each colour's dot is therefore drawn once for each quarter of a pixel's width
// and height into a small picture, and that picture is set down on whole pixels for every port
// whose place falls in that quarter: each dot lies within an eighth of a pixel of where it would
// be drawn on its own. Drawing thousands of small circles one by one costs far more.
// This holds where the painter's own units fall on whole pixels (a raster picture or a screen at
// scale 1): elsewhere false is returned and each dot is drawn where it lies.
bool ChartView::stampDots(QPainter& painter, double radius) const {
    if (painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Raster) {
        return false;
    }
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !(toDevice.m11() > 0.0) ||
        !(toDevice.m22() > 0.0)) {
        return false;
    }
    painter.save();
    painter.resetTransform();
    const QTransform base = painter.deviceTransform(); // the painter's pixels to the device's
    const bool wholePixels = base.type() <= QTransform::TxTranslate &&
                             base.dx() == std::floor(base.dx()) &&
                             base.dy() == std::floor(base.dy()) && std::fabs(base.dx()) < 1e6 &&
                             std::fabs(base.dy()) < 1e6;
    const double radiusPixels = radius * std::max(toDevice.m11(), toDevice.m22());
    if (!wholePixels || !(radiusPixels < 1000.0)) {
        painter.restore();
        return false;
    }
    constexpr int kSteps = 4; // of a pixel, across and down
    // The outline's pixel lies outside the radius: two pixels of margin on each side.
    const int half = static_cast<int>(std::ceil(radiusPixels)) + 2;
    const int side = 2 * half + 1;
    std::array<QImage, 8 * kSteps * kSteps> stamps;
    const auto stampOf = [&](const ChartPort& port, int stepX, int stepY) -> const QImage& {
        const std::size_t slot = portColourSlot(port);
        QImage& stamp = stamps[(slot * kSteps + static_cast<std::size_t>(stepY)) * kSteps +
                               static_cast<std::size_t>(stepX)];
        if (stamp.isNull()) {
            stamp = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
            stamp.fill(Qt::transparent);
            QPainter p(&stamp);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.translate(half + (stepX + 0.5) / kSteps, half + (stepY + 0.5) / kSteps);
            p.scale(toDevice.m11(), toDevice.m22());
            const QColor colour = portColour(port);
            p.setPen(QPen(colour, 0));
            p.setBrush(colour);
            p.drawEllipse(QPointF(0.0, 0.0), radius, radius);
        }
        return stamp;
    };
    const auto stepOf = [](double fraction) {
        return std::clamp(static_cast<int>(fraction * kSteps), 0, kSteps - 1);
    };
    // Places far outside any picture are left out before they are turned into whole pixels.
    constexpr double kFarOff = 1e6;
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        if (!m_drawn[i]) {
            continue;
        }
        const QPointF at = toDevice.map(portPoint(static_cast<int>(i)));
        if (!(std::fabs(at.x()) < kFarOff && std::fabs(at.y()) < kFarOff)) {
            continue;
        }
        const double x = std::floor(at.x());
        const double y = std::floor(at.y());
        const QPoint corner(static_cast<int>(x - base.dx()) - half,
                            static_cast<int>(y - base.dy()) - half);
        painter.drawImage(corner, stampOf(m_ports[i], stepOf(at.x() - x), stepOf(at.y() - y)));
    }
    painter.restore();
    return true;
}

void ChartView::paintLegend(QPainter& painter) const {
    // Drawn in pixels so that the type keeps its point size.
    painter.save();
    const QRectF box = legendRect();
    const QPointF origin(pixels(box.left()), pixels(box.top()));
    const QRectF boxPx(origin, QSizeF(pixels(box.width()), pixels(box.height())));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QToolTip::palette().color(QPalette::ToolTipBase));
    painter.drawRect(boxPx);

    const QColor textColour = QToolTip::palette().color(QPalette::ToolTipText);
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setPointSizeF(10);
    title.setUnderline(true);
    painter.setFont(title);
    painter.setPen(textColour);
    const auto at = [&](double xTwips, double yTwips) {
        return origin + QPointF(pixels(xTwips), pixels(yTwips));
    };
    painter.drawText(QRectF(at(1200, 50), QSizeF(pixels(3000), pixels(400))),
                     Qt::AlignLeft | Qt::AlignTop, kLegendTitle.in(m_language));

    QFont rows(QStringLiteral("MS Sans Serif"));
    rows.setPointSizeF(8);
    painter.setFont(rows);
    for (int row = 0; row < 8; ++row) {
        painter.setPen(textColour);
        painter.drawText(QRectF(at(100, 450 + 200 * row), QSizeF(pixels(3650), pixels(220))),
                         Qt::AlignLeft | Qt::AlignTop, kLegendRows[row].in(m_language));
    }
    for (int slot = 0; slot < 8; ++slot) {
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(m_colours.ports[static_cast<std::size_t>(slot)]);
        painter.drawRect(QRectF(at(3800, 200 * slot + 500), at(4000, 200 * slot + 610)));
    }
    painter.restore();
}

QImage ChartView::renderImage() const {
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    QPainter painter(&image);
    paint(painter);
    return image;
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

void ChartView::resizeEvent(QResizeEvent*) {
    redraw();
}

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
    const Status written =
        WriteChartView(indexPath(), m_chart->index, centreLatitude, centreLongitude, zoom);
    if (!written) {
        tell(QStringLiteral("Le centre et le zoom de la carte n'ont pu être enregistrés dans « %1 "
                            "».")
                 .arg(indexPath()),
             QStringLiteral("The centre and zoom of the chart could not be saved in \"%1\".")
                 .arg(indexPath()));
    }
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
