#include "streams/atlas_viewer_window.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "streams/atlas_conversion_window.h"
#include "streams/atlas_viewer_texts.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/picture_file.h"
#include "ui/settings_save.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"
#include "ui/window_place.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"
#include "ui/zone_list.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace vt = viewer_texts;

// A picture box of the viewer: a slot box `Picture1(p)` or the enlarged view `Picture3`. It paints
// through the viewer and hands clicks, keys and focus back to it.
class ChartBox : public QWidget {
public:
    ChartBox(AtlasViewerWindow& viewer, int position, double pixelsPerTwip, QWidget* parent)
        : QWidget(parent), m_viewer(viewer), m_position(position), m_scale(pixelsPerTwip) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAutoFillBackground(true);
    }
    std::function<void(int position, QMouseEvent*)> pressed;
    std::function<void(int position, QKeyEvent*)> keyPressed;
    std::function<void(int position, bool in)> focusChanged;
    std::function<bool(int position, QPointF twips)> onChart;
    void setPosition(int position) { m_position = position; }
    // Pixels a twip of the point handed to `onChart` (the enlarged view reports slot-box twips).
    void setPointScale(double pixelsPerTwip) { m_pointScale = pixelsPerTwip; }
    int position() const { return m_position; }
    double pixelsPerTwip() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setClipRect(rect());
        m_viewer.paintPosition(painter, m_position, m_scale);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (pressed) {
            pressed(m_position, event);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPointF twips = event->position() / (m_pointScale > 0.0 ? m_pointScale : m_scale);
        setCursor(onChart && onChart(m_position, twips) ? Qt::CrossCursor : Qt::ArrowCursor);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (keyPressed) {
            keyPressed(m_position, event);
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        if (focusChanged) {
            focusChanged(m_position, true);
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        if (focusChanged) {
            focusChanged(m_position, false);
        }
    }

private:
    AtlasViewerWindow& m_viewer;
    int m_position;
    double m_scale;
    double m_pointScale = 0.0;
};

namespace {

constexpr int kColumnLefts[3] = {30, 3960, 7890};
constexpr int kRowTops[2] = {275, 3942};
constexpr int kEnlargedLefts[3] = {0, 1942, 3915};
constexpr double kSlotScale = 1.0 / 15.0;     // pixels a twip in a slot box
constexpr double kEnlargedScale = 2.0 / 15.0; // the enlarged view: twice the slot scale
// The captions' fonts, points; a caption too long for its label (the French dates) takes a
// smaller one, so that it shows whole.
constexpr qreal kCaptionPoints = 8.25;
constexpr qreal kEnlargedCaptionPoints = 9.75;

// Whether every chart picture of an old atlas can be read (a bitmap that cannot is no old atlas
// to convert but a corrupted one).
bool bitmapChartsReadable(const QString& folder, const std::vector<ChartCatalogueEntry>& charts) {
    return std::all_of(charts.begin(), charts.end(), [&folder](const ChartCatalogueEntry& chart) {
        const QString path = QDir(folder).filePath(chart.fileName);
        return QFileInfo(path).isFile() && QImageReader(path).canRead();
    });
}

StreamChartView fromRecord(const ChartPanZoom& v) {
    return {v.panX, v.panY, v.paintWidth, v.paintHeight, v.zoomFactor};
}

ChartPanZoom toRecord(const StreamChartView& v) {
    return {v.panX, v.paintWidth, v.panY, v.paintHeight, v.zoomFactor};
}

void setCaptionColours(QLabel* label, bool active) {
    styleControl(label, active ? QColor(255, 192, 192) : QColor(255, 224, 192),
                 active ? QColor(0, 0, 0) : QColor(192, 64, 0));
}

} // namespace

AtlasViewerWindow::AtlasViewerWindow(AppState& state, WindowServices services,
                                     AtlasClockRunner clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_services(std::move(services)),
      m_clock(std::move(clock)) {
    setObjectName(QStringLiteral("CourantsDeMaree"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildUi();
    connectSignals();
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopicTidalStreams);
    applyColours();
    retranslate();
}

AtlasViewerWindow::~AtlasViewerWindow() = default;

int AtlasViewerWindow::helpTopic() const {
    return kHelpTopicTidalStreams;
}

void AtlasViewerWindow::buildUi() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsRect(0, 0, 12120, 8280).size());
    m_frame1 = addFrame(this, QStringLiteral("Frame1"), twipsRect(0, 0, 12090, 7380));
    for (int p = 0; p < kSlotsPerPage; ++p) {
        const int left = kColumnLefts[p % 3];
        const int top = kRowTops[p / 3];
        m_captions[static_cast<std::size_t>(p)] = addLabel(
            m_frame1, QStringLiteral("Label1(%1)").arg(p), twipsRect(left, top - 255, 3945, 255),
            windowFont(kCaptionPoints, true), Qt::AlignCenter);
        auto* box = new ChartBox(*this, p, kSlotScale, m_frame1);
        box->setObjectName(QStringLiteral("Picture1(%1)").arg(p));
        box->setGeometry(twipsRect(left, top, 3945, 3412));
        m_boxes[static_cast<std::size_t>(p)] = box;
    }
    m_label4 = addLabel(m_frame1, QStringLiteral("Label4"), twipsRect(0, 0, 7890, 250),
                        windowFont(kEnlargedCaptionPoints, true), Qt::AlignCenter);
    m_picture3 = new ChartBox(*this, 0, kEnlargedScale, m_frame1);
    m_picture3->setObjectName(QStringLiteral("Picture3"));
    m_picture3->setGeometry(twipsRect(0, 250, 7890, 6824));
    m_picture4 =
        addControl<QWidget>(m_frame1, QStringLiteral("Picture4"), twipsRect(7890, 350, 60, 6824));
    m_picture5 =
        addControl<QWidget>(m_frame1, QStringLiteral("Picture5"), twipsRect(90, 7074, 7845, 70));
    for (QWidget* shadow : {m_picture4, m_picture5}) {
        shadow->setAutoFillBackground(true);
        QPalette palette = shadow->palette();
        palette.setColor(QPalette::Window, QColor(60, 60, 60));
        shadow->setPalette(palette);
    }
    m_frame2 = addFrame(this, QStringLiteral("Frame2"), twipsRect(0, 7380, 12090, 400));
    const int commandLefts[6] = {30, 2040, 4050, 6060, 8070, 10070};
    const int order[6] = {0, 1, 4, 5, 2, 3}; // Command1, 2, 5, 6, 3, 4 from left to right
    for (int i = 0; i < 6; ++i) {
        m_commands[static_cast<std::size_t>(order[i])] =
            addCommand(m_frame2, QStringLiteral("Command%1").arg(order[i] + 1),
                       twipsRect(commandLefts[i], 50, 1995, 300));
    }
    m_frame5 = addFrame(this, QStringLiteral("Frame5"), twipsRect(0, 7780, 2720, 450));
    m_commands[6] = addCommand(m_frame5, QStringLiteral("Command7"), twipsRect(40, 60, 2040, 330));
    m_help = addCommand(m_frame5, QStringLiteral("CommandAide"), twipsRect(2120, 60, 560, 330));
    m_frame4 = addFrame(this, QStringLiteral("Frame4"), twipsRect(2740, 7780, 5310, 450));
    m_label3 = addLabel(m_frame4, QStringLiteral("Label3"), twipsRect(40, 60, 2740, 330));
    m_option1 = addControl<QRadioButton>(m_frame4, QStringLiteral("Option1"),
                                         twipsRect(2790, 60, 905, 330));
    m_option2 = addControl<QRadioButton>(m_frame4, QStringLiteral("Option2"),
                                         twipsRect(3700, 60, 1545, 330));
    m_frame3 = addFrame(this, QStringLiteral("Frame3"), twipsRect(8070, 7780, 4020, 450));
    m_label2 = addLabel(m_frame3, QStringLiteral("Label2"), twipsRect(40, 60, 1500, 330));
    m_combo2 =
        addControl<QComboBox>(m_frame3, QStringLiteral("Combo2"), twipsRect(1570, 50, 2400, 350));
    m_combo2->setMaxVisibleItems(20);
    takeTypedZones(m_combo2);
    hideEnlarged();
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void AtlasViewerWindow::connectSignals() {
    const int steps[4] = {-6, -1, 1, 6};
    for (int i = 0; i < 4; ++i) {
        connect(m_commands[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, step = steps[i]] { pageBy(step); });
    }
    connect(m_commands[4], &QPushButton::clicked, this, &AtlasViewerWindow::showCurrentDate);
    connect(m_commands[5], &QPushButton::clicked, this, &AtlasViewerWindow::chooseDate);
    connect(m_commands[6], &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_help, &QPushButton::clicked, this,
            [this] { m_services.help.openTopic(kHelpTopicTidalStreams); });
    connect(m_combo2, &QComboBox::currentIndexChanged, this, [this](int entry) {
        if (!m_filling) {
            chooseZoneEntry(entry);
        }
    });
    connect(m_option1, &QRadioButton::clicked, this, [this] { setLinkedZoom(true); });
    connect(m_option2, &QRadioButton::clicked, this, [this] { setLinkedZoom(false); });

    const auto onChart = [this](int position, QPointF twips) {
        const bool enlarged = position < 0;
        const int p = enlarged ? m_enlarged : position;
        if (!m_showing || p < 0 || p >= kSlotsPerPage) {
            return false;
        }
        // Both boxes give the point in twips of a slot box (the enlarged view is painted at twice
        // the slot scale).
        const StreamChartView view = viewOfSlot(slotAt(p));
        return isOnChart(view, static_cast<float>(twips.x()), static_cast<float>(twips.y()));
    };
    for (ChartBox* box : m_boxes) {
        box->pressed = [this](int p, QMouseEvent* event) {
            if (event->button() == Qt::LeftButton) {
                showEnlarged(p);
            } else if (event->button() == Qt::RightButton) {
                const QPointF twips = event->position() * 15.0;
                zoomAt(p, static_cast<float>(twips.x()), static_cast<float>(twips.y()));
            }
        };
        box->keyPressed = [this](int p, QKeyEvent* event) {
            if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
                showEnlarged(p);
            } else if (event->key() == Qt::Key_Escape) {
                showMinimized();
            }
        };
        box->focusChanged = [this](int p, bool in) {
            setCaptionColours(m_captions[static_cast<std::size_t>(p)], in);
            if (in) {
                m_selected = p;
            }
        };
        box->onChart = onChart;
    }
    m_picture3->setPosition(-1);
    m_picture3->setPointScale(kSlotScale);
    m_picture3->pressed = [this](int, QMouseEvent* event) {
        if (event->button() == Qt::LeftButton) {
            showFullScreen(m_enlarged, true);
        } else if (event->button() == Qt::RightButton) {
            const QPointF twips = event->position() * 7.5; // slot-box twips: half of 15 a pixel
            zoomAt(-1, static_cast<float>(twips.x()), static_cast<float>(twips.y()));
        }
    };
    m_picture3->keyPressed = [this](int, QKeyEvent* event) {
        switch (event->key()) {
        case Qt::Key_PageUp:
            if (m_enlarged > 0) {
                --m_enlarged;
                placeEnlarged();
            }
            break;
        case Qt::Key_PageDown:
            if (m_enlarged < kSlotsPerPage - 1) {
                ++m_enlarged;
                placeEnlarged();
            }
            break;
        case Qt::Key_Escape: {
            const int back = m_enlarged;
            hideEnlarged();
            if (back >= 0) {
                m_boxes[static_cast<std::size_t>(back)]->setFocus();
            }
            break;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            showFullScreen(m_enlarged, true);
            break;
        default:
            break;
        }
    };
    m_picture3->focusChanged = [this](int, bool in) {
        setCaptionColours(m_label4, in);
        if (in) {
            m_selected = m_enlarged;
        }
    };
    m_picture3->onChart = onChart;
}

void AtlasViewerWindow::applyColours() {
    const ColourTable& colours = m_state.colours;
    const QColor back = colourOfEntry(colours, 50);
    const QColor text = colourOfEntry(colours, 52);
    paintControl(this, back, text);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_frame1, m_frame2, m_frame3, m_frame4, m_frame5, m_label2,
                                         m_label3, m_option1, m_option2}) {
        paintControl(w, back, text);
    }
    for (QPushButton* button : m_commands) {
        paintCommand(button, back, text);
    }
    paintCommand(m_help, back, text);
    styleControl(m_combo2, colourOfEntry(colours, 53), text);
    for (QLabel* caption : m_captions) {
        setCaptionColours(caption, false);
    }
    setCaptionColours(m_label4, false);
    for (ChartBox* box : m_boxes) {
        paintControl(box, QColor(255, 255, 255), text);
    }
    paintControl(m_picture3, QColor(255, 255, 255), text);
}

