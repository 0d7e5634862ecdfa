/*
 * Shows a tidal stream atlas in a fixed-size window. The window is itself the AtlasTimeLine that
 * it hands to its AtlasViewerPage (six chart boxes and the enlarged view) and to its
 * AtlasViewerZoom (views, zoom and full screen). openAtlas loads the atlas, settles the zone and
 * start date, computes the period and turns to the page holding the date. The boxes then paint
 * back through paintPosition, which reads each chart picture once and reports unreadable ones in a
 * single posted message. A change of zone from the list, from the main window or on activation
 * shifts `m_start` by the zone difference, so the instant shown stays the same. installAtlasViewer
 * builds the window on first use and reuses it afterwards.
 */
#include "streams/atlas_viewer_window.h"

#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "streams/atlas_viewer_page.h"
#include "streams/atlas_viewer_texts.h"
#include "streams/atlas_viewer_zone.h"
#include "streams/atlas_viewer_zoom.h"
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

namespace zephrune {

namespace vt = viewer_texts;

// m_follower calls followProgram back. buildUi must run before connectSignals, applyColours and
// retranslate, since all three touch the widgets it creates.
AtlasViewerWindow::AtlasViewerWindow(AppState& state, WindowServices services,
                                     AtlasClockRunner clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_services(std::move(services)),
      m_clock(std::move(clock)), m_follower(state, *this, &AtlasViewerWindow::followProgram) {
    setObjectName(QStringLiteral("CourantsDeMaree"));
    // Closing only hides the window, so the opener in installAtlasViewer can reuse it. The window
    // is deleted through the registry's closer instead.
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildUi();
    connectSignals();
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopicTidalStreams);
    applyColours();
    retranslate();
}

// The parts go before the widgets they work on: the page's boxes, children of the viewer, stop
// calling back as the page goes (~AtlasViewerPage).
AtlasViewerWindow::~AtlasViewerWindow() = default;

int AtlasViewerWindow::helpTopic() const {
    return kHelpTopicTidalStreams;
}

// All geometry is given in twips and converted by twipsRect. The charts frame takes the top 7380
// twips, and the command rows sit below it.
void AtlasViewerWindow::buildUi() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsRect(0, 0, 12120, 8280).size());
    m_chartsFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(0, 0, 12090, 7380));
    // The window is passed as its own time line. The page is built first because the zoom keeps a
    // reference to it.
    AtlasTimeLine& timeLine = *this;
    m_page = std::make_unique<AtlasViewerPage>(*this, timeLine, m_state, m_chartsFrame);
    m_zoom = std::make_unique<AtlasViewerZoom>(*this, timeLine, *m_page, m_state, m_services);
    m_commandsFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(0, 7380, 12090, 400));
    const int commandLefts[6] = {30, 2040, 4050, 6060, 8070, 10070};
    // Column i holds button order[i]. Buttons 0, 1, 4, 5, 2, 3 therefore stand from left to right,
    // so the date buttons row[4] and row[5] sit at lefts 4050 and 6060, between the backward pair
    // (30, 2040) and the forward pair (8070, 10070).
    const int order[6] = {0, 1, 4, 5, 2, 3}; // Command1, 2, 5, 6, 3, 4 from left to right
    std::array<QPushButton*, 6> row{};
    for (int i = 0; i < 6; ++i) {
        row[static_cast<std::size_t>(order[i])] =
            addCommand(m_commandsFrame, QStringLiteral("Command%1").arg(order[i] + 1),
                       twipsRect(commandLefts[i], 50, 1995, 300));
    }
    // row[0] to row[3] become the paging buttons, indexed 0..3 by retranslate, updateToolTips and
    // connectSignals.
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
    m_zoneList = new AtlasViewerZoneList(m_zoneFrame);
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void AtlasViewerWindow::connectSignals() {
    // steps[i] belongs to paging button i: a page back, a slot back, a slot forward, a page
    // forward.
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
    connect(m_zoneList, &AtlasViewerZoneList::entryChosen, this,
            &AtlasViewerWindow::chooseZoneEntry);
    connect(m_linkedZoomOption, &QRadioButton::clicked, this, [this] { setLinkedZoom(true); });
    connect(m_independentZoomOption, &QRadioButton::clicked, this,
            [this] { setLinkedZoom(false); });

    // One test serves every box. A position of -1 stands for the enlarged view and is resolved to
    // the page position it shows. The result is false while no atlas is on show or the enlarged
    // view is hidden (enlarged() gives -1).
    const auto onChart = [this](int position, QPointF twips) {
        const bool enlarged = position < 0;
        const int p = enlarged ? m_page->enlarged() : position;
        if (!m_showing || p < 0 || p >= kSlotsPerPage) {
            return false;
        }
        // Both boxes give the point in twips of a slot box (the enlarged view is painted at twice
        // the slot scale).
        const StreamChartView view = viewOfSlot(m_page->slotAt(p));
        return isOnChart(view, static_cast<float>(twips.x()), static_cast<float>(twips.y()));
    };
    for (ChartBox* box : m_page->boxes()) {
        // A slot box paints at 1/15 pixel a twip, so its pixel point times 15 gives twips; pixel
        // (20, 10) becomes (300, 150).
        box->pressed = [this](int p, QMouseEvent* event) {
            if (event->button() == Qt::LeftButton) {
                showEnlarged(p);
            } else if (event->button() == Qt::RightButton) {
                // The run carries the chart pressed, not its box: a page turned before it comes
                // shows another chart there.
                m_zoom->postZoom(p, event->position() * 15.0);
            }
        };
        // Enter opens the enlarged view of the box, and Escape minimises the whole window as
        // keyPressEvent does.
        box->keyPressed = [this](int p, QKeyEvent* event) {
            if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
                showEnlarged(p);
            } else if (event->key() == Qt::Key_Escape) {
                showMinimized();
            }
        };
        box->onChart = onChart;
    }
    ChartBox* enlargedBox = m_page->enlargedBox();
    // Enlarged pixel (20, 10) gives slot-box twips (150, 75), which can be compared with the
    // slot-box twips that onChart receives.
    enlargedBox->pressed = [this](int, QMouseEvent* event) {
        // The runs carry the chart the enlarged view shows at the press: Page Up or Page Down
        // before they come enlarges another.
        if (event->button() == Qt::LeftButton) {
            m_zoom->postFullScreen();
        } else if (event->button() == Qt::RightButton) {
            // Slot-box twips: half of 15 a pixel.
            m_zoom->postZoom(-1, event->position() * 7.5);
        }
    };
    enlargedBox->keyPressed = [this](int, QKeyEvent* event) {
        // Read before hideEnlarged, which sets the position to -1, so that Escape can give the
        // focus back to the box the view covered.
        const int enlarged = m_page->enlarged();
        switch (event->key()) {
        case Qt::Key_PageUp:
            // PgUp at position 0 and PgDown at position 5 do nothing: the view stays within the
            // page.
            if (enlarged > 0) {
                m_page->moveEnlarged(enlarged - 1);
            }
            break;
        case Qt::Key_PageDown:
            if (enlarged < kSlotsPerPage - 1) {
                m_page->moveEnlarged(enlarged + 1);
            }
            break;
        case Qt::Key_Escape:
            hideEnlarged();
            if (enlarged >= 0) {
                m_page->box(enlarged)->setFocus();
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_zoom->postFullScreen();
            break;
        default:
            break;
        }
    };
    enlargedBox->onChart = onChart;
}

