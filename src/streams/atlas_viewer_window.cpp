#include "streams/atlas_viewer_window.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "streams/atlas_viewer_texts.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/picture_file.h"
#include "ui/run_after_event.h"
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
#include <QFrame>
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

} // namespace

void AtlasViewerWindow::setCaptionColours(QLabel* label, bool active) const {
    if (m_state.preferences.nightVision()) {
        // At night from the scheme: the chart with the focus on the fields' colour.
        const ColourTable& c = m_state.colours;
        styleControl(
            label,
            toQColor(c[active ? ColourEntry::FieldBackground : ColourEntry::WindowBackground]),
            toQColor(c[ColourEntry::Text]));
        return;
    }
    styleControl(label, active ? QColor(255, 192, 192) : QColor(255, 224, 192),
                 active ? QColor(0, 0, 0) : QColor(192, 64, 0));
}

AtlasViewerWindow::AtlasViewerWindow(AppState& state, WindowServices services,
                                     AtlasClockRunner clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_services(std::move(services)),
      m_clock(std::move(clock)) {
    setObjectName(QStringLiteral("CourantsDeMaree"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_chartDialog = new RunAfterEvent(this);
    buildUi();
    connectSignals();
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopicTidalStreams);
    applyColours();
    retranslate();
}

// The chart boxes are children, destroyed by QWidget after this body, when the viewer's own
// members are gone; a box that loses the focus then must not call back into the viewer.
AtlasViewerWindow::~AtlasViewerWindow() {
    for (ChartBox* box : m_boxes) {
        if (box != nullptr) {
            box->focusChanged = nullptr;
        }
    }
    if (m_enlargedPicture != nullptr) {
        m_enlargedPicture->focusChanged = nullptr;
    }
}

int AtlasViewerWindow::helpTopic() const {
    return kHelpTopicTidalStreams;
}

void AtlasViewerWindow::buildUi() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsRect(0, 0, 12120, 8280).size());
    m_chartsFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(0, 0, 12090, 7380));
    for (int p = 0; p < kSlotsPerPage; ++p) {
        const int left = kColumnLefts[p % 3];
        const int top = kRowTops[p / 3];
        m_captions[static_cast<std::size_t>(p)] =
            addLabel(m_chartsFrame, QStringLiteral("Label1(%1)").arg(p),
                     twipsRect(left, top - 255, 3945, 255), windowFont(kCaptionPoints, true),
                     Qt::AlignCenter);
        auto* box = new ChartBox(*this, p, kSlotScale, m_chartsFrame);
        box->setObjectName(QStringLiteral("Picture1(%1)").arg(p));
        box->setGeometry(twipsRect(left, top, 3945, 3412));
        m_boxes[static_cast<std::size_t>(p)] = box;
    }
    m_enlargedCaptionLabel =
        addLabel(m_chartsFrame, QStringLiteral("Label4"), twipsRect(0, 0, 7890, 250),
                 windowFont(kEnlargedCaptionPoints, true), Qt::AlignCenter);
    m_enlargedPicture = new ChartBox(*this, 0, kEnlargedScale, m_chartsFrame);
    m_enlargedPicture->setObjectName(QStringLiteral("Picture3"));
    m_enlargedPicture->setGeometry(twipsRect(0, 250, 7890, 6824));
    m_rightShadowPicture = addControl<QWidget>(m_chartsFrame, QStringLiteral("Picture4"),
                                               twipsRect(7890, 350, 60, 6824));
    m_bottomShadowPicture = addControl<QWidget>(m_chartsFrame, QStringLiteral("Picture5"),
                                                twipsRect(90, 7074, 7845, 70));
    for (QWidget* shadow : {m_rightShadowPicture, m_bottomShadowPicture}) {
        shadow->setAutoFillBackground(true);
        QPalette palette = shadow->palette();
        palette.setColor(QPalette::Window, QColor(60, 60, 60));
        shadow->setPalette(palette);
    }
    m_commandsFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(0, 7380, 12090, 400));
    const int commandLefts[6] = {30, 2040, 4050, 6060, 8070, 10070};
    const int order[6] = {0, 1, 4, 5, 2, 3}; // Command1, 2, 5, 6, 3, 4 from left to right
    std::array<QPushButton*, 6> row{};
    for (int i = 0; i < 6; ++i) {
        row[static_cast<std::size_t>(order[i])] =
            addCommand(m_commandsFrame, QStringLiteral("Command%1").arg(order[i] + 1),
                       twipsRect(commandLefts[i], 50, 1995, 300));
    }
    std::copy_n(row.begin(), m_pagingButtons.size(), m_pagingButtons.begin());
    m_currentDateButton = row[4];
    m_newDateButton = row[5];
    m_minimiseFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(0, 7780, 2720, 450));
    m_minimiseButton =
        addCommand(m_minimiseFrame, QStringLiteral("Command7"), twipsRect(40, 60, 2040, 330));
    m_helpButton =
        addCommand(m_minimiseFrame, QStringLiteral("CommandAide"), twipsRect(2120, 60, 560, 330));
    m_zoomModeFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(2740, 7780, 5310, 450));
    m_zoomModeLabel =
        addLabel(m_zoomModeFrame, QStringLiteral("Label3"), twipsRect(20, 60, 2760, 330));
    m_linkedZoomOption = addControl<QRadioButton>(m_zoomModeFrame, QStringLiteral("Option1"),
                                                  twipsRect(2810, 60, 905, 330));
    m_independentZoomOption = addControl<QRadioButton>(m_zoomModeFrame, QStringLiteral("Option2"),
                                                       twipsRect(3735, 60, 1545, 330));
    m_zoneFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(8070, 7780, 4020, 450));
    m_zoneLabel = addLabel(m_zoneFrame, QStringLiteral("Label2"), twipsRect(40, 60, 1500, 330));
    m_zoneBox = addControl<QComboBox>(m_zoneFrame, QStringLiteral("Combo2"),
                                      twipsRect(1570, 50, 2400, 350));
    m_zoneBox->setMaxVisibleItems(20);
    takeTypedZones(m_zoneBox);
    hideEnlarged();
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void AtlasViewerWindow::connectSignals() {
    const int steps[4] = {-6, -1, 1, 6};
    for (int i = 0; i < 4; ++i) {
        connect(m_pagingButtons[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, step = steps[i]] { pageBy(step); });
    }
    connect(m_currentDateButton, &QPushButton::clicked, this, &AtlasViewerWindow::showCurrentDate);
    connect(m_newDateButton, &QPushButton::clicked, this, &AtlasViewerWindow::chooseDate);
    connect(m_minimiseButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_helpButton, &QPushButton::clicked, this,
            [this] { m_services.help.openTopic(kHelpTopicTidalStreams); });
    connect(m_zoneBox, &QComboBox::currentIndexChanged, this, [this](int entry) {
        if (!m_filling) {
            chooseZoneEntry(entry);
        }
    });
    connect(m_linkedZoomOption, &QRadioButton::clicked, this, [this] { setLinkedZoom(true); });
    connect(m_independentZoomOption, &QRadioButton::clicked, this,
            [this] { setLinkedZoom(false); });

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
                // The run carries the chart pressed, not its box: a page turned before it comes
                // shows another chart there.
                const QPointF twips = event->position() * 15.0;
                m_chartDialog->post(
                    [this, chart = chartAt(p), twips] { zoomPressedChart(chart, twips); });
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
    m_enlargedPicture->setPosition(-1);
    m_enlargedPicture->setPointScale(kSlotScale);
    m_enlargedPicture->pressed = [this](int, QMouseEvent* event) {
        // The runs carry the chart the enlarged view shows at the press: Page Up or Page Down
        // before they come enlarges another.
        if (event->button() == Qt::LeftButton) {
            m_chartDialog->post([this, chart = chartAt(-1)] { showPressedChartFullScreen(chart); });
        } else if (event->button() == Qt::RightButton) {
            const QPointF twips = event->position() * 7.5; // slot-box twips: half of 15 a pixel
            m_chartDialog->post(
                [this, chart = chartAt(-1), twips] { zoomPressedChart(chart, twips); });
        }
    };
    m_enlargedPicture->keyPressed = [this](int, QKeyEvent* event) {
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
            m_chartDialog->post([this, chart = chartAt(-1)] { showPressedChartFullScreen(chart); });
            break;
        default:
            break;
        }
    };
    m_enlargedPicture->focusChanged = [this](int, bool in) {
        setCaptionColours(m_enlargedCaptionLabel, in);
        if (in) {
            m_selected = m_enlarged;
        }
    };
    m_enlargedPicture->onChart = onChart;
}