void AtlasViewerWindow::retranslate() {
    const Language l = m_state.language;
    m_commands[0]->setText(vt::kPreviousPage.in(l));
    m_commands[1]->setText(vt::kPreviousImage.in(l));
    m_commands[2]->setText(vt::kNextImage.in(l));
    m_commands[3]->setText(vt::kNextPage.in(l));
    m_commands[4]->setText(vt::kCurrentDate.in(l));
    m_commands[5]->setText(vt::kNewDate.in(l));
    m_commands[6]->setText(vt::kMinimise.in(l));
    m_help->setText(vt::kHelp.in(l));
    m_label2->setText(vt::kZoneLabel.in(l));
    m_label3->setText(vt::kZoomLabel.in(l));
    m_option1->setText(vt::kLinked.in(l));
    m_option2->setText(vt::kIndependent.in(l));
    m_filling = true;
    m_combo2->clear();
    m_combo2->addItems(timeZoneListTexts(l));
    m_filling = false;
    selectZoneInList();
    updateToolTips();
    updateTitle();
    if (m_showing) {
        for (int p = 0; p < kSlotsPerPage; ++p) {
            setFittedText(m_captions[static_cast<std::size_t>(p)], captionOf(p), kCaptionPoints);
        }
        if (m_enlarged >= 0) {
            setFittedText(m_label4, captionOf(m_enlarged), kEnlargedCaptionPoints);
        }
    }
}