// The buttons also get the night-vision flag. The boxes and captions take their colours from the
// page, which receives the same background and text colours.
void AtlasViewerWindow::applyColours() {
    const ColourTable& colours = m_state.colours;
    const QColor back = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    paintControl(this, back, text);
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_chartsFrame, m_commandsFrame, m_zoneFrame, m_zoomModeFrame, m_minimiseFrame,
             m_zoneList->caption(), m_zoomModeLabel, m_linkedZoomOption, m_independentZoomOption}) {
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
    paintControl(m_zoneList->list(), toQColor(colours[ColourEntry::FieldBackground]), text);
    m_page->applyColours(back, text);
}

// Rewrites every text in `m_state.language`. The zone list is refilled with the current zone and
// whether the main window's zone is kept.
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
    m_zoomModeLabel->setText(vt::kZoomLabel.in(l));
    m_linkedZoomOption->setText(vt::kLinked.in(l));
    m_independentZoomOption->setText(vt::kIndependent.in(l));
    m_zoneList->retranslate(l, m_zone, m_commonZone.kept);
    updateToolTips();
    updateTitle();
    // Page captions exist only while an atlas is on show; captionOf is empty otherwise.
    if (m_showing) {
        m_page->retranslateCaptions();
    }
}

void AtlasViewerWindow::updateToolTips() {
    const Language l = m_state.language;
    // The setter gets the tooltips-on preference along with the language, and the page's tips
    // follow after.
    const ToolTipSetter tip(l, m_state.preferences.toolTipsOn);
    tip(m_zoneList->list(), vt::kZoneTip);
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
    m_page->updateToolTips();
}

