/*
 * Computes and shows a water-height table for the active port in a fixed-size Qt window. It draws
 * the table's graph, reads heights under the mouse and exports the table to the clipboard. Start
 * buttons and bar changes write into the shared AppState. Bar changes pass through the debouncer
 * m_waiting, whose callback applyWaitingChange leads to recalculateIfNeeded and then
 * runCalculation. runCalculation takes the program's inputs into m_shown, keeps the start inside
 * the calendar, computes the table, rebuilds the drawing and list, and saves settings. m_busy
 * blocks commands while a calculation or export runs, and m_calculationAsked and m_follows
 * together decide whether a calculation waits. A failed computation goes through fail, which hides
 * the window and hands recovery to AppState.
 */
#include "calculators/height_table_window.h"

#include "calculators/clipboard_text_export.h"
#include "calculators/clock_picker.h"
#include "calculators/export_options_dialogs.h"
#include "calculators/height_table_export.h"
#include "calculators/height_table_texts.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "ui/controls.h"
#include "ui/export_progress_panel.h"
#include "ui/run_after_event.h"
#include "ui/settings_save.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {
namespace height_table_window {

// Window client size in twips; windowSize adds kWindowMarginTwips before converting to pixels.
constexpr int kWindowWidthTwips = 11880;
constexpr int kWindowHeightTwips = 8055;
// Top edge of the graph in twips, also the height of the port title label, so the title ends
// exactly where the graph begins.
constexpr int kGraphTop = 360;
// Period handed to m_waiting: a bar change is saved and calculated only after the bars stay still
// for a tick of this length.
constexpr int kDebounceMilliseconds = 1500;

// The window's own name in its title.
constexpr TextPair kTitle = {"Calcul de la hauteur d'eau en fonction de l'heure",
                             "Water height at a given time"};
// Button captions; the '&' marks the Qt keyboard mnemonic letter of each button.
constexpr TextPair kNowCaption = {"&Date et heures actuelles", "&Current date and time"};
constexpr TextPair kNewDateCaption = {"&Nouvelle date", "&New date"};
constexpr TextPair kExportCaption = {"&Exporter", "&Export"};
constexpr TextPair kMinimiseCaption = {"&Réduire la fenêtre", "&Minimize the window"};
constexpr TextPair kStartCaption = {"Date et heure du début des calculs",
                                    "Start date and time for calculation"};
constexpr TextPair kDurationCaption = {"Durée du calcul", "Duration of calculation"};
constexpr TextPair kIncrementCaption = {"Incrément", "Increment"};

// The notice of the progress panel while the table is exported.
constexpr TextPair kExportNotice = {"Veuillez patienter durant l'exportation du texte",
                                    "Please wait while the text is exported"};

// Tooltip texts, applied by setToolTips through ToolTipSetter, which also receives the toolTipsOn
// preference.
constexpr TextPair kNowTip = {"Cliquez ici pour débuter le calcul à la date actuelle",
                              "Click here to start calculation at the current date and time"};
constexpr TextPair kNewDateTip = {"Cliquez ici pour débuter le calcul à une date quelconque",
                                  "Click here to start calculation at any date or time"};
constexpr TextPair kExportTip = {"Cliquez ici pour exporter les calculs dans le presse-papiers",
                                 "Click here to export the results onto the clipboard"};
constexpr TextPair kMinimiseTip = {"Cliquez ici pour réduire cette fenêtre",
                                   "Click here to minimize the window"};
constexpr TextPair kTipStart = {"Date et heure du début des calculs",
                                "Start date and time for calculation"};
constexpr TextPair kTipDuration = {"Durée du calcul", "Calculation duration"};
constexpr TextPair kTipIncrement = {"Incrément", "Increment"};
constexpr TextPair kTipPortTitle = {"Port où doit être exécuté le calcul, fuseau horaire",
                                    "Station and time zone"};
constexpr TextPair kResultsTip = {"Résultats des calculs", "Results"};
constexpr TextPair kGraphTip = {
    "Cliquez sur le graphique pour afficher les résultats de la journée sélectionnée dans la "
    "liste",
    "Click the graph to show the results of the day under the pointer in the list"};

} // namespace height_table_window
} // namespace

// Static, so the size is known before a window exists; buildUi fixes the window to exactly this
// size.
QSize HeightTableWindow::windowSize() {
    return QSize(twipsToPixels(height_table_window::kWindowWidthTwips + kWindowMarginTwips),
                 twipsToPixels(height_table_window::kWindowHeightTwips + kWindowMarginTwips));
}