void AtlasViewerWindow::updateToolTips() {
    const Language l = m_state.language;
    const ToolTipSetter tip(l, m_state.preferences.toolTipsOn);
    tip(m_combo2, vt::kZoneTip);
    tip(m_commands[0], vt::kPreviousPageTip);
    tip(m_commands[1], vt::kPreviousImageTip);
    tip(m_commands[2], vt::kNextImageTip);
    tip(m_commands[3], vt::kNextPageTip);
    tip(m_commands[4], vt::kCurrentDateTip);
    tip(m_commands[5], vt::kNewDateTip);
    tip(m_commands[6], vt::kMinimiseTip);
    tip(m_help, vt::kHelpTip);
    tip(m_option1, vt::kLinkedTip);
    tip(m_option2, vt::kIndependentTip);
    for (ChartBox* box : m_boxes) {
        tip(box, vt::kSlotTip);
    }
    QString enlarged;
    if (m_state.preferences.toolTipsOn) {
        enlarged = vt::kEnlargedFullScreenTip.in(l);
        if (m_enlarged > 0) {
            enlarged += vt::kEnlargedPreviousTip.in(l);
        }
        if (m_enlarged < kSlotsPerPage - 1) {
            enlarged += vt::kEnlargedNextTip.in(l);
        }
    }
    m_picture3->setToolTip(enlarged);
}

