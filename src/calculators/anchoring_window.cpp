#include "calculators/anchoring_window.h"

#include "calculators/anchoring_report.h"
#include "calculators/clipboard_text_export.h"
#include "calculators/clock_picker.h"
#include "calculators/daily_graph_drawing.h"
#include "calculators/export_options_dialogs.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/height_table.h"
#include "engine/height_unit.h"
#include "engine/texts.h"
#include "platform/clock.h"
#include "platform/depth_source.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/run_after_event.h"
#include "ui/settings_save.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"
#include "ui/window_services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zephrune {

namespace {

constexpr int kDebounceMs = 1000;

constexpr TextPair kNoReading = {
    "Une erreur s'est produite lors de la lecture des données du sondeur\n\nVérifiez que "
    "l'instrument est en marche et contrôlez les paramètres de la connexion NMEA.",
    "An error occurred when reading echo sounder data !\n\nCheck this device and adjust NMEA "
    "connection settings."};
constexpr TextPair kNoTideAtReading = {
    "La hauteur de la marée à l'instant de la lecture du sondeur ne peut pas être calculée : "
    "la sonde n'est pas modifiée.",
    "The height of the tide at the time of the echo-sounder reading cannot be computed: the "
    "charted depth is left as it was."};

// The text of a height of `list`, laid out as its items.
HeightChoiceList::ValueText valueTextOf(AnchoringList list) {
    return [list](float metres, float unit) { return anchoringValueText(list, metres, unit); };
}

} // namespace

AnchoringWindow::AnchoringWindow(AppState& state, WindowServices services, DepthSource& sounder,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_services(std::move(services)),
      m_sounder(sounder), m_waiting(this, QStringLiteral("Timer1"), kDebounceMs,
                                    [this] { return applyWaitingChange(); }),
      m_activation(new RunAfterEvent(this)),
      m_follower(state, *this, &AnchoringWindow::followProgram) {
    setObjectName(QStringLiteral("CalculMouillage"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildUi();
    connectSignals();
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
    if (m_state.preferences.anchoringDays <= 0) {
        m_state.preferences.anchoringDays = 1;
    }
    m_follower.follow();
    m_start = clockMinuteOf(m_shown.now(m_services.clock));
    askCalculation();
    applyColours();
    retranslate();
}

AnchoringWindow::~AnchoringWindow() = default;

// ---- Activation and calculation -----------------------------------------------------------------

bool AnchoringWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !m_activating) {
        const bool result = QWidget::event(event);
        // Once the window is active and drawn, through the kit: the calculation may tell that a
        // charted depth was out of range or that the settings cannot be saved, never over another
        // modal window nor while the program ends.
        m_activation->post([this] { activate(); });
        return result;
    }
    return QWidget::event(event);
}

void AnchoringWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        m_minimised = isMinimized();
        showCurrentDepth();
    }
}

bool AnchoringWindow::activationPending() const {
    return m_activation->pending();
}

void AnchoringWindow::activate() {
    if (m_activating) {
        return;
    }
    m_activating = true;
    retranslate();
    m_sounderButton->setEnabled(m_state.preferences.echoSounderOffset != kOffsetNotSet);
    recalculateIfNeeded();
    m_activating = false;
}

bool AnchoringWindow::calculationWaiting() const {
    return m_calculationAsked || m_follows.waiting(m_state.inputChanges);
}

bool AnchoringWindow::recalculateIfNeeded() {
    if (!calculationWaiting()) {
        return true;
    }
    // The calculation takes every input as it is now: a change that waited for the debounce is in
    // it.
    m_waiting.cancel();
    WaitCursor busy;
    m_follower.follow();
    if (!prepare() || !run()) {
        return false;
    }
    m_calculationAsked = false;
    m_follows.followed(m_state.inputChanges);
    return true;
}

