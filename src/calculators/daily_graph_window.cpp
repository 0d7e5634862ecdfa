/*
 * Runs the daily tide graph window: builds its frames, buttons and graph picture, follows the
 * program's port, zone, unit, method and date, and recomputes what those changes touch. Activation
 * calls `followProgramChanges`, which finds the waiting parts (set-up, list, sky and curve) and
 * rebuilds them in a fixed order: shown day, captions and period, date and sky, the high and low
 * water search that fills the list, then the sampled heights that make the drawing. The period
 * steps, the other date, the period options and list lines set the shown day and go through
 * `recomputeChain`. The flags `m_recomputing` and `m_listFilling` keep the widgets' own signals
 * from re-entering while the code moves them. A failure hides the window and closes the
 * calculation windows through the program's recovery.
 */
#include "calculators/daily_graph_window.h"

#include "calculators/calendar_picker.h"
#include "calculators/port_captions.h"
#include "data/app_state.h"
#include "engine/astronomy.h"
#include "engine/calendar.h"
#include "engine/ephemeris.h"
#include "engine/extremes.h"
#include "engine/secondary_port.h"
#include "engine/texts.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/dialog_over.h"
#include "ui/run_after_event.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"
#include "ui/window_services.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <array>
#include <cmath>

namespace zephrune {

namespace {
namespace daily_graph_window {

// The window's drawing area in twips; `windowSize` adds one window margin to each.
constexpr int kWindowWidthTwips = 11880;
constexpr int kWindowHeightTwips = 8055;

// The window's own name in its title.
constexpr TextPair kTitle = {"Courbe journalière", "Daily Tide Graph"};
constexpr TextPair kMinimiseCaption = {"&Réduire la fenêtre", "M&inimize the window"};
constexpr TextPair kOtherDateCaption = {"&Autre date", "&Other date"};
constexpr TextPair kExportGraphCaption = {"Exporter l'&image", "Export &graph"};
constexpr TextPair kExportTextCaption = {"Exporter le &texte", "Export &text"};

constexpr TextPair kMinimiseTip = {"Réduire cette fenêtre pour revenir à l'écran principal",
                                   "Minimize the window and go back to the Main Window"};
constexpr TextPair kOtherDateTip = {"Calculs pour une autre date", "Calculations for another date"};
constexpr TextPair kExportGraphTip = {"Exporter le graphique dans le presse-papiers",
                                      "Export graph to Clipboard "};
constexpr TextPair kExportTextTip = {"Exporter les résultats des calculs dans le presse-papiers",
                                     "Export results to Clipboard "};
constexpr TextPair kGraphTip = {
    "Clic gauche pour afficher la hauteur d'eau à une heure quelconque",
    "Keep the left mouse button held down to display the water level at any hour"};

// Port texts may carry padding, removed before they reach a label or the drawing.
QString trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed();
}

} // namespace daily_graph_window
} // namespace

// The fixed size set in `buildUi`, converted from twips to pixels after the margin is added.
QSize DailyGraphWindow::windowSize() {
    return QSize(twipsToPixels(daily_graph_window::kWindowWidthTwips + kWindowMarginTwips),
                 twipsToPixels(daily_graph_window::kWindowHeightTwips + kWindowMarginTwips));
}