void AtlasViewerWindow::updateTitle() {
    setWindowTitle(vt::kWindowTitle.in(m_state.language) + m_atlasName + QStringLiteral(". ") +
                   zoneCaption(m_zone, m_state.language));
}

void AtlasViewerWindow::selectZoneInList() {
    const bool keep = m_state.preferences.keepDisplayZone;
    m_combo2->setEnabled(!keep);
    m_filling = true;
    m_combo2->setCurrentIndex(zoneListEntryOfZone(m_zone));
    m_filling = false;
}

bool AtlasViewerWindow::refuse(const QString& text) {
    MessageRequest request;
    request.title = kProgramTitle;
    request.text = text;
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = kHelpTopicTidalStreams;
    m_services.messages.show(request);
    return closeWithoutMessage();
}

bool AtlasViewerWindow::closeWithoutMessage() {
    m_showing = false;
    close();
    return false;
}

float AtlasViewerWindow::zoneToShow() const {
    const PreferencesState& prefs = m_state.preferences;
    if (prefs.keepDisplayZone && isZoneInRange(prefs.savedDisplayZone)) {
        return prefs.savedDisplayZone; // the zone the main window imposes on every port
    }
    if (isZoneInRange(prefs.streamSavedDisplayZone)) {
        return prefs.streamSavedDisplayZone; // the zone last chosen in this window
    }
    // None chosen yet: the zone of the atlas's reference port.
    if (m_reference && isZoneInRange(m_reference->reference.port.displayZone)) {
        return m_reference->reference.port.displayZone;
    }
    return 0.0f;
}

bool AtlasViewerWindow::openAtlas(const QString& name) {
    WaitCursor wait;
    m_filling = true;
    m_option1->setChecked(m_state.preferences.linkedZoomMode);
    m_option2->setChecked(!m_state.preferences.linkedZoomMode);
    m_filling = false;
    m_showing = false;
    hideEnlarged();
    if (!loadAtlas(name)) {
        return false;
    }
    const float zone = zoneToShow();
    if (!m_startSet) {
        m_start = julianDayNow(m_services.clock) + static_cast<double>(zone) / 24.0;
        m_startSet = true;
    } else {
        // The date on show keeps its instant in the zone of this atlas.
        m_start += static_cast<double>(zone - m_zone) / 24.0;
    }
    m_zone = zone;
    m_showing = true;
    selectZoneInList();
    updateTitle();
    if (!computePeriod() || !turnToStartDatePage()) {
        return false;
    }
    showPage();
    m_boxes[0]->setFocus();
    return true;
}