void AnchoringWindow::followProgram(const FollowStep& step) {
    const bool shown = m_shown.taken();
    const float zoneBefore = m_shown.zone();
    m_shown.follow(step);
    if (shown) {
        // A zone is how the start is written: the start keeps its instant.
        m_start += static_cast<double>(m_shown.zone() - zoneBefore) / 24.0;
    }
}

ColourEntry AnchoringWindow::curveEntry() const {
    const int index = m_shown.portIndexIn(m_state);
    if (!m_state.portList.isValidIndex(index)) {
        return ColourEntry::BuiltInMainPort;
    }
    const PortListEntry& entry = m_state.portList.at(index);
    const bool subordinate = entry.kind != PortRecordKind::Main;
    const auto database = [](PortDatabaseId id) {
        const int n = static_cast<int>(id);
        return n >= 1 && n <= 4 ? n : 1;
    };
    return portCategoryEntry(database(subordinate ? entry.database : entry.referenceDatabase),
                             subordinate);
}

bool AnchoringWindow::prepare() {
    PreferencesState& prefs = m_state.preferences;
    // Every instant of the period writes a date of the calendar, in the zone it is written in.
    m_start = AnchoringStartWithinCalendar(m_start, prefs.anchoringDays);
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_listsFilling = true;
        showPortTitle();
        showStartDate();
        showDuration();
        const DaySamplingInputs& inputs = m_shown.sampling();
        const Outcome<float> height = ComputeHeightAtInstant(inputs, m_start);
        if (!height) {
            m_listsFilling = false;
            fail();
            return false;
        }
        m_startTideHeight = *height;
        m_tideMaxHeight =
            ComputeDailyGraphScale(inputs.tide, inputs.foreign, inputs.french, m_shown.unit()).top;
        prefs.draft = anchoringDraftOrClearanceInRange(prefs.draft);
        prefs.waterClearance = anchoringDraftOrClearanceInRange(prefs.waterClearance);
        const ChartedDepthCheck check = checkChartedDepth(prefs.chartedDepth, m_shown.unit());
        if (check.clamped) {
            prefs.chartedDepth = check.metres;
            m_listsFilling = false;
            QApplication::beep();
            MessageRequest request;
            request.text = chartedDepthRangeMessage(m_shown.unit(), m_state.language);
            request.helpTopic = kHelpTopic;
            m_services.messages.show(request);
            continue; // once more with the depth in range
        }
        fillLists();
        storePreferences();
        m_listsFilling = false;
        return true;
    }
    m_listsFilling = false;
    return true;
}

void AnchoringWindow::fillLists() {
    const PreferencesState& prefs = m_state.preferences;
    const float u = m_shown.unit();
    const float top = initialDepthListTop(u, m_tideMaxHeight);
    if (u != m_initialDepthList.unitFactor() || top != m_initialTop) {
        m_initialTop = top;
        m_initialDepthList.fill(anchoringListItems(AnchoringList::InitialDepth, u, top),
                                anchoringListGrid(AnchoringList::InitialDepth, u, top), u);
    }
    if (u != m_chartedDepthList.unitFactor()) {
        m_chartedDepthList.fill(anchoringListItems(AnchoringList::ChartedDepth, u),
                                anchoringListGrid(AnchoringList::ChartedDepth, u), u);
        const QStringList draft = anchoringListItems(AnchoringList::DraftOrClearance, u);
        const HeightListGrid grid = anchoringListGrid(AnchoringList::DraftOrClearance, u);
        m_draftList.fill(draft, grid, u);
        m_clearanceList.fill(draft, grid, u);
    }
    // The lists show the values calculated with, in the unit of the day, and never change them: a
    // value between two items (6 ft in metres, a sounder reading, 1.50 m in fathoms) gets a line
    // of its own, in its place, written as the graph title and the export write it. A place dry at
    // the start shows the initial depth 0.
    m_initialDepthList.showHeight(shownInitialDepth(), valueTextOf(AnchoringList::InitialDepth));
    m_chartedDepthList.showHeight(prefs.chartedDepth, valueTextOf(AnchoringList::ChartedDepth));
    m_draftList.showHeight(prefs.draft, valueTextOf(AnchoringList::DraftOrClearance));
    m_clearanceList.showHeight(prefs.waterClearance, valueTextOf(AnchoringList::DraftOrClearance));
}