// The debouncer calls back applyWaitingChange, and the follower calls followProgram with each
// follow step; both capture this, so they must not outlive the window.
HeightTableWindow::HeightTableWindow(AppState& state, WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_services(std::move(services)),
      m_waiting(this, QStringLiteral("Timer1"), height_table_window::kDebounceMilliseconds,
                [this] { return applyWaitingChange(); }),
      m_dragCalculation(new RunAfterEvent(this)),
      m_follower(state, *this, &HeightTableWindow::followProgram) {
    setObjectName(QStringLiteral("HauteurParHeure"));
    // The flags list no maximize button, which suits the fixed size set in buildUi.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // buildUi must run first: connectSignals, applyColours and retranslate all dereference the
    // widget pointers it creates.
    buildUi();
    connectSignals();
    applyColours();
    retranslate();
    // The HelpKey is parented to the window, so Qt deletes it with the window.
    new HelpKey(this, m_services.help, kHelpTopic);
}

HeightTableWindow::~HeightTableWindow() = default;

// ---- Building ----------------------------------------------------------------------------------

void HeightTableWindow::buildUi() {
    // Mouse tracking lets moves over the window reach mouseMoveEvent without a button held, so the
    // balloon hides as the pointer leaves the graph.
    setFixedSize(windowSize());
    setMouseTracking(true);
    const QFont normal = windowFont(8.25);
    const QFont bold = windowFont(8.25, true);
    const QFont caption = windowFont(9.75, true);
    const Qt::Alignment centred = Qt::AlignCenter;

    // The title spans the width left of the side column (0 to 8175 twips) and sits above the
    // graph.
    m_portTitleLabel = addNumberedLabel(
        this, 23, twipsRect(0, 0, 8175, height_table_window::kGraphTop), caption, centred);

    // The side column starts at 8200 twips and is 3680 wide; its frames stack at 0, 1620, 2640,
    // 3660 and 7260, and the last ends at 7260 + 795 = 8055, the window height.
    m_startFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(8200, 0, 3680, 1620));
    m_startCaptionLabel =
        addNumberedLabel(m_startFrame, 1, twipsRect(90, 120, 3495, 255), bold, centred);
    m_startLabel =
        addNumberedLabel(m_startFrame, 2, twipsRect(90, 420, 3495, 480), normal, centred);
    m_startLabel->setWordWrap(true);
    m_durationFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(8200, 1620, 3680, 1020));
    m_durationCaptionLabel =
        addNumberedLabel(m_durationFrame, 4, twipsRect(90, 100, 3495, 255), bold, centred);
    m_durationLabel =
        addNumberedLabel(m_durationFrame, 3, twipsRect(90, 390, 3495, 255), normal, centred);
    m_incrementFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(8200, 2640, 3680, 1020));
    m_incrementCaptionLabel =
        addNumberedLabel(m_incrementFrame, 9, twipsRect(90, 100, 3495, 255), bold, centred);
    m_incrementLabel =
        addNumberedLabel(m_incrementFrame, 10, twipsRect(90, 390, 3495, 255), normal, centred);
    m_resultsFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(8200, 3660, 3680, 3600));
    m_commandFrame = addFrame(this, QStringLiteral("Frame6"), twipsRect(8200, 7260, 3680, 795));

    // A page step of 1 makes a click in the trough move one hour or one minute; the event filter
    // lets Escape pressed on a bar minimise the window.
    auto makeBar = [&](QWidget* parent, const QString& name, int minimum, int maximum) {
        QScrollBar* bar = addScrollBar(parent, name, twipsRect(90, 690, 3495, 240), Qt::Horizontal);
        bar->setRange(minimum, maximum);
        bar->setPageStep(1);
        bar->installEventFilter(this);
        return bar;
    };
    // Duration bar range; the increment bar's minimum is raised later, by showIncrement and
    // setDuration, to the least increment of the duration.
    m_durationBar = makeBar(m_durationFrame, QStringLiteral("HScroll1"), kMinHeightTableHours,
                            kMaxHeightTableHours);
    m_incrementBar =
        makeBar(m_incrementFrame, QStringLiteral("HScroll2"), 1, kMaxHeightTableIncrement);

    // The event filter lets Escape on the list minimise; row order must match m_lines, which
    // releaseGraph searches for a date line.
    m_heightList = new QListWidget(m_resultsFrame);
    m_heightList->setObjectName(QStringLiteral("List2"));
    m_heightList->setGeometry(twipsRect(90, 110, 3495, 3400));
    m_heightList->setFont(windowFont(8.25, false, false, QStringLiteral("Arial")));
    m_heightList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_heightList->setUniformItemSizes(true);
    m_heightList->installEventFilter(this);

    // Every command button gets the window's font and is watched by eventFilter for Escape.
    auto makeCommand = [&](int number, QWidget* parent, QRect place) {
        auto* button = addCommand(parent, QStringLiteral("Command%1").arg(number), place);
        button->setFont(normal);
        button->setAutoDefault(false);
        button->installEventFilter(this);
        return button;
    };
    m_startNowButton = makeCommand(1, m_startFrame, twipsRect(90, 960, 3495, 270));
    m_newDateButton = makeCommand(2, m_startFrame, twipsRect(90, 1270, 3495, 270));
    m_exportButton = makeCommand(3, m_commandFrame, twipsRect(90, 110, 3495, 270));
    m_minimiseButton = makeCommand(4, m_commandFrame, twipsRect(90, 420, 3495, 270));

    // Painting and mouse input of the graph are handled in eventFilter, not in a subclass; its
    // geometry uses the drawing's twips size at kGraphTop.
    m_graphPicture = new QWidget(this);
    m_graphPicture->setObjectName(QStringLiteral("Picture1"));
    m_graphPicture->setGeometry(twipsRect(0, height_table_window::kGraphTop,
                                          HeightGraphDrawing::kWidth, HeightGraphDrawing::kHeight));
    m_graphPicture->setCursor(Qt::CrossCursor);
    // Tracking delivers moves with no button held; dragGraph then sees buttonHeld false and hides
    // the balloon.
    m_graphPicture->setMouseTracking(true);
    m_graphPicture->installEventFilter(this);

    // A child of the graph, so its position is in graph pixels; it stays hidden until a press or
    // drag reads the graph.
    m_balloonPicture = new QLabel(m_graphPicture);
    m_balloonPicture->setObjectName(QStringLiteral("Picture2"));
    m_balloonPicture->setFont(normal);
    m_balloonPicture->setMargin(2);
    m_balloonPicture->setAutoFillBackground(true);
    m_balloonPicture->hide();

    // The progress panel and its shadow, over the graph.
    m_progress = std::make_unique<ExportProgressPanel>(m_graphPicture, QPoint(1500, 2500),
                                                       height_table_window::kExportNotice);

    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
    m_minimiseButton->setDefault(true); // the window's default button: Enter elsewhere acts on it
}