bool AtlasViewerWindow::loadAtlas(const QString& name) {
    const Language l = m_state.language;
    m_atlasName = name.trimmed();
    m_reference.reset();
    m_charts.clear();
    m_slots.clear();
    m_slotViews.clear();
    m_pictureFailureTold = false;
    const QString root = QString::fromStdString(m_state.preferences.streamAtlasFolder).trimmed();
    // The atlases the menus list (of an over-full catalogue, the first ones).
    const auto listing = listAtlasCatalogue(root);
    if (!listing) {
        return refuse(withFileRefusal(
            l, listing,
            vt::unreadableAtlasMessage(m_atlasName, QString::fromStdString(listing.detail()), l)));
    }
    const std::vector<AtlasCatalogueEntry>& atlases = listing->atlases;
    const auto entry =
        std::find_if(atlases.begin(), atlases.end(),
                     [&](const AtlasCatalogueEntry& a) { return a.name == m_atlasName; });
    if (entry == atlases.end()) {
        return refuse(vt::unreadableAtlasMessage(m_atlasName, atlasCataloguePath(root), l));
    }
    const auto folder = atlasFolderPath(root, m_atlasName);
    if (!folder) {
        return refuse(vt::unreadableAtlasMessage(m_atlasName, m_atlasName, l));
    }
    m_atlasFolder = *folder;

    // The reference port, in a data set of its own; nothing half loaded on a failure.
    const auto loaded = LoadAtlasReferencePort(m_state.paths.portsFolder, m_state.portList,
                                               entry->referencePortName.toStdString());
    if (!loaded) {
        if (loaded.error() == ErrorCode::RecordNotFound) {
            return refuse(vt::missingReferencePortMessage(entry->referencePortName, l));
        }
        return refuse(vt::unreadableReferencePortMessage(
            entry->referencePortName, QString::fromStdString(loaded.detail()), l));
    }
    const StreamReferencePort& reference = loaded->reference;
    const ReferencePortVerdict verdict =
        JudgeReferencePort(reference.port.tenTable, reference.port.constituents, reference.method);
    const QString portName = QString::fromStdString(reference.port.name).trimmed();
    if (verdict == ReferencePortVerdict::MixedSemidiurnal) {
        MessageRequest request;
        request.title = kProgramTitle;
        request.text = vt::referencePortVerdictMessage(verdict, portName, l);
        request.buttons = MessageButtons::YesNo;
        request.defaultAnswer = MessageAnswer::Yes;
        request.helpTopic = kHelpTopicTidalStreams;
        if (m_services.messages.show(request) != MessageAnswer::Yes) {
            return closeWithoutMessage();
        }
    } else if (verdict != ReferencePortVerdict::Accepted) {
        return refuse(vt::referencePortVerdictMessage(verdict, portName, l));
    }

    // The charts: the first record of each half hour from -13 to +13 h, JPEG pictures only.
    auto catalogue = readChartCatalogue(m_atlasFolder);
    if (!catalogue) {
        return refuse(withFileRefusal(l, catalogue, vt::corruptedAtlasMessage(l)));
    }
    if (!allChartsAreJpeg(*catalogue)) {
        // An atlas of an old edition, all of whose charts are bitmaps that can be read, is
        // offered the conversion to JPEG; any other atlas with a chart that is not a JPEG
        // picture is corrupted.
        if (!isOldAtlas(*catalogue) || !bitmapChartsReadable(m_atlasFolder, *catalogue)) {
            return refuse(vt::corruptedAtlasMessage(l));
        }
        if (offerAtlasConversion(m_state, m_services, m_atlasFolder, m_atlasName, this) !=
            AtlasConversionOffer::Converted) {
            return closeWithoutMessage();
        }
        catalogue = readChartCatalogue(m_atlasFolder);
        if (!catalogue || !allChartsAreJpeg(*catalogue)) {
            return refuse(vt::corruptedAtlasMessage(l));
        }
    }
    std::vector<float> offsets;
    for (const ChartCatalogueEntry& chart : *catalogue) {
        offsets.push_back(chart.hoursFromHighWater);
    }
    for (const int record : SelectAtlasCharts(offsets)) {
        const ChartCatalogueEntry& chart = (*catalogue)[static_cast<std::size_t>(record)];
        AtlasChart taken;
        taken.hoursFromHighWater = chart.hoursFromHighWater;
        taken.crop = QRectF(chart.crop.left, chart.crop.top, chart.crop.width, chart.crop.height);
        taken.fileName = chart.fileName;
        taken.fit = FitChartView(kBoxWidth, kBoxHeight, chart.crop.width, chart.crop.height);
        m_charts.push_back(taken);
    }
    if (m_charts.empty()) {
        return refuse(vt::corruptedAtlasMessage(l));
    }
    // The linked view: the stored one, else the fit of the lowest chart, stored at once.
    const auto linked = readLinkedZoom(m_atlasFolder);
    if (linked.ok() && linked->has_value()) {
        m_linkedView = fromRecord(**linked);
    } else {
        m_linkedView = m_charts.front().fit;
        saveLinkedView();
    }
    m_reference = *loaded;
    return true;
}

bool AtlasViewerWindow::computePeriod() {
    WaitCursor wait;
    const auto events = ComputeReferenceEvents(m_reference->reference, m_start, m_zone,
                                               m_state.preferences.heightUnitFactor);
    std::vector<float> offsets;
    for (const AtlasChart& chart : m_charts) {
        offsets.push_back(chart.hoursFromHighWater);
    }
    if (!events) {
        return refuse(vt::corruptedAtlasMessage(m_state.language));
    }
    auto built = BuildChartSlots(*events, offsets, m_reference->reference.port.tenTable);
    if (!built) {
        return refuse(vt::corruptedAtlasMessage(m_state.language));
    }
    m_slots = std::move(built).value();
    restoreSlotViews();
    return true;
}

bool AtlasViewerWindow::turnToStartDatePage() {
    // At most one recomputation around the date: its window then holds the date.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (const auto page = FindStartPage(m_slots, m_start)) {
            m_pageFirst = *page;
            return true;
        }
        if (attempt == 0 && !computePeriod()) {
            return false;
        }
    }
    // A date the slots still do not frame (an atlas of a few charts): the nearest full page.
    const int last = static_cast<int>(m_slots.size()) - kSlotsPerPage;
    int nearest = 0;
    while (nearest < last && m_slots[static_cast<std::size_t>(nearest + 1)].time <= m_start) {
        ++nearest;
    }
    m_pageFirst = std::clamp(nearest, 0, last);
    return true;
}