float AnchoringWindow::shownInitialDepth() const {
    return std::max(0.0f, m_startTideHeight + m_state.preferences.chartedDepth);
}

bool AnchoringWindow::run() {
    const PreferencesState& prefs = m_state.preferences;
    setBusy(true);
    for (QLabel* label :
         {m_maximumLine.first, m_minimumLine.first, m_leastDepthLabels[0], m_leastDepthLabels[1],
          m_leastDepthLabels[2], m_maximumLine.second, m_minimumLine.second,
          m_firstChangeLines[0].first, m_firstChangeLines[0].second, m_firstChangeLines[1].first,
          m_firstChangeLines[1].second, m_firstChangeLines[2].first,
          m_firstChangeLines[2].second}) {
        label->clear();
        label->hide();
    }
    m_eventList->clear();
    m_balloonPicture->hide();

    AnchoringInputs inputs;
    inputs.sampling = m_shown.sampling();
    inputs.start = m_start;
    inputs.days = prefs.anchoringDays;
    inputs.levels = {prefs.chartedDepth, prefs.draft, prefs.waterClearance};
    inputs.startTideHeight = m_startTideHeight;
    Outcome<AnchoringResult> outcome = RunAnchoringCalculation(inputs);
    setBusy(false);
    if (!outcome) {
        fail();
        return false;
    }
    m_result = std::make_unique<AnchoringResult>(std::move(outcome).value());
    ++m_calculations;

    AnchoringGraphInputs graph;
    graph.language = m_state.language;
    graph.start = m_result->start;
    graph.days = m_result->days;
    graph.levels = m_result->levels;
    graph.unit = m_shown.unit();
    graph.tideMaxHeight = m_tideMaxHeight;
    graph.curveEntry = curveEntry();
    graph.curve = m_result->curve;
    graph.night = m_state.preferences.nightVision();
    m_graph = std::make_unique<AnchoringGraph>(std::move(graph), m_state.colours);
    m_graphPicture->update();

    showResults();
    showCurrentDepth();
    m_eventLines = anchoringEventList(*m_result, m_state.language);
    m_eventList->addItems(m_eventLines);
    m_balloonHeading.clear();
    storePreferences();
    return true;
}

void AnchoringWindow::showResults() {
    if (!m_result) {
        return;
    }
    const AnchoringResultTexts texts =
        anchoringResultTexts(*m_result, m_shown.unit(), m_state.language);
    const QColor plain = toQColor(m_state.colours[ColourEntry::Text]);
    const QColor marked = toQColor(m_state.colours[ColourEntry::EmphasisedText]);
    const auto showLine = [&](const ResultLineLabels& labels, const AnchoringResultLine& line,
                              std::optional<QColor> colour) {
        QLabel* a = labels.first;
        QLabel* b = labels.second;
        a->setText(line.first);
        b->setText(line.second);
        QFont font = b->font();
        font.setUnderline(line.secondUnderlined);
        b->setFont(font);
        a->adjustSize();
        a->setFixedHeight(b->height());
        b->move(a->x() + a->width(), b->y());
        b->adjustSize();
        if (colour) {
            for (QLabel* label : {a, b}) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, *colour);
                label->setPalette(palette);
            }
        }
        a->show();
        b->show();
    };
    showLine(m_maximumLine, texts.maximum, std::nullopt);
    showLine(m_minimumLine, texts.minimum, std::nullopt);
    for (std::size_t kind = 0; kind < 3; ++kind) {
        const AnchoringResultLine& line = texts.firstChange[kind];
        showLine(m_firstChangeLines[kind], line, line.settled ? plain : marked);
    }
    for (std::size_t kind = 0; kind < 3; ++kind) {
        QLabel* label = m_leastDepthLabels[kind];
        label->setText(texts.leastInitialDepths[kind]);
        label->show();
    }
}