void HeightTableWindow::connectSignals() {
    connect(m_startNowButton, &QPushButton::clicked, this, &HeightTableWindow::startNow);
    connect(m_newDateButton, &QPushButton::clicked, this, &HeightTableWindow::chooseStart);
    connect(m_exportButton, &QPushButton::clicked, this, &HeightTableWindow::exportTable);
    connect(m_minimiseButton, &QPushButton::clicked, this, &HeightTableWindow::minimiseWindow);
    // The bars also change value when set by code; showDuration and showIncrement block these
    // signals so that setting a value does not re-enter setDuration or setIncrement.
    connect(m_durationBar, &QScrollBar::valueChanged, this, &HeightTableWindow::setDuration);
    connect(m_incrementBar, &QScrollBar::valueChanged, this, &HeightTableWindow::setIncrement);
    // A bar dragged by the user runs a calculation that another change asked for, once the bar
    // has handled the move: the calculation may tell that the settings cannot be saved.
    for (QScrollBar* bar : {m_durationBar, m_incrementBar}) {
        // post defers the call until the bar's event is handled; recalculateIfNeeded returns at
        // once when nothing waits.
        connect(bar, &QScrollBar::sliderMoved, this,
                [this] { m_dragCalculation->post([this] { recalculateIfNeeded(); }); });
    }
}

void HeightTableWindow::applyColours() {
    // Every colour comes from the shared colour table, so calling this again after the table
    // changes repaints all controls.
    const QColor window = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    paintSurface(this, window, text, SurfaceText::CaptionsAndButtons);
    for (QFrame* frame :
         {m_startFrame, m_durationFrame, m_incrementFrame, m_resultsFrame, m_commandFrame}) {
        styleControl(frame, window, text);
    }
    for (QLabel* caption : {m_startCaptionLabel, m_durationCaptionLabel, m_incrementCaptionLabel}) {
        styleControl(caption, window, text);
    }
    for (QLabel* value : {m_startLabel, m_durationLabel, m_incrementLabel, m_portTitleLabel}) {
        styleBorderedControl(value, toQColor(m_state.colours[ColourEntry::FieldBackground]), text,
                             m_state.preferences.nightVision());
    }
    for (QPushButton* button :
         {m_startNowButton, m_newDateButton, m_exportButton, m_minimiseButton}) {
        paintCommand(button, window, text, m_state.preferences.nightVision());
    }
    styleBorderedControl(m_heightList, toQColor(m_state.colours[ColourEntry::FieldBackground]),
                         text, m_state.preferences.nightVision());
    styleBorderedControl(m_balloonPicture, toQColor(m_state.colours[ColourEntry::IndicatorOn]),
                         toQColor(m_state.colours[ColourEntry::IndicatorText]),
                         m_state.preferences.nightVision());
    m_progress->applyColours(m_state.colours);
    // An existing drawing is rebuilt with its same inputs and the new colours; without a drawing,
    // the graph paints the plain background in eventFilter.
    if (m_drawing) {
        m_drawing = std::make_unique<HeightGraphDrawing>(m_drawing->inputs(), m_state.colours);
    }
    update();
}