void AtlasViewerWindow::applyColours() {
    const ColourTable& colours = m_state.colours;
    const QColor back = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    paintControl(this, back, text);
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_chartsFrame, m_commandsFrame, m_zoneFrame, m_zoomModeFrame, m_minimiseFrame,
             m_zoneLabel, m_zoomModeLabel, m_linkedZoomOption, m_independentZoomOption}) {
        paintControl(w, back, text);
    }
    for (QPushButton* button : m_pagingButtons) {
        paintCommand(button, back, text, m_state.preferences.nightVision());
    }
    for (QPushButton* button : {m_currentDateButton, m_newDateButton, m_minimiseButton}) {
        paintCommand(button, back, text, m_state.preferences.nightVision());
    }
    paintCommand(m_helpButton, back, text, m_state.preferences.nightVision());
    // Disabled while the main window imposes its zone: greyed then.
    paintControl(m_zoneBox, toQColor(colours[ColourEntry::FieldBackground]), text);
    for (QLabel* caption : m_captions) {
        setCaptionColours(caption, false);
    }
    setCaptionColours(m_enlargedCaptionLabel, false);
    // The boxes white by day; at night on the window's colour, their charts tinted red.
    const QColor boxBack = m_state.preferences.nightVision() ? back : QColor(255, 255, 255);
    for (ChartBox* box : m_boxes) {
        paintControl(box, boxBack, text);
    }
    paintControl(m_enlargedPicture, boxBack, text);
}