void AnchoringWindow::setBusy(bool busy) {
    // In this order: a focused control that is disabled hands the focus on to the next one.
    const std::array<QWidget*, 8> inputs = {
        m_exportButton,   m_chartedDepthBox, m_changeStartButton, m_initialDepthBox,
        m_startNowButton, m_draftBox,        m_minimiseButton,    m_clearanceBox};
    for (QWidget* control : inputs) {
        control->setEnabled(!busy);
    }
    m_daysBar->setEnabled(!busy);
    m_eventList->setEnabled(!busy);
    m_graphPicture->setEnabled(!busy);
}

void AnchoringWindow::fail() {
    m_waiting.cancel();
    hide();
    // `CloseCalculationForms`: the calculation windows close, the main window comes back and
    // reports the error at its next activation.
    m_state.recovery.closeCalculationForms();
}

void AnchoringWindow::showPortTitle() {
    m_portLabel->setText(m_shown.portName() + QStringLiteral("   ") +
                         zoneCaption(m_shown.zone(), m_state.language));
}

void AnchoringWindow::showStartDate() {
    // The date and the time to the minute ("08 heures 06"); the zone is the title band's. The
    // date is that of the minute shown, so that 23:59:45 reads as midnight of the next day.
    const std::optional<ShownMinute> minute = ShownMinuteOf(m_start);
    const double shown = minute ? minute->instant() : m_start;
    const DateTimeTexts texts = FormatDateTimeText(shown, m_shown.zone(), m_state.language);
    setFittedCaption(m_startLabel,
                     QString::fromStdString(texts.dateText) + QLatin1Char(' ') +
                         QString::fromStdString(FormatTimeText(shown, m_state.language)));
}

void AnchoringWindow::showDuration() {
    PreferencesState& prefs = m_state.preferences;
    const int days = AnchoringPeriodDays(m_start, std::clamp<int>(prefs.anchoringDays, 1, 366));
    prefs.anchoringDays = static_cast<std::int16_t>(days);
    const bool filling = m_listsFilling;
    m_listsFilling = true;
    m_daysBar->setMaximum(days >= 365 ? days : AnchoringPeriodDays(m_start, 365));
    m_daysBar->setValue(days);
    m_listsFilling = filling;
    m_durationLabel->setText(anchoringDurationText(days, m_state.language));
}

// ---- Inputs
// --------------------------------------------------------------------------------------

void AnchoringWindow::inputChanged() {
    m_waiting.waitUntilStill(WaitingCalculation::Pace::Restart);
}

void AnchoringWindow::debounceTick() {
    m_waiting.tick();
}

bool AnchoringWindow::applyWaitingChange() {
    storePreferences();
    askCalculation();
    return recalculateIfNeeded();
}

void AnchoringWindow::saveWaitingChange() {
    if (m_waiting.cancel()) {
        storePreferences();
    }
}

void AnchoringWindow::saveWhatWaits() {
    if (m_waiting.waiting()) {
        storePreferences();
    }
}

void AnchoringWindow::closeEvent(QCloseEvent* event) {
    saveWaitingChange();
    QWidget::closeEvent(event);
}

bool AnchoringWindow::finishPendingCalculation() {
    // A change that waits for the timer is calculated now, with whatever the main window marked.
    return m_waiting.finishNow() && recalculateIfNeeded();
}

void AnchoringWindow::storePreferences() {
    saveSettingsOrTell(m_state, m_services.messages);
}

// Each list gives the height its line shows, in the unit the list shows (HeightChoiceList): a
// window that has not yet followed a change of unit, or of port, takes the choice as the user saw
// it (the wheel reaches an inactive window).
void AnchoringWindow::chooseChartedDepth(int index) {
    if (m_listsFilling || index < 0) {
        return;
    }
    const float depth = m_chartedDepthList.takeChoice(index, [](int item, float u) {
        return anchoringItemValue(AnchoringList::ChartedDepth, item, u);
    });
    if (depth == m_state.preferences.chartedDepth) {
        return; // the depth in use
    }
    m_state.preferences.chartedDepth = depth;
    storePreferences();
    inputChanged();
}