void AtlasViewerWindow::restoreSlotViews() {
    m_slotViews.assign(m_slots.size(), StreamChartView{});
    const int chartCount = static_cast<int>(m_charts.size());
    const auto stored = readSlotViews(m_atlasFolder, chartCount);
    std::size_t cursor = 0;
    for (std::size_t s = 0; s < m_slots.size(); ++s) {
        const ChartSlot& slot = m_slots[s];
        m_slotViews[s] = m_charts[static_cast<std::size_t>(slot.chart)].fit;
        if (!stored.ok()) {
            continue;
        }
        const double ut = slot.time - static_cast<double>(m_zone) / 24.0;
        for (std::size_t r = cursor; r < stored->size(); ++r) {
            const SlotView& record = (*stored)[r];
            // The view of the same chart at the same instant; a record of another chart (an atlas
            // edited since) is not applied to this one.
            if (record.slotTimeUt == ut && record.chartIndex == slot.chart + 1) {
                m_slotViews[s] = fromRecord(record.view);
                cursor = r + 1;
                break;
            }
        }
    }
    saveSlotViews();
}

void AtlasViewerWindow::saveSlotViews() {
    std::vector<SlotView> records;
    records.reserve(m_slots.size());
    for (std::size_t s = 0; s < m_slots.size(); ++s) {
        SlotView record;
        record.slotTimeUt = m_slots[s].time - static_cast<double>(m_zone) / 24.0;
        record.chartIndex = m_slots[s].chart + 1;
        record.view = toRecord(m_slotViews[s]);
        records.push_back(record);
    }
    writeSlotViews(m_atlasFolder, records, static_cast<int>(m_charts.size()));
}

void AtlasViewerWindow::saveLinkedView() {
    writeLinkedZoom(m_atlasFolder, toRecord(m_linkedView));
}

StreamChartView AtlasViewerWindow::viewOfSlot(int slot) const {
    if (m_state.preferences.linkedZoomMode) {
        return m_linkedView;
    }
    if (slot < 0 || slot >= static_cast<int>(m_slotViews.size())) {
        return {};
    }
    return m_slotViews[static_cast<std::size_t>(slot)];
}

void AtlasViewerWindow::setViewOfSlot(int slot, const StreamChartView& view) {
    if (m_state.preferences.linkedZoomMode) {
        m_linkedView = view;
        saveLinkedView();
    } else if (slot >= 0 && slot < static_cast<int>(m_slotViews.size())) {
        m_slotViews[static_cast<std::size_t>(slot)] = view;
        saveSlotViews();
    }
}

QString AtlasViewerWindow::captionOf(int position) const {
    const int slot = slotAt(position);
    if (!m_showing || position < 0 || slot < 0 || slot >= static_cast<int>(m_slots.size())) {
        return {};
    }
    return QString::fromStdString(
        SlotCaption(m_slots[static_cast<std::size_t>(slot)], m_zone, m_state.language));
}

const QImage* AtlasViewerWindow::pictureOf(int chart) {
    if (chart < 0 || chart >= static_cast<int>(m_charts.size())) {
        return nullptr;
    }
    AtlasChart& c = m_charts[static_cast<std::size_t>(chart)];
    if (!c.pictureTried) {
        c.pictureTried = true;
        const auto read = readPictureFile(m_atlasFolder + QLatin1Char('/') + c.fileName);
        c.picture = read ? *read : QImage();
        if (c.picture.isNull() && !m_pictureFailureTold) {
            m_pictureFailureTold = true;
            MessageRequest request;
            request.title = kProgramTitle;
            request.text = withFileRefusal(
                m_state.language, read, vt::unreadableChartMessage(c.fileName, m_state.language));
            request.helpTopic = kHelpTopicTidalStreams;
            m_services.messages.show(request);
        }
    }
    return c.picture.isNull() ? nullptr : &c.picture;
}

void AtlasViewerWindow::paintPosition(QPainter& painter, int position, double pixelsPerTwip) {
    const int p = position < 0 ? m_enlarged : position;
    const int slot = slotAt(p);
    if (!m_showing || p < 0 || p >= kSlotsPerPage || slot >= static_cast<int>(m_slots.size())) {
        return;
    }
    const int chart = m_slots[static_cast<std::size_t>(slot)].chart;
    const QImage* picture = pictureOf(chart);
    if (picture == nullptr) {
        return;
    }
    const AtlasChart& c = m_charts[static_cast<std::size_t>(chart)];
    if (!paintChartPicture(painter, *picture, c.crop, viewOfSlot(slot), pixelsPerTwip, {})) {
        // A view that cannot be painted gives way to the fitted view, saved at once.
        setViewOfSlot(slot, c.fit);
        paintChartPicture(painter, *picture, c.crop, c.fit, pixelsPerTwip, {});
    }
}

void AtlasViewerWindow::showPage() {
    for (int p = 0; p < kSlotsPerPage; ++p) {
        setFittedText(m_captions[static_cast<std::size_t>(p)], captionOf(p), kCaptionPoints);
        m_boxes[static_cast<std::size_t>(p)]->update();
    }
    if (m_enlarged < 0 || m_enlarged >= kSlotsPerPage) {
        hideEnlarged();
    } else if (m_picture3->isVisible()) {
        placeEnlarged();
    }
}