// ---- Texts -------------------------------------------------------------------------------------

void HeightTableWindow::retranslate() {
    // Tooltips are set first, so a language change also updates them; the static captions are
    // rewritten on every call.
    setToolTips();
    const Language language = m_state.language;
    setWindowTitle(programWindowTitle(height_table_window::kTitle.in(language)));
    m_startNowButton->setText(height_table_window::kNowCaption.in(language));
    m_newDateButton->setText(height_table_window::kNewDateCaption.in(language));
    m_exportButton->setText(height_table_window::kExportCaption.in(language));
    m_minimiseButton->setText(height_table_window::kMinimiseCaption.in(language));
    m_startCaptionLabel->setText(height_table_window::kStartCaption.in(language));
    m_durationCaptionLabel->setText(height_table_window::kDurationCaption.in(language));
    m_progress->retranslate(language);
    m_incrementCaptionLabel->setText(height_table_window::kIncrementCaption.in(language));
    // Value labels and the list depend on a table; after closeEvent resets m_table they stay
    // untouched until the next calculation.
    if (m_table) {
        showPortTitle();
        showStartDate();
        showDuration();
        showIncrement();
        fillList();
    }
}

void HeightTableWindow::setToolTips() {
    const Language language = m_state.language;
    // With tooltips switched off, ToolTipSetter receives false for every control in one pass.
    const bool on = m_state.preferences.toolTipsOn;
    const ToolTipSetter tip(language, on);
    tip(m_startNowButton, height_table_window::kNowTip);
    tip(m_newDateButton, height_table_window::kNewDateTip);
    tip(m_exportButton, height_table_window::kExportTip);
    tip(m_minimiseButton, height_table_window::kMinimiseTip);
    tip(m_startLabel, height_table_window::kTipStart);
    tip(m_durationLabel, height_table_window::kTipDuration);
    tip(m_incrementLabel, height_table_window::kTipIncrement);
    tip(m_portTitleLabel, height_table_window::kTipPortTitle);
    tip(m_heightList, height_table_window::kResultsTip);
    tip(m_graphPicture, height_table_window::kGraphTip);
}

void HeightTableWindow::showPortTitle() {
    // The title reads m_shown, not the active port, so it keeps naming the table on show until the
    // next calculation; 9.75 matches the caption font size.
    setFittedText(m_portTitleLabel,
                  heightPortTitle(m_shown.portName(), m_shown.zone(), m_state.language), 9.75);
}

void HeightTableWindow::showStartDate() {
    m_startLabel->setText(heightStartText(shownStart(), m_state.language));
}

void HeightTableWindow::showDuration() {
    PreferencesState& preferences = m_state.preferences;
    // The clamp writes back into preferences, so a stored duration outside 1 to 240 hours is
    // corrected for good at the next save.
    preferences.heightTableHours =
        std::clamp(preferences.heightTableHours, kMinHeightTableHours, kMaxHeightTableHours);
    {
        // Blocked, so setting the value does not call setDuration and start the debounce timer.
        const QSignalBlocker blocker(m_durationBar);
        m_durationBar->setValue(preferences.heightTableHours);
    }
    m_durationLabel->setText(heightDurationText(preferences.heightTableHours, m_state.language));
}

void HeightTableWindow::showIncrement() {
    PreferencesState& preferences = m_state.preferences;
    // The least increment depends on the stored hours, so showDuration must run first;
    // runCalculation calls them in that order.
    const int least = LeastHeightIncrement(preferences.heightTableHours);
    preferences.heightTableIncrement =
        std::clamp(preferences.heightTableIncrement, least, kMaxHeightTableIncrement);
    {
        const QSignalBlocker blocker(m_incrementBar);
        m_incrementBar->setMinimum(least);
        m_incrementBar->setValue(preferences.heightTableIncrement);
    }
    m_incrementLabel->setText(
        heightIncrementText(preferences.heightTableIncrement, m_state.language));
}

// ---- Calculation -------------------------------------------------------------------------------

bool HeightTableWindow::event(QEvent* event) {
    // The base class handles activation first; activate then runs, unless the program is ending.
    if (event->type() == QEvent::WindowActivate) {
        const bool handled = QWidget::event(event);
        // No activation work once the program ends.
        if (!isProgramEnding(*this)) {
            activate();
        }
        return handled;
    }
    return QWidget::event(event);
}

void HeightTableWindow::activate() {
    // Guards against a nested activation while one is in progress, for instance from an activation
    // event during the calculation.
    if (m_activating) {
        return;
    }
    m_activating = true;
    // With no table, the labels and list were never filled for this opening, so the texts are
    // refreshed before calculating.
    if (m_table == nullptr) {
        retranslate();
    }
    recalculateIfNeeded();
    m_activating = false;
}