void AtlasViewerWindow::retranslate() {
    const Language l = m_state.language;
    m_pagingButtons[0]->setText(vt::kPreviousPage.in(l));
    m_pagingButtons[1]->setText(vt::kPreviousImage.in(l));
    m_pagingButtons[2]->setText(vt::kNextImage.in(l));
    m_pagingButtons[3]->setText(vt::kNextPage.in(l));
    m_currentDateButton->setText(vt::kCurrentDate.in(l));
    m_newDateButton->setText(vt::kNewDate.in(l));
    m_minimiseButton->setText(vt::kMinimise.in(l));
    m_helpButton->setText(vt::kHelp.in(l));
    m_zoneLabel->setText(vt::kZoneLabel.in(l));
    m_zoomModeLabel->setText(vt::kZoomLabel.in(l));
    m_linkedZoomOption->setText(vt::kLinked.in(l));
    m_independentZoomOption->setText(vt::kIndependent.in(l));
    m_filling = true;
    m_zoneBox->clear();
    m_zoneBox->addItems(timeZoneListTexts(l));
    m_filling = false;
    selectZoneInList();
    updateToolTips();
    updateTitle();
    if (m_showing) {
        for (int p = 0; p < kSlotsPerPage; ++p) {
            setFittedText(m_captions[static_cast<std::size_t>(p)], captionOf(p), kCaptionPoints);
        }
        if (m_enlarged >= 0) {
            setFittedText(m_enlargedCaptionLabel, captionOf(m_enlarged), kEnlargedCaptionPoints);
        }
    }
}

void AtlasViewerWindow::updateToolTips() {
    const Language l = m_state.language;
    const ToolTipSetter tip(l, m_state.preferences.toolTipsOn);
    tip(m_zoneBox, vt::kZoneTip);
    tip(m_pagingButtons[0], vt::kPreviousPageTip);
    tip(m_pagingButtons[1], vt::kPreviousImageTip);
    tip(m_pagingButtons[2], vt::kNextImageTip);
    tip(m_pagingButtons[3], vt::kNextPageTip);
    tip(m_currentDateButton, vt::kCurrentDateTip);
    tip(m_newDateButton, vt::kNewDateTip);
    tip(m_minimiseButton, vt::kMinimiseTip);
    tip(m_helpButton, vt::kHelpTip);
    tip(m_linkedZoomOption, vt::kLinkedTip);
    tip(m_independentZoomOption, vt::kIndependentTip);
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
    m_enlargedPicture->setToolTip(enlarged);
}