void AnchoringWindow::chooseInitialDepth(int index) {
    if (m_listsFilling || index < 0) {
        return;
    }
    // The initial depth at the start the list was filled for, with the tide of that start.
    const float top = m_initialTop;
    const float initial = m_initialDepthList.takeChoice(index, [top](int item, float u) {
        return anchoringItemValue(AnchoringList::InitialDepth, item, u, top);
    });
    if (initial == shownInitialDepth()) {
        return; // the depth in use
    }
    m_state.preferences.chartedDepth = initial - m_startTideHeight;
    // Saved now, like the other lists: a later reading of the preferences finds the choice.
    storePreferences();
    inputChanged();
}

void AnchoringWindow::chooseDraft(int index) {
    if (m_listsFilling || index < 0) {
        return;
    }
    const float draft = m_draftList.takeChoice(index, [](int item, float u) {
        return anchoringItemValue(AnchoringList::DraftOrClearance, item, u);
    });
    if (draft == m_state.preferences.draft) {
        return; // the draft in use
    }
    m_state.preferences.draft = draft;
    storePreferences();
    inputChanged();
}

void AnchoringWindow::chooseClearance(int index) {
    if (m_listsFilling || index < 0) {
        return;
    }
    const float clearance = m_clearanceList.takeChoice(index, [](int item, float u) {
        return anchoringItemValue(AnchoringList::DraftOrClearance, item, u);
    });
    if (clearance == m_state.preferences.waterClearance) {
        return; // the clearance in use
    }
    m_state.preferences.waterClearance = clearance;
    storePreferences();
    inputChanged();
}

void AnchoringWindow::chooseDays(int days) {
    if (m_listsFilling) {
        return;
    }
    const int length = AnchoringPeriodDays(m_start, days);
    m_state.preferences.anchoringDays = static_cast<std::int16_t>(length);
    m_durationLabel->setText(anchoringDurationText(length, m_state.language));
    inputChanged();
}

// ---- Commands
// ------------------------------------------------------------------------------------

void AnchoringWindow::changeStart() {
    // The clock opens on the start in the zone the window shows and keeps that zone; the start
    // chosen is the instant it showed, written in the zone the window shows.
    ClockPicker clock(m_state, ClockPickerKind::Mouillage, m_start, m_shown.zone(), m_services,
                      this);
    clock.setCalendarRunner([this](CalendarPicker& calendar) { return m_services.run(calendar); });
    if (m_services.run(clock) == QDialog::Accepted) {
        m_start = clock.startIn(m_shown.zone());
        askCalculation();
    }
    activate();
}

void AnchoringWindow::startNow() {
    // On the whole minute of now, as the start label and the clock show it and as a start chosen
    // on the clock is: the calculation starts at the minute every control shows.
    m_start = clockMinuteOf(m_shown.now(m_services.clock));
    askCalculation();
    recalculateIfNeeded();
}

void AnchoringWindow::minimiseWindow() {
    // Back to the inputs as saved: only this window's own fields are read again, so the settings
    // that other windows changed and have not saved yet are kept.
    const Outcome<PreferencesState> saved = LoadPreferences(m_state.paths);
    if (saved) {
        PreferencesState& prefs = m_state.preferences;
        const bool changed = prefs.chartedDepth != saved->chartedDepth ||
                             prefs.anchoringDays != saved->anchoringDays ||
                             prefs.draft != saved->draft ||
                             prefs.waterClearance != saved->waterClearance;
        prefs.chartedDepth = saved->chartedDepth;
        prefs.anchoringDays = saved->anchoringDays;
        prefs.draft = saved->draft;
        prefs.waterClearance = saved->waterClearance;
        if (changed) {
            askCalculation();
        }
    }
    m_waiting.cancel();
    showMinimized();
    m_minimised = true;
    showCurrentDepth();
}