bool HeightTableWindow::calculationWaiting() const {
    // True when asked for explicitly, or when a followed input changed since the last
    // dropCalculationWaiting.
    return m_calculationAsked || m_follows.waiting(m_state.inputChanges);
}

void HeightTableWindow::dropCalculationWaiting() {
    // Marks the followed changes as seen up to the current inputChanges, so calculationWaiting
    // turns false until a new change arrives.
    m_calculationAsked = false;
    m_follows.followed(m_state.inputChanges);
}

bool HeightTableWindow::recalculateIfNeeded() {
    // True here means "no failure", not "calculated": nothing waits, a run is already busy, or
    // there is no active port; in the last case the wait stays set for a later call.
    if (!calculationWaiting() || m_busy || !m_state.hasActivePort()) {
        return true;
    }
    // The calculation takes the duration and the increment as they are now: a change that waited
    // for the timer is in it.
    m_waiting.cancel();
    const WaitCursor wait;
    // Busy and disabled inputs stop the commands and bars from starting a second calculation while
    // this one runs.
    m_busy = true;
    setInputsEnabled(false);
    const bool calculated = runCalculation();
    setInputsEnabled(true);
    m_busy = false;
    // Dropped after the run, even on failure; fail has then already dropped it and re-enabled the
    // inputs.
    dropCalculationWaiting();
    return calculated;
}

void HeightTableWindow::setInputsEnabled(bool enabled) {
    for (QPushButton* button :
         {m_startNowButton, m_newDateButton, m_exportButton, m_minimiseButton}) {
        button->setEnabled(enabled);
    }
    m_durationBar->setEnabled(enabled);
    m_incrementBar->setEnabled(enabled);
    m_graphPicture->setEnabled(enabled);
}

// Called by m_follower with each follow step; nothing else writes m_shown except closeEvent's
// clear.
void HeightTableWindow::followProgram(const FollowStep& step) {
    // The one place the window reads the program's active port, zone, unit and method.
    m_shown.follow(step);
}

// Reads the clock passed in rather than m_services.clock, so it works without a window.
double HeightTableWindow::startNowInstant(const Clock& clock) {
    // Universal time is the zone 0: the computer's reading written there, cut to its minute.
    const SystemClockReading reading = readComputerClock(clock);
    return HeightTableStartAt(reading.WorkingJulianDay, reading.ComputerZone, 0.0f);
}

// Zone hours become a day fraction: with zone 2, 2/24 ≈ 0.0833 day is added, so 15:00 U.T. reads
// 17:00; clockMinuteOf then keeps a whole minute.
double HeightTableWindow::shownStart() const {
    return clockMinuteOf(m_state.heightTable.universalStart +
                         static_cast<double>(m_shown.zone()) / 24.0);
}

bool HeightTableWindow::runCalculation() {
    // The start is an instant: following another zone writes it in that zone.
    m_follower.follow();
    // Every minute the table lists writes a date of the calendar, in the zone it is written in:
    // a start that would run past an end is moved, as an instant, only as far as it must.
    const double written = shownStart();
    const double within =
        HeightTableStartWithinCalendar(written, m_state.preferences.heightTableHours);
    // The universal start is written back only when the calendar check moved it, converting back
    // by subtracting the same zone fraction.
    if (within != written) {
        m_state.heightTable.universalStart = within - static_cast<double>(m_shown.zone()) / 24.0;
    }
    const DaySamplingInputs& inputs = m_shown.sampling();
    // Labels are refreshed before computing, so they show the clamped duration and increment even
    // when the computation fails.
    showPortTitle();
    showStartDate();
    showDuration();
    showIncrement();
    // A balloon on show read the old drawing, so it is hidden before the drawing is replaced.
    hideBalloon();

    Outcome<HeightTable> computed =
        ComputeHeightTable(inputs, shownStart(), m_state.preferences.heightTableHours);
    if (!computed) {
        fail();
        return false;
    }
    // The table is replaced only on success; on failure the old one stays but the window is
    // hidden.
    m_table = std::make_unique<HeightTable>(std::move(computed).value());

    HeightGraphInputs graph;
    graph.scale = ComputeHeightGraphScale(inputs.tide, inputs.foreign, inputs.french,
                                          inputs.heightUnitFactor);
    graph.heightUnitFactor = inputs.heightUnitFactor;
    graph.start = m_table->start;
    graph.hours = m_table->hours;
    graph.heights = QVector<float>(m_table->heights.begin(), m_table->heights.end());
    const int index = m_shown.portIndexIn(m_state);
    // Without a valid list index for the shown port, curveEntry keeps its default value.
    if (m_state.portList.isValidIndex(index)) {
        const PortListEntry& entry = m_state.portList.at(index);
        graph.curveEntry =
            portCategoryEntry(databaseNumber(entry.database), inputs.kind != PortRecordKind::Main);
    }
    m_drawing = std::make_unique<HeightGraphDrawing>(std::move(graph), m_state.colours);
    m_graphPicture->update();

    fillList();
    // Preferences, such as a clamped duration or increment, are saved only after a successful
    // calculation.
    saveSettingsOrTell(m_state, m_services.messages);
    return true;
}