void AtlasViewerWindow::updateTitle() {
    setWindowTitle(vt::kWindowTitle.in(m_state.language) + m_atlasName + QStringLiteral(". ") +
                   zoneCaption(m_zone, m_state.language));
}

void AtlasViewerWindow::selectZoneInList() {
    const bool keep = m_state.preferences.keepDisplayZone;
    m_zoneBox->setEnabled(!keep);
    m_filling = true;
    m_zoneBox->setCurrentIndex(zoneListEntryOfZone(m_zone));
    m_filling = false;
}

bool AtlasViewerWindow::refuse(const QString& text) {
    MessageRequest request;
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
    m_linkedZoomOption->setChecked(m_state.preferences.linkedZoomMode);
    m_independentZoomOption->setChecked(!m_state.preferences.linkedZoomMode);
    m_filling = false;
    if (!loadAtlas(name)) {
        return false;
    }
    m_shown.follow(m_state);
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
        const auto read = readPictureFile(m_atlasFolder + QLatin1Char('/') + c.fileName,
                                          maxChartFileBytes(c.fileName));
        c.picture = read ? *read : QImage();
        if (c.picture.isNull()) {
            // Read while a box paints: the user is told once the window is drawn, not from within
            // the painting, of every chart of the page found unreadable meanwhile.
            if (m_unreadableCharts.empty()) {
                QMetaObject::invokeMethod(this, &AtlasViewerWindow::tellPictureFailure,
                                          Qt::QueuedConnection);
            }
            m_unreadableCharts.push_back({c.fileName, read ? ErrorCode::None : read.error(),
                                          QString::fromStdString(read.detail())});
        }
    }
    return c.picture.isNull() ? nullptr : &c.picture;
}

bool AtlasViewerWindow::pageShowsAReadableChart() const {
    for (int position = 0; position < kSlotsPerPage; ++position) {
        const int slot = slotAt(position);
        if (slot < 0 || slot >= static_cast<int>(m_slots.size())) {
            continue;
        }
        const int chart = m_slots[static_cast<std::size_t>(slot)].chart;
        if (chart < 0 || chart >= static_cast<int>(m_charts.size())) {
            continue;
        }
        const AtlasChart& c = m_charts[static_cast<std::size_t>(chart)];
        if (!c.pictureTried || !c.picture.isNull()) {
            return true;
        }
    }
    return false;
}

const QImage* AtlasViewerWindow::shownPictureOf(int chart) {
    const QImage* picture = pictureOf(chart);
    if (picture == nullptr || !m_state.preferences.nightVision()) {
        return picture;
    }
    AtlasChart& c = m_charts[static_cast<std::size_t>(chart)];
    if (c.nightPicture.isNull()) {
        c.nightPicture = nightTinted(c.picture);
    }
    return &c.nightPicture;
}

void AtlasViewerWindow::tellPictureFailure() {
    if (m_unreadableCharts.empty()) {
        return;
    }
    const Language language = m_state.language;
    QString refusals; // the sentences of the files refused unread (too large, no plain file)
    QStringList names;
    for (const UnreadableChart& chart : m_unreadableCharts) {
        if (const QString refusal = fileRefusalText(language, chart.error, chart.path);
            !refusal.isEmpty()) {
            refusals += refusal + QStringLiteral("\n\n");
        }
        names << chart.fileName;
    }
    MessageRequest request;
    request.text =
        refusals + vt::unreadableChartsMessage(names, pageShowsAReadableChart(), language);
    request.helpTopic = kHelpTopicTidalStreams;
    m_unreadableCharts.clear();
    m_services.messages.show(request);
}

void AtlasViewerWindow::paintPosition(QPainter& painter, int position, double pixelsPerTwip) {
    const int p = position < 0 ? m_enlarged : position;
    const int slot = slotAt(p);
    if (!m_showing || p < 0 || p >= kSlotsPerPage || slot >= static_cast<int>(m_slots.size())) {
        return;
    }
    const int chart = m_slots[static_cast<std::size_t>(slot)].chart;
    const QImage* picture = shownPictureOf(chart);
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
    } else if (m_enlargedPicture->isVisible()) {
        placeEnlarged();
    }
}