// Widgets are built before signals connect, colours and captions need the built widgets, and the
// period comes from the preferences last; the list shows it at the first set-up in
// `initDailyDisplay`.
DailyGraphWindow::DailyGraphWindow(AppState& state, WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_services(std::move(services)),
      m_extremes(std::make_unique<TideEventList>()), m_samples(std::make_unique<SampleDayPair>()),
      m_follower(state, *this, &DailyGraphWindow::followProgram) {
    setObjectName(QStringLiteral("Quotidienne"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The help key object is owned by the window through its parent.
    new HelpKey(this, m_services.help, kHelpTopicDailyGraph);
    buildUi();
    connectSignals();
    applyColours();
    retranslate();
    m_period = dailyPeriodFromLength(m_state.preferences.dailyPeriodLength);
}

DailyGraphWindow::~DailyGraphWindow() = default;

// ---- Building ----------------------------------------------------------------------------------

void DailyGraphWindow::buildUi() {
    // The window cannot be resized, so the twips places below stay valid.
    setFixedSize(windowSize());
    const QFont normal = windowFont(8.25);
    const QFont boldUnderlined = windowFont(8.25, true, true);
    const QFont caption = windowFont(9.75, true);
    const Qt::Alignment centred = Qt::AlignCenter;

    // Frames in the order that keeps each one's controls uncovered where their places overlap
    // (the sky frame's last rows run over the top of the port frame).
    m_commandFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(8200, 7000, 3680, 1055));
    m_tideFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(8200, 4590, 3680, 2535));
    m_portKindFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(8200, 3370, 3680, 1335));
    m_skyFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(8200, 290, 3680, 3255));
    // Negative places put part of the port and date frames beyond the window's top and left edges.
    m_portFrame = addFrame(this, QStringLiteral("Frame6"), twipsRect(-30, -80, 8200, 480));
    m_dateFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(8200, -80, 3680, 480));

    m_portNameLabel =
        addNumberedLabel(m_portFrame, 1, twipsRect(60, 100, 8100, 310), caption, centred);
    m_dateLabel = addNumberedLabel(m_dateFrame, 2, twipsRect(30, 100, 3590, 310), caption, centred);
    m_zoneLabel = addNumberedLabel(m_skyFrame, 21, twipsRect(90, 255, 3495, 300), caption, centred);

    // The sky keeps a reference to `m_state.colours`, so the state must outlive this window.
    m_sky = new DailyGraphSky(m_skyFrame, m_state.colours);

    m_portKindLabel =
        addNumberedLabel(m_portKindFrame, 9, twipsRect(90, 240, 3495, 255), normal, centred);
    m_referencePortLabel =
        addNumberedLabel(m_portKindFrame, 10, twipsRect(90, 600, 3495, 255), normal, centred);
    m_tideTypeLabel =
        addNumberedLabel(m_portKindFrame, 19, twipsRect(90, 960, 3495, 255), normal, centred);

    // This window is the list's event filter, so keys pressed in the list and its options reach
    // `eventFilter` below.
    m_list = std::make_unique<DailyGraphList>(m_tideFrame, normal, boldUnderlined, this);
    m_tideList = m_list->widget();

    // Each button filters its events here, so Escape and the page keys work from any button;
    // `setAutoDefault(false)` keeps a focused button from becoming the default.
    auto makeCommand = [&](int number, QWidget* parent, QRect place) {
        auto* button = new QPushButton(parent);
        button->setObjectName(QStringLiteral("Command%1").arg(number));
        button->setGeometry(place);
        button->setFont(normal);
        button->setAutoDefault(false);
        button->installEventFilter(this);
        return button;
    };
    m_previousButton = makeCommand(2, m_tideFrame, twipsRect(90, 2160, 1215, 255));
    m_otherDateButton = makeCommand(3, m_tideFrame, twipsRect(1300, 2160, 1095, 255));
    m_nextButton = makeCommand(4, m_tideFrame, twipsRect(2400, 2160, 1215, 255));
    // The list sets the step buttons' captions and tooltips for the current period.
    m_list->setStepButtons(m_previousButton, m_nextButton);
    m_graphExportButton = makeCommand(5, this, twipsRect(8400, 7280, 1575, 255));
    m_textExportButton = makeCommand(6, this, twipsRect(10080, 7280, 1575, 255));
    m_minimiseButton = makeCommand(1, this, twipsRect(8400, 7680, 3255, 255));
    // The exports of the graph and of the text are not part of this window yet.
    m_graphExportButton->setEnabled(false);
    // Both export buttons stay disabled for every period and port.
    m_textExportButton->setEnabled(false);

    // The picture's size comes from the drawing's twips constants; `readoutAt` maps mouse pixels
    // back with the same constants.
    m_graphPicture = new QFrame(this);
    m_graphPicture->setObjectName(QStringLiteral("Picture1"));
    m_graphPicture->setGeometry(
        twipsRect(0, 360, DailyGraphDrawing::kWidth, DailyGraphDrawing::kHeight));
    m_graphPicture->setCursor(Qt::CrossCursor);
    // Mouse tracking delivers moves with no button held, which `readoutAt` turns into hiding the
    // readout.
    m_graphPicture->setMouseTracking(true);
    m_graphPicture->installEventFilter(this);

    // The two markers are children of the picture, filled with their palette's window colour,
    // which `computeHeightsAndCurve` sets to the curve's colour; `readoutAt` sizes them to one
    // pixel.
    m_verticalPicture = new QFrame(m_graphPicture);
    m_verticalPicture->setObjectName(QStringLiteral("Picture4"));
    m_verticalPicture->setAutoFillBackground(true);
    m_verticalPicture->hide();
    m_horizontalPicture = new QFrame(m_graphPicture);
    m_horizontalPicture->setObjectName(QStringLiteral("Picture5"));
    m_horizontalPicture->setAutoFillBackground(true);
    m_horizontalPicture->hide();
    // The readout label shows the time and height under the mouse while the left button is held.
    m_readoutField = new QLabel(m_graphPicture);
    m_readoutField->setObjectName(QStringLiteral("Text4"));
    m_readoutField->setFont(normal);
    m_readoutField->setMargin(2);
    m_readoutField->hide();
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