void HeightTableWindow::fillList() {
    // The list and m_lines are cleared together, so their rows stay parallel for releaseGraph.
    m_heightList->clear();
    m_lines.clear();
    if (!m_table) {
        return;
    }
    m_lines = FillHeightList(*m_table, m_state.preferences.heightTableIncrement, m_shown.unit(),
                             m_state.language);
    m_heightList->addItems(m_lines);
    // Focus is given to the list only when the window is visible, so a hidden window does not take
    // focus.
    if (isVisible()) {
        m_heightList->setFocus();
    }
}

void HeightTableWindow::fail() {
    // Resets what the caller would reset, because exportTable and recalculateIfNeeded skip their
    // cleanup or run it after this.
    m_busy = false;
    setInputsEnabled(true);
    dropCalculationWaiting();
    // Ends a progress panel that an export may have started, so it is not left over the graph.
    m_progress->finish();
    hide();
    // `CloseCalculationForms`: the calculation windows close, the main window comes back and
    // reports the error at its next activation.
    m_state.recovery.closeCalculationForms();
}

// ---- Commands ----------------------------------------------------------------------------------

void HeightTableWindow::startNow() {
    // Each command returns while busy; the buttons are disabled then, but the methods are also
    // public.
    if (m_busy) {
        return;
    }
    // The new start is an instant in universal time, so it means the same moment whatever zone is
    // shown.
    m_state.heightTable.universalStart = startNowInstant(m_services.clock);
    askCalculation();
    showStartDate();
    recalculateIfNeeded();
}

void HeightTableWindow::chooseStart() {
    if (m_busy) {
        return;
    }
    // The clock opens in the zone the table shows and keeps it; the start is the instant it
    // showed.
    ClockPicker picker(m_state, ClockPickerKind::Hauteur, shownStart(), m_shown.zone(), m_services,
                       this);
    // m_services.run shows the picker and returns its dialog result.
    const int result = m_services.run(picker);
    // A cancelled clock leaves the start, and a calculation another change asked for, as they
    // were.
    if (result == QDialog::Accepted) {
        m_state.heightTable.universalStart = picker.chosenInstant();
        askCalculation();
    }
    // Runs on cancel too, so a calculation that already waited still takes place.
    showStartDate();
    recalculateIfNeeded();
}

void HeightTableWindow::minimiseWindow() {
    if (m_busy) {
        return;
    }
    // The balloon is hidden first so it does not reappear over the graph when the window is
    // restored.
    hideBalloon();
    showMinimized();
}

void HeightTableWindow::setDuration(int hours) {
    PreferencesState& preferences = m_state.preferences;
    // The increment floor follows the bar even while busy; only the stored hours and the timer
    // wait for the busy check.
    const int least = LeastHeightIncrement(hours);
    if (preferences.heightTableIncrement < least) {
        preferences.heightTableIncrement = least;
        showIncrement();
    }
    {
        const QSignalBlocker blocker(m_incrementBar);
        // Set again for the new hours, because showIncrement computed its minimum from the stored
        // hours, which are not yet updated.
        m_incrementBar->setMinimum(least);
    }
    if (m_busy) {
        return;
    }
    preferences.heightTableHours = hours;
    m_durationLabel->setText(heightDurationText(hours, m_state.language));
    // Marks the change for m_waiting; once the bars stay still, its callback applyWaitingChange
    // saves and calculates.
    m_waiting.waitUntilStill(WaitingCalculation::Pace::Keep);
}

void HeightTableWindow::setIncrement(int minutes) {
    if (m_busy) {
        return;
    }
    m_state.preferences.heightTableIncrement = minutes;
    m_incrementLabel->setText(heightIncrementText(minutes, m_state.language));
    m_waiting.waitUntilStill(WaitingCalculation::Pace::Keep);
}

bool HeightTableWindow::dragCalculationPending() const {
    return m_dragCalculation->pending();
}

void HeightTableWindow::debounceTick() {
    // Each tick may run applyWaitingChange through m_waiting, which can end in fail and hide the
    // window.
    m_waiting.tick();
}

bool HeightTableWindow::applyWaitingChange() {
    // Saved before the calculation, so the new bar values persist even when the calculation fails.
    saveSettingsOrTell(m_state, m_services.messages);
    askCalculation();
    return recalculateIfNeeded();
}

