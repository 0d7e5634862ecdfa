/*
 * Turns the program's port list, colour table and preferences into the chart's own records, and
 * turns those records back into preferences. ChartView loads a chart and its coastline from the
 * chart index and stores the view chosen for a port. It draws the frame and coastline once into a
 * memory image, and `redraw` rebuilds the transform, that image and the listed and drawn flags
 * together. `selectChart` must read the whole index before it redraws, because the world chart's
 * listed flags test every undamaged chart shown whole.
 */
#include "app/chart_view.h"

#include "app/main_window_texts.h"
#include "data/colour_scheme.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "platform/message_service.h"
#include "ui/file_refusal.h"
#include "ui/run_after_event.h"
#include "ui/text_pair.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

// The chart and its ports: the program's records as the chart takes them, the chart chosen from
// the index and its background drawn, and which ports are listed and drawn.
namespace zephrune {

namespace {

// The chart picture's size in the main window, twips.
constexpr int kPictureWidth = 7566;
constexpr int kPictureHeight = 5865;

// Zero-pads a decimal number to the given width, as 5 at width 3 gives "005".
QString padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Degrees, minutes and tenths of minutes: d° mm,t'
QString angleText(double magnitude, int degreeDigits) {
    // A NaN fails both comparisons, so it also takes the dashed text.
    if (!(magnitude >= 0.0 && magnitude <= 360.0)) {
        return QStringLiteral("--° --,-' "); // not a number or off the earth
    }
    // For 48.3817: 48 degrees, and the fraction 0.3817 × 600 = 229.02 truncates to 229 tenths of
    // minutes, giving "48° 22,9' ".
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
    // The reset centre is worked out on a first projection, then fed back in as the centre of the
    // final adjusted transform.
    MapViewInput in;
    in.bounds = chart.bounds;
    in.ChartScale = ComputeMapScale(chart.bounds);
    in.PictureWidth = picture.width();
    in.PictureHeight = picture.height();
    in.ChartZoom = 1.0;
    in.IsWorldChart = chart.index == 1;
    // Single precision, as the reset command stores its centre.
    const LatLon centre = ResetCentre(SetUpMercatorProjection(in));
    // Narrowed to float before the adjustment, so the transform matches the one the reset
    // command's stored centre would give.
    in.CentreLatitude = static_cast<float>(centre.latitude);
    in.CentreLongitude = static_cast<float>(centre.longitude);
    return AdjustMapCentre(in);
}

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
        // Keeps the database number within the four databases, which have two colour slots each in
        // ChartColours.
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
        // The slot k holds database k / 2 + 1, with odd k being the subordinate kind; for example,
        // k = 5 is the subordinate port of database 3.
        c.ports[static_cast<std::size_t>(k)] =
            qcolour(table[portCategoryEntry(k / 2 + 1, k % 2 == 1)]);
    }
    c.controlBack = qcolour(table[ColourEntry::WindowBackground]);
    c.controlText = qcolour(table[ColourEntry::Text]);
    // By day the name colours keep the defaults of ChartColours.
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
    // The preferences hold the legend position as single-precision floats.
    preferences.legendPosition = {static_cast<float>(settings.legendPosition.x()),
                                  static_cast<float>(settings.legendPosition.y())};
}

QString portLabelText(const QString& name, double latitude, double longitudeWest) {
    // The sign goes into the letter, and the magnitude is formatted by angleText; for example,
    // -33.5 gives "33° 30,0' S".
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
    // buildUi creates the name label before retranslate sets the tooltip from the current language
    // and switch.
    buildUi();
    retranslate();
}

void ChartView::buildUi() {
    setObjectName(QStringLiteral("ChartView"));
    // The three deferred runners are children of the view, so Qt deletes them with it.
    m_rightClick = new RunAfterEvent(this);
    m_leftClick = new RunAfterEvent(this);
    m_legendSave = new RunAfterEvent(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    // Starts at the picture's size in pixels, converted from the twips constants above.
    resize(sizeHint());

    m_portNameLabel = new QLabel(this);
    m_portNameLabel->setObjectName(QStringLiteral("Label9"));
    m_portNameLabel->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_portNameLabel->setAlignment(Qt::AlignCenter);
    m_portNameLabel->setFrameShape(QFrame::Box);
    m_portNameLabel->setAutoFillBackground(true);
    // Until setColours is called, this applies the default day colours of ChartColours.
    paintNameLabel();
    // Lets mouse moves over the label reach the view, so hovering keeps tracking the port under
    // the pointer.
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
    // An empty string removes the tooltip when tooltips are off.
    setToolTip(m_toolTipsOn ? chartHintText().in(m_language) : QString());
}

void ChartView::setColours(const ChartColours& colours) {
    m_colours = colours;
    paintNameLabel();
    // The chart fill, coastline and outside colours are baked into the background image, so that
    // image must be rebuilt.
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
    // Turning hover names off also hides a label that is showing now.
    if (!m_settings.showPortNamesOnHover) {
        hideLabel();
    }
    update();
}

void ChartView::setPorts(std::vector<ChartPort> ports) {
    m_ports = std::move(ports);
    // An active index past the end of the new list becomes -1, so it never points outside m_ports.
    if (m_activePort >= static_cast<int>(m_ports.size())) {
        m_activePort = -1;
    }
    refreshListed();
    // Clearing the cached label text makes the next hover rebuild the label for the new ports.
    m_labelText.clear();
    hideLabel();
    update();
}

std::vector<bool> ChartView::showPorts(const std::vector<bool>& included) {
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        // Flags missing from `included` count as included; with 5 ports and 2 flags, ports 2 to 4
        // stay included.
        m_ports[i].included = i >= included.size() || included[i];
    }
    refreshListed();
    update();
    return m_listed;
}