void AtlasViewerWindow::pageBy(int step) {
    if (!m_showing || m_slots.empty()) {
        return;
    }
    WaitCursor wait;
    const int last = static_cast<int>(m_slots.size()) - kSlotsPerPage;
    m_pageFirst = std::clamp(m_pageFirst + step, 0, std::max(0, last));
    if (m_enlarged >= 0) {
        m_enlarged -= step;
    }
    m_start = m_slots[static_cast<std::size_t>(m_pageFirst)].time;
    if (!turnToStartDatePage()) {
        return;
    }
    showPage();
}

void AtlasViewerWindow::showCurrentDate() {
    if (!m_showing) {
        return;
    }
    m_start = julianDayNow(m_services.clock) + static_cast<double>(m_zone) / 24.0;
    if (turnToStartDatePage()) {
        showPage();
    }
}

void AtlasViewerWindow::chooseDate() {
    if (!m_showing || !m_clock) {
        return;
    }
    const std::optional<double> chosen = m_clock(m_start, m_zone, this);
    if (!chosen) {
        return;
    }
    m_start = *chosen;
    if (computePeriod() && turnToStartDatePage()) {
        showPage();
    }
}

void AtlasViewerWindow::chooseZoneEntry(int entry) {
    if (entry < 0 || entry >= kZoneListSize) {
        return;
    }
    // The entry the list shows for the zone in use keeps its exact value (a zone beyond +-13 h
    // shows the nearest end of the list).
    const float zone = zoneListEntryStandsFor(entry, m_zone) ? m_zone : zoneOfZoneListEntry(entry);
    if (zone == m_zone) {
        return;
    }
    WaitCursor wait;
    m_start += static_cast<double>(zone - m_zone) / 24.0;
    m_zone = zone;
    if (!m_state.preferences.keepDisplayZone) {
        m_state.preferences.streamSavedDisplayZone = zone;
        saveSettingsOrTell(m_state, m_services.messages);
    }
    updateTitle();
    if (m_showing && computePeriod() && turnToStartDatePage()) {
        showPage();
    }
}

void AtlasViewerWindow::setLinkedZoom(bool linked) {
    if (m_filling) {
        return;
    }
    m_filling = true;
    m_option1->setChecked(linked);
    m_option2->setChecked(!linked);
    m_filling = false;
    if (m_state.preferences.linkedZoomMode == linked) {
        return;
    }
    // The view on show of the selected chart becomes the linked view.
    const StreamChartView current = viewOfSlot(slotAt(m_selected));
    m_state.preferences.linkedZoomMode = linked;
    saveSettingsOrTell(m_state, m_services.messages);
    if (linked && m_showing) {
        m_linkedView = current;
        saveLinkedView();
    }
    showPage();
}

void AtlasViewerWindow::showEnlarged(int position) {
    if (!m_showing || position < 0 || position >= kSlotsPerPage) {
        return;
    }
    m_enlarged = position;
    placeEnlarged();
    m_label4->show();
    m_picture3->show();
    m_picture4->show();
    m_picture5->show();
    m_label4->raise();
    m_picture3->raise();
    m_picture4->raise();
    m_picture5->raise();
    m_picture3->setFocus();
}

void AtlasViewerWindow::placeEnlarged() {
    const int left = kEnlargedLefts[m_enlarged % 3];
    m_label4->setGeometry(twipsRect(left, 0, 7890, 250));
    m_picture3->setGeometry(twipsRect(left, 250, 7890, 6824));
    m_picture4->setGeometry(twipsRect(left + 7890, 350, 60, 6824));
    m_picture5->setGeometry(twipsRect(left + 90, 7074, 7845, 70));
    setFittedText(m_label4, captionOf(m_enlarged), kEnlargedCaptionPoints);
    updateToolTips();
    m_picture3->update();
}

void AtlasViewerWindow::hideEnlarged() {
    m_enlarged = -1;
    m_label4->hide();
    m_picture3->hide();
    m_picture4->hide();
    m_picture5->hide();
}