void AnchoringWindow::readSounder() {
    if (m_listsFilling) {
        return;
    }
    std::optional<float> reading;
    {
        WaitCursor busy;
        reading = m_sounder.readDepth(this);
    }
    if (programEndBegun()) {
        return; // the end ended the reading: nothing is told, nothing changes
    }
    MessageRequest request;
    if (!reading) {
        request.text = kNoReading.in(m_state.language);
        m_services.messages.show(request);
        return;
    }
    // The depth read now goes with the tide now, whatever the start of the calculation.
    const Outcome<float> tideNow =
        ComputeHeightAtInstant(m_shown.sampling(), m_shown.now(m_services.clock));
    if (!tideNow) {
        request.text = kNoTideAtReading.in(m_state.language);
        m_services.messages.show(request);
        return;
    }
    m_state.preferences.chartedDepth =
        ChartedDepthFromSounder(*reading, m_state.preferences.echoSounderOffset, *tideNow);
    storePreferences();
    inputChanged();
}

void AnchoringWindow::exportReport() {
    if (!finishPendingCalculation() || !m_result) {
        return; // a failed calculation has closed the window
    }
    ExportChoiceDialog dialog(ExportChoiceKind::Anchoring, m_state, m_services.help, this);
    if (m_services.run(dialog) != QDialog::Accepted || !dialog.confirmed()) {
        return;
    }
    setBusy(true);
    WaitCursor busy;
    AnchoringReportInputs inputs;
    inputs.language = m_state.language;
    // The port, zone and unit the results were built for: the clock may have carried the program
    // into summer time, or the main window changed the port, while the dialog waited.
    inputs.portName = m_shown.portName();
    inputs.displayZone = m_shown.zone();
    inputs.heightUnitFactor = m_shown.unit();
    inputs.hasHarmonicData = m_shown.hasHarmonicData();
    const ClipboardTextFormat format = clipboardTextFormatOf(m_state.preferences);
    inputs.asRichText = format.asRichText;
    for (std::size_t i = 0; i < inputs.options.size(); ++i) {
        inputs.options[i] = m_state.preferences.anchoringExportOptions[i] != 0;
    }
    const bool progress =
        inputs.hasHarmonicData && anchoringReportShowsProgress(m_result->days, inputs.options);
    if (progress) {
        m_writingProgressPicture->setValue(0);
        m_formattingProgressPicture->setValue(0);
        m_formattingLabel->hide();
        m_formattingProgressPicture->hide();
        m_exportProgressPicture->show();
        m_exportProgressPicture->raise();
        m_exportProgressPicture->repaint();
    }
    const DaySamplingInputs& sampling = m_shown.sampling();
    const ExportPieces pieces = BuildAnchoringReport(
        inputs, *m_result,
        [&sampling](double midnight) { return CorrectedExtremesOfDay(sampling, midnight); },
        [this, progress](double done) {
            if (progress) {
                m_writingProgressPicture->setValue(static_cast<int>(done * 1000));
                m_writingProgressPicture->repaint();
            }
        });
    if (progress) {
        m_formattingLabel->show();
        m_formattingProgressPicture->show();
        m_formattingProgressPicture->setValue(1000);
        m_exportProgressPicture->repaint();
    }
    publishTextReport(m_services.clipboard, pieces, format);
    m_exportProgressPicture->hide();
    setBusy(false);
}

void AnchoringWindow::showCurrentDepth() {
    // The depth now at the port and anchorage shown, in the unit shown.
    const Outcome<float> now =
        ComputeHeightAtInstant(m_shown.sampling(), m_shown.now(m_services.clock));
    if (!now) {
        setWindowTitle(m_minimised ? QString() : anchoringWindowTitle(m_state.language));
        return;
    }
    const QString depth =
        anchoringDepthText(*now, m_state.preferences.chartedDepth, m_shown.unit());
    setWindowTitle(anchoringDepthTitle(depth, m_minimised, m_state.language));
}

// ---- The graph's readout ---------------------------------------------------------------------