bool HeightTableWindow::finishPendingCalculation() {
    // A change that waits for the timer is applied now, with whatever the main window marked.
    return m_waiting.finishNow() && recalculateIfNeeded();
}

void HeightTableWindow::saveWaitingChange() {
    // cancel reports whether a change was waiting; only then are settings saved, with no
    // calculation.
    if (m_waiting.cancel()) {
        saveSettingsOrTell(m_state, m_services.messages);
    }
}

void HeightTableWindow::saveWhatWaits() {
    // waiting is only queried, not cancelled, so the change still waits for its calculation after
    // the save.
    if (m_waiting.waiting()) {
        saveSettingsOrTell(m_state, m_services.messages);
    }
}

void HeightTableWindow::exportTable() {
    if (m_busy) {
        return;
    }
    // Finishing first makes the report use the table of the current duration and increment.
    if (!finishPendingCalculation() || !m_table) {
        return; // a failed calculation has closed the window
    }
    ExportChoiceDialog dialog(ExportChoiceKind::Heights, m_state, m_services.help, this);
    m_services.run(dialog);
    // A dismissed choice dialog leaves the window untouched.
    if (!dialog.confirmed()) {
        return;
    }

    const WaitCursor wait;
    // Busy blocks the commands during the export; a failed build calls fail, which undoes this.
    m_busy = true;
    setInputsEnabled(false);
    hideBalloon();
    m_progress->start();

    // The report speaks of the table it is made from.
    const DaySamplingInputs& inputs = m_shown.sampling();
    HeightReportInputs report;
    report.language = m_state.language;
    report.portName = m_shown.portName();
    report.displayZone = inputs.displayZone;
    report.heightUnitFactor = inputs.heightUnitFactor;
    report.increment = m_state.preferences.heightTableIncrement;
    report.withExtremes = m_state.preferences.heightExportWithExtremes;
    report.hasHarmonicData = inputs.tide.hasHarmonicData;
    const Outcome<ExportPieces> pieces = BuildHeightTableReport(
        report, *m_table, [&inputs](double day) { return CorrectedExtremesOfDay(inputs, day); },
        [this](int written, int total) {
            // Fraction of the report written, for example 30 of 120 gives 0.25; a total of 0
            // counts as done.
            m_progress->setWriting(total > 0 ? double(written) / total : 1.0);
        });
    if (!pieces) {
        fail();
        return;
    }
    // The panel shows formatting at 0 before and 1 after the clipboard is written.
    m_progress->setFormatting(0.0);
    publishTextReport(m_services.clipboard, *pieces, clipboardTextFormatOf(m_state.preferences));
    m_progress->setFormatting(1.0);

    m_progress->finish();
    m_busy = false;
    setInputsEnabled(true);
}

// ---- The graph ---------------------------------------------------------------------------------

QPointF HeightTableWindow::twipsOf(QPoint pixels) const {
    // Pixels scale to drawing twips by the drawing size over the widget size, so a pixel at half
    // the widget's width maps to kWidth / 2 twips.
    const double toTwipsX =
        static_cast<double>(HeightGraphDrawing::kWidth) / m_graphPicture->width();
    const double toTwipsY =
        static_cast<double>(HeightGraphDrawing::kHeight) / m_graphPicture->height();
    return QPointF(pixels.x() * toTwipsX, pixels.y() * toTwipsY);
}

void HeightTableWindow::pressGraph(QPoint pixels) {
    const QPointF twips = twipsOf(pixels);
    // A press outside the area the drawing reads, or with no drawing, hides any balloon instead of
    // showing one.
    if (!m_drawing || !HeightGraphDrawing::pressReads(twips)) {
        hideBalloon();
        return;
    }
    // The press reads only the day, cut to midnight; m_pointedDate keeps its date line for
    // releaseGraph.
    const double day = midnightOf(m_drawing->instantAtX(twips.x()));
    m_pointedDate = heightDateLine(day, m_state.language);
    showBalloon(heightBalloonDate(day, m_state.language), pixels);
}

void HeightTableWindow::dragGraph(QPoint pixels, bool buttonHeld) {
    const QPointF twips = twipsOf(pixels);
    // Tracked moves with no button held fall here and hide the balloon.
    if (!buttonHeld || !m_drawing || !HeightGraphDrawing::dragReads(twips)) {
        hideBalloon();
        return;
    }
    // The height of the port, zone and method of the curve under the pointer, in its unit: those
    // of the table on show, also while a change waits for the next calculation.
    const DaySamplingInputs& inputs = m_shown.sampling();
    const double instant = m_drawing->instantAtX(twips.x());
    // A height that cannot be computed is passed on as a failed Outcome; the readout text shows
    // it, and nothing here stops.
    const Outcome<float> height = ComputeHeightAtInstant(inputs, instant);
    m_pointedDate = heightDateLine(instant, m_state.language);
    showBalloon(heightBalloonReadout(instant, height, inputs.heightUnitFactor, m_state.language),
                pixels);
}