void AtlasViewerWindow::zoomAt(int position, float x, float y) {
    const bool enlarged = position < 0;
    const int p = enlarged ? m_enlarged : position;
    if (!m_showing || p < 0 || p >= kSlotsPerPage) {
        return;
    }
    const int slot = slotAt(p);
    const StreamChartView view = viewOfSlot(slot);
    if (!isOnChart(view, x, y)) {
        return; // a click beside the chart does nothing
    }
    ChartZoomDialog dialog(m_state, m_services.help, ChartZoomDialog::Kind::Viewer, view, p, this);
    QWidget* box =
        enlarged ? static_cast<QWidget*>(m_picture3) : m_boxes[static_cast<std::size_t>(p)];
    const double scale = enlarged ? kEnlargedScale : kSlotScale;
    dialog.placeAt(box->mapToGlobal(QPoint(static_cast<int>(std::lround(x * scale)),
                                           static_cast<int>(std::lround(y * scale)))),
                   box->rect().translated(box->mapToGlobal(QPoint(0, 0))));
    m_services.run(dialog);
    const AtlasChart& chart =
        m_charts[static_cast<std::size_t>(m_slots[static_cast<std::size_t>(slot)].chart)];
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
        changed = CentreChartView(view, kBoxWidth, kBoxHeight, x, y);
        break;
    case ChartZoomChoice::ZoomIn:
    case ChartZoomChoice::ZoomOut:
        changed =
            ZoomChartView(view, kBoxWidth, kBoxHeight, dialog.choice() == ChartZoomChoice::ZoomIn);
        break;
    case ChartZoomChoice::Reset:
        changed = chart.fit;
        break;
    }
    setViewOfSlot(slot, changed);
    showPage();
    if (enlarged) {
        placeEnlarged();
    }
}

ChartFullScreenWindow::Page AtlasViewerWindow::fullScreenPage() {
    ChartFullScreenWindow::Page page;
    page.caption = [this](int p) { return captionOf(p); };
    page.picture = [this](int p) -> const QImage* {
        const int slot = slotAt(p);
        if (slot < 0 || slot >= static_cast<int>(m_slots.size())) {
            return nullptr;
        }
        return pictureOf(m_slots[static_cast<std::size_t>(slot)].chart);
    };
    page.crop = [this](int p) {
        const int slot = slotAt(p);
        return m_charts[static_cast<std::size_t>(m_slots[static_cast<std::size_t>(slot)].chart)]
            .crop;
    };
    page.view = [this](int p) { return viewOfSlot(slotAt(p)); };
    page.viewChanged = [this](int p, const StreamChartView& view) {
        setViewOfSlot(slotAt(p), view);
    };
    page.runDialog = [this](ChartZoomDialog& dialog) {
        m_services.run(dialog);
        return dialog.choice();
    };
    return page;
}

void AtlasViewerWindow::showFullScreen(int position, bool fromEnlarged) {
    if (!m_showing || position < 0 || position >= kSlotsPerPage) {
        return;
    }
    ChartFullScreenWindow window(m_state, m_services.help, fullScreenPage(), position, this);
    m_services.run(window);
    m_selected = window.position();
    if (fromEnlarged) {
        m_enlarged = window.position();
        placeEnlarged();
    }
    showPage();
}

void AtlasViewerWindow::followCommonZone() {
    if (!m_showing) {
        selectZoneInList();
        return;
    }
    const float zone = zoneToShow();
    if (zone == m_zone) {
        selectZoneInList();
        return;
    }
    // The instant on show is kept.
    WaitCursor wait;
    m_start += static_cast<double>(zone - m_zone) / 24.0;
    m_zone = zone;
    selectZoneInList();
    updateTitle();
    if (computePeriod() && turnToStartDatePage()) {
        showPage();
    }
}

void AtlasViewerWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The language switch: every caption, tooltip and list item in the new language.
        retranslate();
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        followCommonZone();
    }
}

void AtlasViewerWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        showMinimized();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Install ------------------------------------------------------------------------------------

QString sampleAtlasRoot(const AppState& state) {
    return state.paths.dataFolder + QStringLiteral("/Tidal Stream Maps");
}

void installAtlasViewer(WindowShell& shell, AppState& state, const WindowServices& services,
                        AtlasClockRunner clock) {
    auto viewer = std::make_shared<QPointer<AtlasViewerWindow>>();
    shell.setAtlasViewerOpener([&shell, &state, services, clock, viewer](const QString& name) {
        if (viewer->isNull()) {
            *viewer = new AtlasViewerWindow(state, services, clock, shell.owner());
            placeOverOwner(viewer->data(), shell.owner());
        }
        AtlasViewerWindow* window = viewer->data();
        window->showNormal();
        window->raise();
        window->openAtlas(name);
    });
    // The zone mode of the main window: the viewer takes the zone imposed on every port, or its
    // own zone again when none is.
    QObject::connect(&shell, &WindowShell::commonZoneChanged, &shell, [viewer] {
        if (!viewer->isNull()) {
            viewer->data()->followCommonZone();
        }
    });
    shell.windows().setCloser(WindowId::StreamAtlasViewer, [viewer] {
        if (!viewer->isNull()) {
            delete viewer->data();
        }
    });
    QObject::connect(&shell, &WindowShell::preferencesLoaded, &shell, [&state] {
        if (!QString::fromStdString(state.preferences.streamAtlasFolder).trimmed().isEmpty()) {
            return;
        }
        const QString root = sampleAtlasRoot(state);
        if (QFile::exists(atlasCataloguePath(root))) {
            // The main window fills its atlas menus from it at its activation, which follows.
            state.preferences.streamAtlasFolder = QDir::toNativeSeparators(root).toStdString();
        }
    });
}

} // namespace zephrune