// Every button press goes straight to its command; the period options and the list go through the
// handlers below, which check the flags.
void DailyGraphWindow::connectSignals() {
    connect(m_minimiseButton, &QPushButton::clicked, this, &DailyGraphWindow::minimiseWindow);
    connect(m_previousButton, &QPushButton::clicked, this, &DailyGraphWindow::previousPeriod);
    connect(m_otherDateButton, &QPushButton::clicked, this, &DailyGraphWindow::chooseOtherDate);
    connect(m_nextButton, &QPushButton::clicked, this, &DailyGraphWindow::nextPeriod);
    const std::array<DailyPeriod, 3> periods = {DailyPeriod::Day, DailyPeriod::Week,
                                                DailyPeriod::Month};
    // `toggled` fires for the option turned off and for the one turned on; only the one turned on
    // calls `choosePeriod`, so a click gives one call.
    for (std::size_t i = 0; i < periods.size(); ++i) {
        connect(m_list->options()[i], &QRadioButton::toggled, this,
                [this, period = periods[i]](bool on) {
                    if (on) {
                        choosePeriod(period);
                    }
                });
    }
    // Rows also change when the list is filled or its choice cleared in code; `chooseListLine`
    // ignores those through `m_listFilling`.
    connect(m_tideList, &QListWidget::currentRowChanged, this, &DailyGraphWindow::chooseListLine);
}

// Every colour comes from the state's table, so a changed scheme shows after this call.
void DailyGraphWindow::applyColours() {
    const QColor window = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    paintSurface(this, window, text, SurfaceText::CaptionsAndButtons);
    for (QFrame* frame :
         {m_tideFrame, m_skyFrame, m_portKindFrame, m_commandFrame, m_dateFrame, m_portFrame}) {
        styleControl(frame, window, text);
    }
    m_sky->applyColours(window, text);
    // The boxed captions of the port, the date and the zone.
    for (QLabel* label : {m_portNameLabel, m_dateLabel, m_portKindLabel, m_referencePortLabel,
                          m_tideTypeLabel, m_zoneLabel}) {
        // The boxed captions use the result background, with night vision passed on to the
        // styling.
        styleBorderedControl(label, toQColor(m_state.colours[ColourEntry::ResultBackground]), text,
                             m_state.preferences.nightVision());
    }
    for (QPushButton* button : {m_minimiseButton, m_previousButton, m_otherDateButton, m_nextButton,
                                m_graphExportButton, m_textExportButton}) {
        paintCommand(button, window, text, m_state.preferences.nightVision());
    }
    m_list->applyColours(window, text, toQColor(m_state.colours[ColourEntry::FieldBackground]),
                         m_state.preferences.nightVision());
    // The readout field uses the indicator colours, apart from the window's text colour.
    styleBorderedControl(m_readoutField, toQColor(m_state.colours[ColourEntry::IndicatorOn]),
                         toQColor(m_state.colours[ColourEntry::IndicatorText]),
                         m_state.preferences.nightVision());
    update();
}

// ---- Texts -------------------------------------------------------------------------------------

void DailyGraphWindow::retranslate() {
    // Tooltips are set first, along with the list's period captions, then the window's captions.
    setDailyToolTips();
    const Language language = m_state.language;
    setWindowTitle(programWindowTitle(daily_graph_window::kTitle.in(language)));
    m_minimiseButton->setText(daily_graph_window::kMinimiseCaption.in(language));
    m_otherDateButton->setText(daily_graph_window::kOtherDateCaption.in(language));
    m_graphExportButton->setText(daily_graph_window::kExportGraphCaption.in(language));
    m_textExportButton->setText(daily_graph_window::kExportTextCaption.in(language));
    m_sky->retranslate(language);
}

void DailyGraphWindow::setDailyToolTips() {
    const Language language = m_state.language;
    const bool on = m_state.preferences.toolTipsOn;
    // Tips are given to every control; `on` decides whether they show.
    const ToolTipSetter tip(language, on);
    tip(m_minimiseButton, daily_graph_window::kMinimiseTip);
    tip(m_otherDateButton, daily_graph_window::kOtherDateTip);
    tip(m_graphExportButton, daily_graph_window::kExportGraphTip);
    tip(m_textExportButton, daily_graph_window::kExportTextTip);
    tip(m_graphPicture, daily_graph_window::kGraphTip);
    m_list->retranslate(m_period, language, on);
}