void AtlasViewerWindow::updateTitle() {
    // For example " Tidal Stream : " + the atlas name + ". " + the zone caption. Called again
    // after any change of zone or language.
    setWindowTitle(vt::kWindowTitle.in(m_state.language) + m_atlasName + QStringLiteral(". ") +
                   zoneCaption(m_zone, m_state.language));
}

void AtlasViewerWindow::selectZoneInList() {
    m_zoneList->show(m_zone, m_commonZone.kept);
}

// Shows an exclamation message with the viewer's help topic, then closes the window. The result is
// always false, so a loader can write `return refuse(...)`.
bool AtlasViewerWindow::refuse(const QString& text) {
    MessageRequest request;
    request.text = text;
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = kHelpTopicTidalStreams;
    m_services.messages.show(request);
    return closeWithoutMessage();
}

bool AtlasViewerWindow::closeWithoutMessage() {
    // Cleared before closing: paintPosition, onChart, describeSlot and the date commands then do
    // nothing.
    m_showing = false;
    close();
    return false;
}

// Combines the main window's common zone, the stream display zone saved in the preferences and,
// once a reference port is loaded, that port's display zone.
float AtlasViewerWindow::zoneToShow() const {
    return AtlasViewerZoneToShow(
        m_commonZone, m_state.preferences.streamSavedDisplayZone,
        m_reference ? std::optional<float>(m_reference->reference.port.displayZone) : std::nullopt);
}

bool AtlasViewerWindow::openAtlas(const QString& name) {
    WaitCursor wait;
    // m_filling makes setLinkedZoom return at once while the options are set from the preferences,
    // so nothing is saved here.
    m_filling = true;
    m_linkedZoomOption->setChecked(m_state.preferences.linkedZoomMode);
    m_independentZoomOption->setChecked(!m_state.preferences.linkedZoomMode);
    m_filling = false;
    // On failure the opener does not show the window.
    if (!loadAtlas(name)) {
        return false;
    }
    // Brings m_commonZone up to date before zoneToShow reads it.
    m_follower.follow();
    const float zone = zoneToShow();
    if (!m_startSet) {
        // The Julian day now, shifted by zone hours turned into days: zone 2 adds 2/24 ≈ 0.083
        // day.
        m_start = julianDayNow(m_services.clock) + static_cast<double>(zone) / 24.0;
        m_startSet = true;
    } else {
        // The date on show keeps its instant in the zone of this atlas.
        m_start += static_cast<double>(zone - m_zone) / 24.0;
    }
    // Assigned only after the shift above, which needs the old zone: from zone -1 to +1, m_start
    // gains 2/24.
    m_zone = zone;
    m_showing = true;
    selectZoneInList();
    updateTitle();
    // The period is computed first, then the page turns to the start date. If either fails, the
    // page is not shown and the opener keeps the window hidden.
    if (!computePeriod() || !m_page->turnToStartDate()) {
        return false;
    }
    m_page->show();
    // The first box gets the focus, so keys work on the page at once.
    m_page->box(0)->setFocus();
    return true;
}

QString AtlasViewerWindow::captionOf(int position) const {
    return m_page->captionOf(position);
}

QString AtlasViewerWindow::describeSlot(int slot) const {
    // Empty for a slot outside the period or while nothing is on show. Otherwise the slot's
    // caption in the zone and language now on show.
    if (!m_showing || slot < 0 || slot >= static_cast<int>(m_slots.size())) {
        return {};
    }
    return QString::fromStdString(
        SlotCaption(m_slots[static_cast<std::size_t>(slot)], m_zone, m_state.language));
}