void HeightTableWindow::releaseGraph() {
    // Acts only after a press or drag that showed a balloon, so a release outside the graph's
    // reading area selects nothing.
    if (!balloonShown()) {
        return;
    }
    hideBalloon();
    const int row = heightListLineOfDate(m_lines, m_pointedDate);
    // A negative row means the day's date line is not in the list.
    if (row < 0) {
        return;
    }
    // The last row is made current before the target, then the target row is scrolled to the top
    // of the view.
    m_heightList->setCurrentRow(m_heightList->count() - 1);
    m_heightList->setCurrentRow(row);
    m_heightList->scrollToItem(m_heightList->item(row), QAbstractItemView::PositionAtTop);
}

void HeightTableWindow::showBalloon(const QString& text, QPoint pixels) {
    m_balloonPicture->setText(text);
    m_balloonPicture->adjustSize();
    // The label's pixel size becomes twips, so balloonPlace can work entirely in drawing units
    // before the result is scaled back.
    const QSizeF size(m_balloonPicture->width() * double(kTwipsPerPixel),
                      m_balloonPicture->height() * double(kTwipsPerPixel));
    const QPointF place = HeightGraphDrawing::balloonPlace(twipsOf(pixels), size);
    const double toPixels =
        static_cast<double>(m_graphPicture->width()) / HeightGraphDrawing::kWidth;
    m_balloonPicture->move(static_cast<int>(std::lround(place.x() * toPixels)),
                           static_cast<int>(std::lround(place.y() * toPixels)));
    m_balloonPicture->show();
    m_balloonPicture->raise();
}

void HeightTableWindow::hideBalloon() {
    // Only hides the label; its text stays and balloonText still returns it.
    m_balloonPicture->hide();
}

QString HeightTableWindow::balloonText() const {
    return m_balloonPicture->text();
}

bool HeightTableWindow::balloonShown() const {
    // isHidden reflects the balloon's own hide state, independent of whether the window itself is
    // visible.
    return !m_balloonPicture->isHidden();
}

QStringList HeightTableWindow::listLines() const {
    return m_lines;
}

QImage HeightTableWindow::renderGraph(QSize size) const {
    // Drawn off screen at any size; with no drawing the image is plain background.
    QImage image(size, QImage::Format_RGB32);
    image.fill(toQColor(m_state.colours[ColourEntry::GraphBackground]));
    if (m_drawing) {
        QPainter painter(&image);
        m_drawing->paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

// ---- Events ------------------------------------------------------------------------------------

bool HeightTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_graphPicture) {
        switch (event->type()) {
        // Returning true stops the widget's default paint; without a drawing only the background
        // is filled.
        case QEvent::Paint: {
            QPainter painter(m_graphPicture);
            if (m_drawing) {
                m_drawing->paint(painter, QRectF(m_graphPicture->rect()));
            } else {
                painter.fillRect(m_graphPicture->rect(),
                                 toQColor(m_state.colours[ColourEntry::GraphBackground]));
            }
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Graph mouse events are consumed here and never reach the window's own mouse
            // handlers.
            pressGraph(mouse->position().toPoint());
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            dragGraph(mouse->position().toPoint(), mouse->buttons() != Qt::NoButton);
            return true;
        }
        case QEvent::MouseButtonRelease:
            releaseGraph();
            return true;
        default:
            break;
        }
    }
    // Applies to every watched control (bars, list, buttons, graph), so Escape minimises wherever
    // the focus is.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        minimiseWindow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HeightTableWindow::keyPressEvent(QKeyEvent* event) {
    // Escape always reaches minimiseWindow, which itself ignores the key while busy.
    if (event->key() == Qt::Key_Escape) {
        minimiseWindow();
        return;
    }
    // Enter acts only when not busy, and goes through the default minimise button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_busy) {
        m_minimiseButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HeightTableWindow::mouseMoveEvent(QMouseEvent* event) {
    // A move over the window outside the graph hides the balloon.
    hideBalloon();
    QWidget::mouseMoveEvent(event);
}

void HeightTableWindow::mouseReleaseEvent(QMouseEvent* event) {
    hideBalloon();
    QWidget::mouseReleaseEvent(event);
}

void HeightTableWindow::closeEvent(QCloseEvent* event) {
    // A waiting bar change is saved without its calculation, which askCalculation then leaves for
    // the next opening.
    saveWaitingChange();
    // The next opening recomputes; the table's memory goes with the window's content.
    askCalculation();
    m_table.reset();
    m_drawing.reset();
    // m_shown is cleared with the table, so the next calculation's follow step fills it afresh.
    m_shown.clear();
    m_lines.clear();
    m_heightList->clear();
    QWidget::closeEvent(event);
}

} // namespace zephrune