// A subordinate port shows its kind and reference port left-aligned; a main station shows its kind
// centred and hides the reference line.
void DailyGraphWindow::showPortName() {
    const Language language = m_state.language;
    const PortData& port = m_shown.port();
    setFittedCaption(m_portNameLabel, m_shown.portName());
    if (m_shown.subordinate()) {
        m_portKindLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_portKindLabel->setText(subordinatedText(language));
        m_referencePortLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setFittedCaption(m_referencePortLabel, daily_graph_window::trimmed(port.referenceName));
        m_referencePortLabel->show();
    } else {
        m_portKindLabel->setAlignment(Qt::AlignCenter);
        m_portKindLabel->setText(mainStationText(language));
        m_referencePortLabel->hide();
    }
}

void DailyGraphWindow::showZoneCaption() {
    m_zoneLabel->setText(zoneCaption(m_shown.zone(), m_state.language));
}

void DailyGraphWindow::showTideType() {
    m_tideTypeLabel->setText(
        tideTypeText(m_shown.port().tenTable, m_shown.unit(), m_state.language));
}

// ---- Activation and rebuilding -----------------------------------------------------------------

bool DailyGraphWindow::event(QEvent* event) {
    // The widget handles activation first and its result is returned; the window's own work
    // follows.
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

// `m_activating` makes any activation that arrives while this runs return at once.
void DailyGraphWindow::activate() {
    if (m_activating) {
        return;
    }
    m_activating = true;
    retranslate();
    // A minimised window is restored on activation unless `m_windowStateKept` asks to keep it
    // once; the request is then cleared.
    if (!m_windowStateKept && (windowState() & Qt::WindowMinimized)) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    m_windowStateKept = false;

    followProgramChanges();
    m_activating = false;
}

// Stamps the latest input change and asks for all three parts, letting `mayCompute` allow work
// even after a no-port change.
void DailyGraphWindow::askRebuild() {
    m_computeAskedAt = m_state.inputChanges.latest();
    m_partsAsked = {true, true, true};
}

// Computing is allowed when the last ask is at or after the latest no-port change, or a port
// activation, unit, method or start change came after it; e.g. with no-port at 7, an ask at 9
// allows it, and an ask at 5 allows it only if such a change came later.
bool DailyGraphWindow::mayCompute() const {
    // Once no port is shown, the window computes again only when asked after that.
    const InputChanges& changes = m_state.inputChanges;
    const std::uint64_t noPort = changes.latestOf(InputChange::NoPort);
    return (m_computeAskedAt && *m_computeAskedAt >= noPort) ||
           changes.anyAfter(noPort, {InputChange::PortActivated, InputChange::Unit,
                                     InputChange::Method, InputChange::Start});
}

// A day change makes the list and the sky and curve wait; set-up waits on its own follower; an
// explicit ask makes any part wait.
DailyGraphWindow::Parts DailyGraphWindow::partsWaiting() const {
    const bool day = m_dayFollows.waiting(m_state.inputChanges);
    return {m_partsAsked.setUp || m_setUpFollows.waiting(m_state.inputChanges),
            m_partsAsked.list || day, m_partsAsked.skyAndCurve || day};
}

// Marks the current changes as followed, so the same changes start no further work.
void DailyGraphWindow::dropPartsWaiting() {
    m_partsAsked = {};
    m_setUpFollows.followed(m_state.inputChanges);
    m_dayFollows.followed(m_state.inputChanges);
}

// Work waits only when computing is allowed, a port is active and at least one part waits.
bool DailyGraphWindow::changesWaiting() const {
    const Parts parts = partsWaiting();
    return mayCompute() && m_state.hasActivePort() &&
           (parts.setUp || parts.list || parts.skyAndCurve);
}

// `refresh` is taken before any work because `dropPartsWaiting` at the end clears what it reads;
// returns false when a step fails.
bool DailyGraphWindow::followProgramChanges() {
    bool ok = true;
    if (changesWaiting()) {
        const Parts refresh = partsWaiting();
        WaitCursor busy;
        m_recomputing = true;
        // Brings `m_shown` up to date through the `followProgram` callback the follower was built
        // with.
        m_follower.follow();
        double day = m_state.dailyGraph.dailyGraphDate;
        // A date of zero or less means none was chosen: the midnight of the shown port's current
        // time is used.
        if (day <= 0.0) {
            day = midnightOf(m_shown.now(m_services.clock));
        }
        setShownDay(day);
        if (refresh.setUp) {
            // Set-up runs before the list search since it reloads `m_period`, which the search
            // bounds depend on.
            initDailyDisplay();
        }
        if (refresh.skyAndCurve) {
            showDailyDate();
            showSky();
        }
        // The curve of a subordinate port is drawn between the listed extremes: a list that was
        // never searched is searched first.
        if (refresh.list || (refresh.skyAndCurve && m_extremes->empty())) {
            // Example: a day change asks only for sky and curve, but on a first run `m_extremes`
            // is empty, so the list is searched before the curve.
            ok = computePeriodAndList();
        }
        // The curve is built only after the list succeeded, as subordinate curves need the listed
        // extremes.
        if (ok && (refresh.skyAndCurve || refresh.list || refresh.setUp)) {
            ok = computeHeightsAndCurve();
        }
        m_recomputing = false;
        dropPartsWaiting();
    }
    return ok;
}

void DailyGraphWindow::initDailyDisplay() {
    showPortName();
    showZoneCaption();
    showTideType();
    m_period = dailyPeriodFromLength(m_state.preferences.dailyPeriodLength);
    m_list->showPeriod(m_period, m_state.language, m_state.preferences.toolTipsOn);
    // In the day period no line is chosen; `m_listFilling` keeps the row change this may cause
    // away from `chooseListLine`.
    if (m_period == DailyPeriod::Day) {
        m_listFilling = true;
        m_list->clearChoice();
        m_listFilling = false;
    }
}

void DailyGraphWindow::setShownDay(double day) {
    // A day of the calendar, whatever the clock reads.
    m_shownDay = DayWithinCalendar(day);
    // The day is stored back in the state, so the next `followProgramChanges` starts from it.
    m_state.dailyGraph.dailyGraphDate = m_shownDay;
}

void DailyGraphWindow::showDailyDate() {
    m_dateLabel->setText(QString::fromStdString(
        FormatDateTimeText(m_shownDay, m_shown.zone(), m_state.language).dateText));
}

// The observer is the shown port's position; Delta T corrections come from the state.
void DailyGraphWindow::showSky() {
    const Observer observer{m_shown.observerLatitude(), m_shown.observerLongitude()};
    m_sky->show(m_shownDay, m_shown.zone(), observer, deltaTCorrections(m_state), m_state.language);
}

DailyGraphCaptions DailyGraphWindow::captions() const {
    DailyGraphCaptions shown;
    shown.portName = m_portNameLabel->text().trimmed();
    shown.date = m_dateLabel->text().trimmed();
    shown.zone = m_zoneLabel->text().trimmed();
    // The cast assigns only the inherited sky fields, leaving the port name, date and zone set
    // above.
    static_cast<DailySkyCaptions&>(shown) = m_sky->captions();
    return shown;
}

std::vector<TideEvent> DailyGraphWindow::chosenDayEvents() const {
    return m_list->chosenDayEvents(*m_extremes, m_period);
}

bool DailyGraphWindow::computePeriodAndList() {
    const DaySamplingInputs& inputs = m_shown.sampling();
    // The bounds cover the shown day's period; the search days also depend on the constituents'
    // zone and the display zone.
    m_bounds = ComputeDailyPeriodBounds(m_shownDay, m_period);
    const SearchDays days = SearchDaysForPeriod(m_bounds.firstDay, m_bounds.lastDay,
                                                inputs.tide.constituentZone, inputs.displayZone);
    Outcome<TideEventList> found = FindDailyHighLowWaters(searchInputsOf(inputs), days);
    if (!found) {
        // An empty failure detail is replaced by a generic one before `fail` hides the window.
        fail(found.detail().empty() ? std::string("high and low waters") : found.detail());
        return false;
    }
    *m_extremes = ApplySecondaryPortCorrectionsDaily(std::move(found).value(), inputs.foreign,
                                                     inputs.french, inputs.heightUnitFactor);

    m_listFilling = true;
    // A port without harmonic data gets a list of the period's dates with no tides;
    // `m_listFilling` keeps the rows set by `fill` from reaching `chooseListLine`.
    m_list->fill(inputs.tide.hasHarmonicData
                     ? FillDailyTideList(*m_extremes, m_bounds, m_shownDay, inputs.heightUnitFactor,
                                         m_state.language)
                     : FillDailyTideListNoTide(m_bounds, m_shownDay, inputs.heightUnitFactor,
                                               m_state.language),
                 m_period);
    m_listFilling = false;
    return true;
}

bool DailyGraphWindow::computeHeightsAndCurve() {
    const DaySamplingInputs& inputs = m_shown.sampling();
    // The shown day's heights are sampled with the listed extremes, which subordinate curves need.
    Outcome<SampleDayPair> sampled =
        ComputeSampleDay(inputs, *m_extremes, m_shownDay, SamplingUse::DailyGraph);
    if (!sampled) {
        fail(sampled.detail());
        return false;
    }
    *m_samples = std::move(sampled).value();

    DailyGraphInputs graph;
    graph.scale =
        ComputeDailyGraphScale(inputs.tide, inputs.foreign, inputs.french, inputs.heightUnitFactor);
    graph.heightUnitFactor = inputs.heightUnitFactor;
    // The mean level is the extended method's z0 or the table's mean level, divided by 100 and by
    // the unit factor: 350 with a factor of 1 gives 3.5.
    const float z0 = inputs.tide.method == PredictionMethod::Extended
                         ? inputs.tide.constituents.z0
                         : inputs.tide.tenTable.meanLevel;
    graph.meanLevel = z0 / 100.0f / inputs.heightUnitFactor;
    graph.subordinate = m_shown.subordinate();
    const int index = m_shown.portIndexIn(m_state);
    // The curve colours are chosen only for a valid port index; otherwise the drawing keeps the
    // inputs' defaults.
    if (m_state.portList.isValidIndex(index)) {
        const PortListEntry& entry = m_state.portList.at(index);
        graph.mainCurveEntry = portCategoryEntry(
            databaseNumber(graph.subordinate ? entry.referenceDatabase : entry.database), false);
        graph.subordinateCurveEntry = portCategoryEntry(databaseNumber(entry.database), true);
    }
    graph.portName = m_shown.portName();
    graph.referenceName = daily_graph_window::trimmed(m_shown.port().referenceName);
    // A half of the sampled day whose branch is `None` leaves its curve empty.
    if (m_samples->first.branch != SamplingBranch::None) {
        graph.firstCurve =
            QVector<float>(m_samples->first.heights.begin(), m_samples->first.heights.end());
    }
    if (m_samples->second.branch != SamplingBranch::None) {
        graph.secondCurve =
            QVector<float>(m_samples->second.heights.begin(), m_samples->second.heights.end());
    }
    // The new drawing replaces and destroys the previous one.
    m_drawing = std::make_unique<DailyGraphDrawing>(std::move(graph), m_state.colours);

    const QColor curve =
        toQColor(m_state.colours[graph.subordinate ? m_drawing->inputs().subordinateCurveEntry
                                                   : m_drawing->inputs().mainCurveEntry]);
    // Both readout markers take the colour of the curve that is drawn, subordinate or main.
    for (QFrame* marker : {m_verticalPicture, m_horizontalPicture}) {
        QPalette palette = marker->palette();
        palette.setColor(QPalette::Window, curve);
        marker->setPalette(palette);
    }
    m_graphPicture->update();
    return true;
}

void DailyGraphWindow::followProgram(const FollowStep& step) {
    m_shown.follow(step);
}

// A day change alone rebuilds date, sky, list and curve directly; set-up runs only when it waits
// on its own.
void DailyGraphWindow::recomputeChain() {
    // A port, zone, unit or method the window has not followed yet is followed before the new
    // day shows: the day, its sky, the list and the curve are built again for what it follows.
    if (changesWaiting()) {
        m_partsAsked.list = true;
        m_partsAsked.skyAndCurve = true;
        followProgramChanges();
        return;
    }
    WaitCursor busy;
    m_recomputing = true;
    showDailyDate();
    showSky();
    // The curve is skipped when the list search fails, since `fail` has already hidden the window.
    if (computePeriodAndList()) {
        computeHeightsAndCurve();
    }
    m_recomputing = false;
    dropPartsWaiting();
}

// The flags are reset and the waiting parts dropped before hiding, so nothing stays blocked when
// the window comes back.
void DailyGraphWindow::fail(const std::string& detail) {
    m_recomputing = false;
    m_listFilling = false;
    dropPartsWaiting();
    hide();
    emit calculationFailed(QString::fromStdString(detail));
    // `CloseCalculationForms`: the calculation windows close (this one through the closer its
    // owner registered), the main window comes back and reports the error at its next activation.
    m_state.recovery.closeCalculationForms();
}

// ---- Commands ----------------------------------------------------------------------------------

void DailyGraphWindow::previousPeriod() {
    // Steps back one whole period from the shown day, then rebuilds everything for it.
    setShownDay(StepDailyPeriod(m_shownDay, m_period, -1));
    recomputeChain();
}

void DailyGraphWindow::nextPeriod() {
    setShownDay(StepDailyPeriod(m_shownDay, m_period, +1));
    recomputeChain();
}

void DailyGraphWindow::chooseOtherDate() {
    // Stamping the request lets `mayCompute` allow the rebuild even after a no-port change.
    m_computeAskedAt = m_state.inputChanges.latest();
    // A picker set elsewhere is used as is; otherwise one is created on first use and reused.
    if (m_calendar == nullptr) {
        if (!m_ownCalendar) {
            m_ownCalendar = std::make_unique<CalendarPicker>(
                m_state, CalendarPickerKind::PerpetuelHorloger, m_services, this);
        }
        m_calendar = m_ownCalendar.get();
    }
    m_calendar->setInstanceDate(m_shownDay);
    const int result = runDialogOver(m_services, *m_calendar, this);
    // A cancelled picker leaves the shown day and everything computed as they were.
    if (result == QDialog::Accepted) {
        // The picked instant is turned into its midnight before it becomes the shown day.
        setShownDay(midnightOf(m_calendar->instanceDate()));
        recomputeChain();
    }
}

void DailyGraphWindow::minimiseWindow() {
    // The readout and markers are hidden first, so none remains when the window is restored.
    hideReadout();
    showMinimized();
}

void DailyGraphWindow::choosePeriod(DailyPeriod period) {
    // The option is checked even while recomputing, so the shown option always matches; only then
    // does the call stop.
    m_list->checkPeriod(period);
    if (m_recomputing) {
        return;
    }
    m_period = period;
    m_list->showPeriod(m_period, m_state.language, m_state.preferences.toolTipsOn);
    // The period is stored as a preference; a failed save is ignored.
    m_state.preferences.dailyPeriodLength = static_cast<std::int16_t>(period);
    // The period is a preference; a failed save keeps the choice for this run.
    static_cast<void>(storePreferences(m_state));
    // A rebuild needs an active port and a shown day above zero.
    if (m_state.hasActivePort() && m_shownDay > 0.0) {
        recomputeChain();
    }
}

void DailyGraphWindow::chooseListLine(int row) {
    // Rows set in code and the −1 of an empty choice are ignored.
    if (m_listFilling || row < 0) {
        return;
    }
    m_listFilling = true;
    // The day period allows no chosen line, so any click clears the choice.
    if (m_period == DailyPeriod::Day) {
        m_list->clearChoice();
        m_listFilling = false;
        return;
    }
    const double before = m_shownDay;
    // `dayOfListLine` may find no day for a line; the shown day then stays as it was.
    const std::optional<double> day =
        dayOfListLine(m_list->lines(), row, m_bounds, m_state.language);
    if (changesWaiting()) {
        // The day of the line as the list shows it, then the port, zone, unit or method the
        // window has not followed yet: the list is searched again around that day.
        setShownDay(day.value_or(before));
        recomputeChain();
        m_listFilling = false;
        return;
    }
    // A line of another day in the list redraws the date, sky and curve only: the list already
    // covers that day.
    if (day && *day != before) {
        setShownDay(*day);
        WaitCursor busy;
        showDailyDate();
        showSky();
        if (!computeHeightsAndCurve()) {
            // A failed curve returns at once; `fail` has already reset the flags and hidden the
            // window.
            return;
        }
    }
    // Clicking a high or low water line chooses the date line above it and shows it at the top.
    m_list->chooseDateLineOf(row);
    m_listFilling = false;
    dropPartsWaiting();
}

void DailyGraphWindow::selectNextDateLine() {
    m_list->chooseNextDateLine();
}

void DailyGraphWindow::selectPreviousDateLine() {
    m_list->choosePreviousDateLine();
}

// ---- Keyboard, mouse and painting --------------------------------------------------------------

void DailyGraphWindow::keyPressEvent(QKeyEvent* event) {
    // Escape minimises like the minimise button.
    if (event->key() == Qt::Key_Escape) {
        minimiseWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Mouse and paint events of the graph picture are consumed here; `Leave` hides the readout and
// passes the event on.
bool DailyGraphWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_graphPicture) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(m_graphPicture);
            paintGraph(painter);
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            readoutAt(mouse->position().toPoint(), mouse->buttons() & Qt::LeftButton);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                readoutAt(mouse->position().toPoint(), true);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            hideReadout();
            return true;
        case QEvent::Leave:
            hideReadout();
            break;
        default:
            break;
        }
    }
    // In the day period the list holds no choosable line, so its focus moves to the day option;
    // returning false still delivers the focus event.
    if (watched == m_tideList && event->type() == QEvent::FocusIn && m_period == DailyPeriod::Day) {
        m_list->dayOption()->setFocus();
        return false;
    }
    // Keys are checked for every filtered control; the arrows act on date lines only inside the
    // list, and elsewhere keep their usual action.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            minimiseWindow();
            return true;
        }
        const bool inList = watched == m_tideList;
        if (key->key() == Qt::Key_PageDown || (inList && key->key() == Qt::Key_Down)) {
            selectNextDateLine();
            return true;
        }
        if (key->key() == Qt::Key_PageUp || (inList && key->key() == Qt::Key_Up)) {
            selectPreviousDateLine();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Before any drawing exists the picture shows only the graph background.
void DailyGraphWindow::paintGraph(QPainter& painter) {
    if (m_drawing) {
        m_drawing->paint(painter, QRectF(m_graphPicture->rect()));
    } else {
        painter.fillRect(m_graphPicture->rect(),
                         toQColor(m_state.colours[ColourEntry::GraphBackground]));
    }
}

void DailyGraphWindow::readoutAt(QPoint pixels, bool buttonHeld) {
    // The position is stored even when the readout is hidden.
    m_lastMouse = pixels;
    if (!m_drawing || m_graphPicture->width() <= 0 || m_graphPicture->height() <= 0) {
        hideReadout();
        return;
    }
    // Pixels map back to twips by the ratio of the twips size to the shown size: if `kWidth` were
    // 7920 on a 528-pixel picture, the ratio is 15 and x = 100 pixels reads at 1500 twips.
    const double toTwipsX =
        static_cast<double>(DailyGraphDrawing::kWidth) / m_graphPicture->width();
    const double toTwipsY =
        static_cast<double>(DailyGraphDrawing::kHeight) / m_graphPicture->height();
    const QPointF twips(pixels.x() * toTwipsX, pixels.y() * toTwipsY);
    const int minute = DailyGraphDrawing::minuteOfX(twips.x());
    const QVector<float>& curve = m_drawing->readoutCurve();
    // The readout shows only with the left button held inside the plotting area and a curve to
    // read.
    if (!buttonHeld || !DailyGraphDrawing::inPlottingArea(twips) || curve.isEmpty()) {
        hideReadout();
        return;
    }
    // A minute outside the curve, which holds one height per minute, leaves the readout as it was.
    if (minute < 0 || minute >= curve.size()) {
        return;
    }
    const float height = curve[minute];
    const Language language = m_state.language;
    // The height in the unit of the curve it is read from.
    m_readoutField->setText(
        QString::fromStdString(FormatTimeText(m_shownDay + minute / 1440.0, language)) +
        QStringLiteral(" : ") +
        QString::fromStdString(
            FormatHeightText(height, m_drawing->inputs().heightUnitFactor, language)));
    m_readoutField->adjustSize();

    // The plot lies between bands of one hour height at top and bottom; `plotRight` stops before
    // the label column.
    const int plotTop = twipsToPixels(DailyGraphDrawing::kHourHeight);
    const int plotHeight = m_graphPicture->height() - 2 * plotTop;
    const int plotRight = static_cast<int>(
        std::lround((DailyGraphDrawing::kWidth - DailyGraphDrawing::kLabelWidth) / toTwipsX));
    const int y = static_cast<int>(std::lround(m_drawing->yOfHeight(height) / toTwipsY));
    m_verticalPicture->setGeometry(pixels.x(), plotTop, 1, plotHeight);
    m_horizontalPicture->setGeometry(0, y, plotRight, 1);

    int left = pixels.x();
    int top = pixels.y();
    // The field flips left when it would pass `plotRight`: with `plotRight` 480 and a field 120
    // wide, x = 400 exceeds 360, so the field starts at 280.
    if (left > plotRight - m_readoutField->width()) {
        left -= m_readoutField->width();
    }
    // It flips upward the same way when it would run into the bottom band.
    if (top > m_graphPicture->height() - plotTop - m_readoutField->height()) {
        top -= m_readoutField->height();
    }
    m_readoutField->move(left, top);
    m_verticalPicture->show();
    m_horizontalPicture->show();
    m_readoutField->show();
    // Raised so the field stays above the markers.
    m_readoutField->raise();
}

void DailyGraphWindow::hideReadout() {
    m_verticalPicture->hide();
    m_horizontalPicture->hide();
    m_readoutField->hide();
}

QString DailyGraphWindow::readoutText() const {
    return m_readoutField->text();
}

bool DailyGraphWindow::readoutShown() const {
    return !m_readoutField->isHidden();
}

// Draws like `paintGraph` at any size, starting from the same background for an image taken before
// the first drawing.
QImage DailyGraphWindow::renderGraph(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(toQColor(m_state.colours[ColourEntry::GraphBackground]));
    if (m_drawing) {
        QPainter painter(&image);
        m_drawing->paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

QImage DailyGraphWindow::renderMoon(QSize size) const {
    return m_sky->renderMoon(size);
}

} // namespace zephrune