QStringList AnchoringWindow::eventListLines() const {
    return m_eventLines;
}

QImage AnchoringWindow::renderGraph(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(AnchoringGraph::ground(m_state.preferences.nightVision()));
    if (m_graph) {
        QPainter painter(&image);
        m_graph->paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

QString AnchoringWindow::readoutAt(QPoint pixels, bool buttonHeld) {
    if (!m_graph || !m_result) {
        return QString();
    }
    const double toTwipsX = double(AnchoringGraph::kWidth) / m_graphPicture->width();
    const double toTwipsY = double(AnchoringGraph::kHeight) / m_graphPicture->height();
    const QPointF twips(pixels.x() * toTwipsX, pixels.y() * toTwipsY);
    if (!AnchoringGraph::overPlot(twips)) {
        m_balloonPicture->hide();
        m_crossHairVerticalPicture->hide();
        m_crossHairHorizontalPicture->hide();
        return QString();
    }
    const double instant = m_graph->instantAt(twips.x());
    const double day = midnightOf(instant);
    const Language language = m_state.language;
    QString text;
    if (buttonHeld) {
        // The depth of the port and in the unit the graph was drawn for, whatever the main window
        // has changed since.
        const float graphUnit = m_shown.unit();
        const Outcome<float> height = ComputeHeightAtInstant(m_shown.sampling(), instant);
        const float tide = height ? *height : 0.0f;
        const QString depth =
            height ? anchoringDepthText(tide, m_result->levels.chartedDepth, graphUnit)
                   : QStringLiteral("---");
        text = anchoringCrossHairText(instant, depth, language);
        const double shown =
            height ? std::max(0.0f, tide + m_result->levels.chartedDepth) / graphUnit : 0.0;
        m_crossHairVerticalPicture->move(pixels.x(), 0);
        m_crossHairHorizontalPicture->move(0, static_cast<int>(m_graph->yOf(shown) / toTwipsY));
        m_crossHairVerticalPicture->show();
        m_crossHairHorizontalPicture->show();
        m_balloonHeading.clear();
    } else {
        m_crossHairVerticalPicture->hide();
        m_crossHairHorizontalPicture->hide();
        text = anchoringDayBalloon(m_eventLines, anchoringDayHeading(day, language),
                                   anchoringDayHeading(day + 1.0, language));
        m_balloonHeading = anchoringDayHeading(day, language);
    }
    m_balloonPicture->setText(text);
    m_balloonPicture->adjustSize();
    int left = pixels.x();
    int top = pixels.y();
    if (top + m_balloonPicture->height() > m_graphPicture->height()) {
        top -= m_balloonPicture->height();
    }
    if (left + m_balloonPicture->width() > m_graphPicture->width()) {
        left -= m_balloonPicture->width();
    }
    m_balloonPicture->move(left, top);
    m_balloonPicture->show();
    m_balloonPicture->raise();
    return text;
}

bool AnchoringWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        minimiseWindow();
        return true;
    }
    if (watched == m_graphPicture) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            readoutAt(mouse->position().toPoint(), mouse->buttons() != Qt::NoButton);
            break;
        }
        case QEvent::MouseButtonPress:
            readoutAt(static_cast<QMouseEvent*>(event)->position().toPoint(), true);
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QString heading = anchoringDayHeading(
                midnightOf(m_graph ? m_graph->instantAt(mouse->position().x() *
                                                        double(AnchoringGraph::kWidth) /
                                                        m_graphPicture->width())
                                   : m_start),
                m_state.language);
            for (int row = m_eventList->count() - 1; row >= 0; --row) {
                if (m_eventList->item(row)->text().trimmed() == heading) {
                    m_eventList->setCurrentRow(m_eventList->count() - 1);
                    m_eventList->setCurrentRow(row);
                    break;
                }
            }
            readoutAt(mouse->position().toPoint(), false);
            break;
        }
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseMove && watched != m_balloonPicture) {
        m_balloonPicture->hide();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zephrune