// Gives the picture of a chart, reading its file at most once. pictureTried stops a failed read
// from being tried again at every paint. The file size is capped by maxChartFileBytes for that
// file name.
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
                postUnlessEnding(this, [this] { tellPictureFailure(); });
            }
            m_unreadableCharts.push_back({c.fileName, read ? ErrorCode::None : read.error(),
                                          QString::fromStdString(read.detail())});
        }
    }
    return c.picture.isNull() ? nullptr : &c.picture;
}

// True when any in-range slot of the page shows a chart that was read, or that was not yet tried
// and may still paint. Slots beyond the period and bad chart indices are skipped.
bool AtlasViewerWindow::pageShowsAReadableChart() const {
    for (int position = 0; position < kSlotsPerPage; ++position) {
        const int slot = m_page->slotAt(position);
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

// At night the tinted copy is made on first use and kept in nightPicture. A non-null picture
// implies a valid chart index, so the indexing below stays in range.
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

// Sends at most one message per list of failures. The sentences refusing files unread (too large,
// not a plain file) come first, then the list of names.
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
    // Cleared before the message shows. A chart found unreadable while it is open starts a new
    // list and posts a new message.
    m_unreadableCharts.clear();
    m_services.messages.show(request);
}

void AtlasViewerWindow::paintPosition(QPainter& painter, int position, double pixelsPerTwip) {
    // -1 means the enlarged view and is resolved to its page position. Nothing is painted for no
    // atlas, a hidden view, or a slot past the period.
    const int p = position < 0 ? m_page->enlarged() : position;
    const int slot = m_page->slotAt(p);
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
        m_zoom->setViewOfSlot(slot, c.fit);
        // Painted with the fitted view in the same paint, so the box does not stay empty.
        paintChartPicture(painter, *picture, c.crop, c.fit, pixelsPerTwip, {});
    }
}

void AtlasViewerWindow::pageBy(int step) {
    m_page->turnBy(step);
}

// Only the start date changes here. turnToStartDate recomputes the period when the page's slots do
// not frame the date, and the page is repainted only on success.
void AtlasViewerWindow::showCurrentDate() {
    if (!m_showing) {
        return;
    }
    m_start = julianDayNow(m_services.clock) + static_cast<double>(m_zone) / 24.0;
    if (m_page->turnToStartDate()) {
        m_page->show();
    }
}

void AtlasViewerWindow::chooseDate() {
    // Nothing happens without an atlas on show or without a clock runner.
    if (!m_showing || !m_clock) {
        return;
    }
    // The zone the clock shows in. If the zone moves from 1 to 2 while the clock is open, the
    // chosen date gains 1/24 day.
    const float shownZone = m_zone;
    const std::optional<double> chosen = m_clock(m_start, shownZone, this);
    if (!chosen) {
        return;
    }
    // The date is the one the clock showed, in the zone it showed. The viewer may have followed
    // another common zone while the clock was open (the main window's clock follows the
    // computer's zone into summer time): the instant chosen is kept, in the zone now on show.
    m_start = *chosen + static_cast<double>(m_zone - shownZone) / 24.0;
    if (computePeriod() && m_page->turnToStartDate()) {
        m_page->show();
    }
}

void AtlasViewerWindow::chooseZoneEntry(int entry) {
    // No zone for the entry, or the zone already shown, leaves everything unchanged.
    const std::optional<float> zone = AtlasViewerZoneList::zoneOfEntry(entry, m_zone);
    if (!zone || *zone == m_zone) {
        return;
    }
    WaitCursor wait;
    // The start date keeps its instant in the new zone.
    m_start += static_cast<double>(*zone - m_zone) / 24.0;
    m_zone = *zone;
    // The choice is saved as the stream display zone only while the main window imposes no zone.
    if (!m_commonZone.kept) {
        m_state.preferences.streamSavedDisplayZone = *zone;
        saveSettingsOrTell(m_state, m_services.messages);
    }
    updateTitle();
    // The title follows even when nothing is on show, but the page is recomputed only for an atlas
    // on show.
    if (m_showing && computePeriod() && m_page->turnToStartDate()) {
        m_page->show();
    }
}