void AtlasViewerWindow::pageBy(int step) {
    if (!m_showing || m_slots.empty()) {
        return;
    }
    WaitCursor wait;
    // The page moves in slot order, never by time: where the slots of two high waters overlap, a
    // slot lies before the one ahead of it in the list, and the page that holds a time is not the
    // page one slot on or back. The page on show (`origin`) and the page asked for (`target`) are
    // indices into the slots on show.
    int origin = m_pageFirst;
    int target = m_pageFirst + step;
    // A page that leaves the period computes it again around the page's first slot (or the slot
    // of the period nearest it, when the page starts beyond the period), which is then found in
    // the new slots by its chart; both pages keep their distance in slots from it. The new period
    // holds days of slots on either side of it.
    for (int attempt = 0;
         attempt < 2 && !PageLiesInPeriod(target, static_cast<int>(m_slots.size())); ++attempt) {
        const int pivot = std::clamp(target, 0, static_cast<int>(m_slots.size()) - 1);
        const ChartSlot anchor = m_slots[static_cast<std::size_t>(pivot)];
        m_start = anchor.time;
        if (!computePeriod()) {
            return;
        }
        const auto same = FindSameSlot(m_slots, anchor);
        if (!same) {
            if (m_enlarged >= 0) {
                m_enlarged -= step;
            }
            if (turnToStartDatePage()) {
                showPage();
            }
            return;
        }
        origin += *same - pivot;
        target += *same - pivot;
    }
    const int lastPage = std::max(0, static_cast<int>(m_slots.size()) - kSlotsPerPage);
    target = std::clamp(target, 0, lastPage); // a period of a few slots only
    // At the calendar's limits the page goes as far as its dates allow, and no further.
    const int back = step > 0 ? -1 : 1;
    while (target != origin && target + back >= 0 && target + back <= lastPage &&
           !PageKeepsWithinCalendar(m_slots, target, step)) {
        target += back;
    }
    if (m_enlarged >= 0) {
        // The enlarged view keeps its chart while it stays on the page.
        m_enlarged -= target - origin;
    }
    m_pageFirst = target;
    m_start = m_slots[static_cast<std::size_t>(target)].time;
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
    const float shownZone = m_zone;
    const std::optional<double> chosen = m_clock(m_start, shownZone, this);
    if (!chosen) {
        return;
    }
    // The date is the one the clock showed, in the zone it showed. The viewer may have followed
    // another common zone while the clock was open (the main window's clock follows the
    // computer's zone into summer time): the instant chosen is kept, in the zone now on show.
    m_start = *chosen + static_cast<double>(m_zone - shownZone) / 24.0;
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
    m_linkedZoomOption->setChecked(linked);
    m_independentZoomOption->setChecked(!linked);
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
    m_enlargedCaptionLabel->show();
    m_enlargedPicture->show();
    m_rightShadowPicture->show();
    m_bottomShadowPicture->show();
    m_enlargedCaptionLabel->raise();
    m_enlargedPicture->raise();
    m_rightShadowPicture->raise();
    m_bottomShadowPicture->raise();
    m_enlargedPicture->setFocus();
}

void AtlasViewerWindow::placeEnlarged() {
    const int left = kEnlargedLefts[m_enlarged % 3];
    m_enlargedCaptionLabel->setGeometry(twipsRect(left, 0, 7890, 250));
    m_enlargedPicture->setGeometry(twipsRect(left, 250, 7890, 6824));
    m_rightShadowPicture->setGeometry(twipsRect(left + 7890, 350, 60, 6824));
    m_bottomShadowPicture->setGeometry(twipsRect(left + 90, 7074, 7845, 70));
    setFittedText(m_enlargedCaptionLabel, captionOf(m_enlarged), kEnlargedCaptionPoints);
    updateToolTips();
    m_enlargedPicture->update();
}