void ChartView::setActivePort(int index) {
    // Any index outside the port list, negative or too large, clears the active port.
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
    // The French text is shown only for French; every other language gets the English text.
    request.text = m_language == Language::French ? fr : en;
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::Ok;
    m_services.messages.show(request);
}

bool ChartView::selectChart(int index) {
    const Outcome<MapChart> chart = LoadMapChart(indexPath(), index);
    // On failure the message depends on the error code, and m_chart, the coastline and the picture
    // are left untouched.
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
        // When the path comes back empty, the message names the chart's coastline file instead.
        const QString shown = coastPath.isEmpty() ? chart->coastlineFileName : coastPath;
        tell(QStringLiteral("Le trait de côte « %1 » est introuvable, endommagé ou illisible : la "
                            "carte est tracée sans lui.")
                 .arg(shown),
             QStringLiteral("The coastline file \"%1\" is missing, damaged or cannot be read: the "
                            "chart is drawn without it.")
                 .arg(shown));
    }
    m_chart = *chart;
    // Must come before redraw: refreshListed uses m_allCharts to decide what the world chart
    // lists.
    readAllCharts();
    redraw();
    return true;
}

int ChartView::pickChartForPort(int portIndex) {
    // An index outside the port list gives 0, the same answer as an unreadable index file, and
    // nothing is written.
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
        // Damaged charts are passed along with a flag rather than dropped, so the entries stay in
        // the same order as the index.
        entries.push_back({c.bounds, c.ZoomFactor, c.damage != ChartDamage::None});
    }
    const ChartPort& port = m_ports[static_cast<std::size_t>(portIndex)];
    const ChartChoice choice = ChooseChartForPort(entries, port.latitude, port.longitude);
    storeChartView(choice.CurrentChartIndex, choice.CentreLatitude, choice.CentreLongitude,
                   choice.ZoomFactor);
    return choice.CurrentChartIndex;
}

void ChartView::storeChartView(int chart, float centreLatitude, float centreLongitude,
                               float zoom) const {
    const Status written =
        WriteChartView(indexPath(), chart, centreLatitude, centreLongitude, zoom);
    // A write refused in the way refusedAtTheEnd reports gets the program-ending text instead of
    // the save-failure message.
    if (refusedAtTheEnd(written)) {
        tell(programEndingText(Language::French), programEndingText(Language::English));
    } else if (!written) {
        tell(QStringLiteral("Le centre et le zoom de la carte n'ont pu être enregistrés dans « %1 "
                            "».")
                 .arg(indexPath()),
             QStringLiteral("The centre and zoom of the chart could not be saved in \"%1\".")
                 .arg(indexPath()));
    }
}

QSizeF ChartView::pictureSize() const {
    // Each side is at least one pixel, so a collapsed widget still gives a nonzero picture; at 15
    // twips to a pixel, 504 pixels is 7560 twips.
    return QSizeF(std::max(width(), 1) * double(kTwipsPerPixel),
                  std::max(height(), 1) * double(kTwipsPerPixel));
}

void ChartView::redraw() {
    // With no chart loaded, the transform is left as it was; drawBackground then only fills the
    // outside colour, and refreshListed clears every flag.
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
    // Sent after the listed flags are rebuilt, so listeners read the new flags.
    emit chartRedrawn();
}

void ChartView::drawBackground() {
    // At the screen's own resolution, so that a scaled screen (QT_SCALE_FACTOR=2) gets fine
    // coastlines rather than doubled pixels.
    const qreal ratio = devicePixelRatioF();
    // The image is at least 1 × 1 pixel, multiplied by the device ratio.
    m_background =
        QImage(QSize(std::max(width(), 1), std::max(height(), 1)) * ratio, QImage::Format_RGB32);
    m_background.setDevicePixelRatio(ratio);
    m_background.fill(m_colours.background);
    if (!m_chart) {
        return;
    }
    QPainter p(&m_background);
    // From here on, drawing coordinates are in twips, the units of the transform's frame and the
    // projected coastline.
    p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    QPen frame(Qt::black);
    // Cosmetic pens stay one device pixel wide despite the 1/15 scale.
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
    // An unreadable index leaves the list empty; on the world chart, none_of over no charts is
    // then true, so every included port is listed.
    if (!charts) {
        return;
    }
    for (const MapChart& c : *charts) {
        // Only undamaged charts are kept, so a damaged record never decides whether a port is
        // listed.
        if (c.damage == ChartDamage::None) {
            m_allCharts.push_back(c);
        }
    }
}

void ChartView::refreshListed() {
    // Both flag vectors always match the port count, and all flags are false when no chart is
    // loaded.
    m_listed.assign(m_ports.size(), false);
    m_drawn.assign(m_ports.size(), false);
    if (!m_chart) {
        return;
    }
    const bool world = m_chart->index == 1;
    // What each chart draws shown whole: its picture may show less than its bounds (the world
    // chart's bounds reach 80 degrees, its picture about 76).
    std::vector<MercatorTransform> wholeCharts;
    // The whole-chart transforms are needed only for the world chart, and they depend on the
    // current picture size.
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
        // Only included ports get tested; an excluded port stays neither drawn nor listed.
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
    // Expects a valid index into m_ports; the transform must belong to the loaded chart for the
    // point to be meaningful.
    const ChartPort& port = m_ports[static_cast<std::size_t>(index)];
    const PicturePoint p = m_transform.Place(port.latitude, port.longitude);
    return QPointF(p.x, p.y);
}

void ChartView::resizeEvent(QResizeEvent*) {
    // The transform, the background image and the listed flags all depend on the picture size, so
    // a resize rebuilds all three.
    redraw();
}

} // namespace zephrune