void AtlasViewerWindow::setLinkedZoom(bool linked) {
    // m_filling blocks the re-entry caused by setting the options below and the settings made in
    // openAtlas.
    if (m_filling) {
        return;
    }
    m_filling = true;
    m_linkedZoomOption->setChecked(linked);
    m_independentZoomOption->setChecked(!linked);
    m_filling = false;
    // Clicking the option already in force only re-checks the pair.
    if (m_state.preferences.linkedZoomMode == linked) {
        return;
    }
    // The view on show of the selected chart becomes the linked view.
    const StreamChartView current = viewOfSlot(m_page->slotAt(m_page->selected()));
    m_state.preferences.linkedZoomMode = linked;
    saveSettingsOrTell(m_state, m_services.messages);
    // The selected chart's view is handed on only when switching to linked with an atlas on show;
    // the page repaints in any case.
    if (linked && m_showing) {
        m_zoom->setLinkedView(current);
    }
    m_page->show();
}

void AtlasViewerWindow::showEnlarged(int position) {
    // Positions outside 0..5 and a window with no atlas are ignored.
    if (!m_showing || position < 0 || position >= kSlotsPerPage) {
        return;
    }
    m_page->showEnlarged(position);
}

void AtlasViewerWindow::hideEnlarged() {
    m_page->hideEnlarged();
}

int AtlasViewerWindow::enlargedPosition() const {
    return m_page->enlarged();
}

int AtlasViewerWindow::pageFirstSlot() const {
    return m_page->firstSlot();
}

StreamChartView AtlasViewerWindow::viewOfSlot(int slot) const {
    return m_zoom->viewOfSlot(slot);
}

void AtlasViewerWindow::zoomAt(int position, float x, float y) {
    m_zoom->zoomAt(position, x, y);
}

void AtlasViewerWindow::showFullScreen(int position, bool fromEnlarged) {
    m_zoom->showFullScreen(position, fromEnlarged);
}

bool AtlasViewerWindow::chartDialogPending() const {
    return m_zoom->pending();
}

// Records the program step and takes the main window's zone rule from its preferences: whether a
// zone is kept, and which.
void AtlasViewerWindow::followProgram(const FollowStep& step) {
    m_shown.follow(step);
    const PreferencesState& prefs = step.program().preferences;
    m_commonZone = {prefs.keepDisplayZone, prefs.savedDisplayZone};
}

// Re-reads the common zone. Without an atlas on show only the list is updated, and an unchanged
// zone needs no new period.
void AtlasViewerWindow::followCommonZone() {
    m_follower.follow();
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
    // Shifted by the difference, as in chooseZoneEntry, before the period is computed again.
    m_start += static_cast<double>(zone - m_zone) / 24.0;
    m_zone = zone;
    selectZoneInList();
    updateTitle();
    if (computePeriod() && m_page->turnToStartDate()) {
        m_page->show();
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
    // Escape minimises the viewer; every other key goes to QWidget.
    if (event->key() == Qt::Key_Escape) {
        showMinimized();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Install ------------------------------------------------------------------------------------

void installAtlasViewer(WindowShell& shell, AppState& state, const WindowServices& services,
                        AtlasClockRunner clock) {
    // One QPointer shared by the opener, the zone slot and the closer. It becomes null when the
    // window is deleted, and the next opening then builds a new window.
    auto viewer = std::make_shared<QPointer<AtlasViewerWindow>>();
    shell.setAtlasViewerOpener([&shell, &state, services, clock, viewer](const QString& name) {
        if (viewer->isNull()) {
            *viewer = new AtlasViewerWindow(state, services, clock, shell.owner());
            // Placed over the main window only when built; a reused window keeps its place.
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
        // Nothing to follow while no viewer exists; a new viewer reads the zone in openAtlas.
        if (!viewer->isNull()) {
            viewer->data()->followCommonZone();
        }
    });
    shell.windows().setCloser(WindowId::StreamAtlasViewer, [viewer] {
        if (!viewer->isNull()) {
            // Deletion waits until the nested event loops end, since one may still be running
            // inside the window.
            deleteWhenLoopsEnd(viewer->data());
        }
    });
}

} // namespace zephrune