void AtlasViewerWindow::hideEnlarged() {
    m_enlarged = -1;
    m_enlargedCaptionLabel->hide();
    m_enlargedPicture->hide();
    m_rightShadowPicture->hide();
    m_bottomShadowPicture->hide();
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
        enlarged ? static_cast<QWidget*>(m_enlargedPicture) : m_boxes[static_cast<std::size_t>(p)];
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

std::optional<AtlasViewerWindow::PressedChart> AtlasViewerWindow::chartAt(int position) const {
    const int p = position < 0 ? m_enlarged : position;
    const int slot = slotAt(p);
    if (!m_showing || p < 0 || p >= kSlotsPerPage || slot < 0 ||
        slot >= static_cast<int>(m_slots.size())) {
        return std::nullopt;
    }
    const ChartSlot& shown = m_slots[static_cast<std::size_t>(slot)];
    if (shown.chart < 0 || shown.chart >= static_cast<int>(m_charts.size())) {
        return std::nullopt;
    }
    return PressedChart{m_atlasFolder, shown.chart,
                        m_charts[static_cast<std::size_t>(shown.chart)].fileName,
                        shown.time - static_cast<double>(m_zone) / 24.0};
}

bool AtlasViewerWindow::showsChartAt(const std::optional<PressedChart>& chart, int position) const {
    // A viewer minimised since shows no chart.
    const std::optional<PressedChart> shown = isMinimized() ? std::nullopt : chartAt(position);
    // The same slot of another build of the time line (another zone, the period computed again)
    // lies less than half the least spacing of two slots from it, as FindSameSlot finds it.
    return chart && shown && shown->atlasFolder == chart->atlasFolder &&
           shown->chart == chart->chart && shown->fileName == chart->fileName &&
           std::abs(shown->instant - chart->instant) * 24.0 < kMinimumSlotSpacingHours / 2.0;
}

std::optional<int> AtlasViewerWindow::whereShown(const std::optional<PressedChart>& chart,
                                                 QPointF twips) const {
    if (m_enlarged >= 0 && showsChartAt(chart, -1)) {
        return -1;
    }
    for (int p = 0; p < kSlotsPerPage; ++p) {
        if (!showsChartAt(chart, p)) {
            continue;
        }
        // A box the enlarged view covers at the point does not show it there.
        const QWidget* box = m_boxes[static_cast<std::size_t>(p)];
        const QPoint point = box->geometry().topLeft() + (twips * kSlotScale).toPoint();
        if (m_enlarged >= 0 && !m_enlargedPicture->isHidden() &&
            m_enlargedPicture->geometry().contains(point)) {
            return std::nullopt;
        }
        return p;
    }
    return std::nullopt;
}

void AtlasViewerWindow::zoomPressedChart(const std::optional<PressedChart>& chart, QPointF twips) {
    if (const std::optional<int> p = whereShown(chart, twips)) {
        zoomAt(*p, static_cast<float>(twips.x()), static_cast<float>(twips.y()));
    }
}

void AtlasViewerWindow::showPressedChartFullScreen(const std::optional<PressedChart>& chart) {
    if (m_enlarged >= 0 && showsChartAt(chart, -1)) {
        showFullScreen(m_enlarged, true);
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

bool AtlasViewerWindow::chartDialogPending() const {
    return m_chartDialog->pending();
}

ChartFullScreenWindow::Page AtlasViewerWindow::fullScreenPage() {
    ChartFullScreenWindow::Page page;
    page.caption = [this](int p) { return captionOf(p); };
    page.picture = [this](int p) -> const QImage* {
        const int slot = slotAt(p);
        if (slot < 0 || slot >= static_cast<int>(m_slots.size())) {
            return nullptr;
        }
        return shownPictureOf(m_slots[static_cast<std::size_t>(slot)].chart);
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
    m_shown.follow(m_state);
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
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
               !isProgramEnding(*this)) {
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

void installAtlasViewer(WindowShell& shell, AppState& state, const WindowServices& services,
                        AtlasClockRunner clock) {
    auto viewer = std::make_shared<QPointer<AtlasViewerWindow>>();
    shell.setAtlasViewerOpener([&shell, &state, services, clock, viewer](const QString& name) {
        if (viewer->isNull()) {
            *viewer = new AtlasViewerWindow(state, services, clock, shell.owner());
            placeOverOwner(viewer->data(), shell.owner());
        }
        AtlasViewerWindow* window = viewer->data();
        // A question asked while the atlas loads (a mixed-tide reference port, an old atlas to
        // convert) comes before the viewer shows: the viewer is shown once the atlas is set up,
        // in front of the main window.
        if (window->openAtlas(name)) {
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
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
}

} // namespace zephrune
