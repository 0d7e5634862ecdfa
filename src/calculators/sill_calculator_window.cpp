#include "calculators/sill_calculator_window.h"

#include "calculators/calendar_picker.h"
#include "calculators/clipboard_text_export.h"
#include "calculators/export_options_dialogs.h"
#include "calculators/port_captions.h"
#include "calculators/sill_report.h"
#include "data/app_state.h"
#include "data/port_database.h"
#include "engine/calendar.h"
#include "engine/height_unit.h"
#include "engine/texts.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/dialog_over.h"
#include "ui/export_progress_panel.h"
#include "ui/failure_notice.h"
#include "ui/file_refusal.h"
#include "ui/run_after_event.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"
#include "ui/window_services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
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
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zephrune {

namespace {
namespace sill_calculator_window {

constexpr TextPair kEndBeforeStart = {
    "La date de fin des calculs doit être postérieure à la date de début des calculs.\n\n"
    "Veuillez effectuer une saisie valide.",
    "The end date for calculation must be subsequent to the start date.\n\n"
    "Please choose a correct date."};
constexpr TextPair kLongerThanYear = {
    "La durée du calcul ne peut excéder une année.\n\nVeuillez effectuer une saisie valide.",
    "The duration of calculation cannot be longer than one year.\n\nPlease choose a correct date."};
constexpr TextPair kSaveFailed = {
    "Le seuil de ce port n'a pas pu être enregistré dans la liste des ports ; il vaut pour "
    "cette session.",
    "The sill of this port could not be saved in the port list; it holds for this session."};
// The same at the program's end, when the program ends at the box's OK.
constexpr TextPair kSaveFailedAtEnd = {
    "Le seuil de ce port n'a pas pu être enregistré dans la liste des ports ; il est perdu : au "
    "prochain lancement, le port a le seuil enregistré avant.",
    "The sill of this port could not be saved in the port list; it is lost: at the next start, "
    "the port has the sill saved before."};

// Scroll-bar steps by unit: feet 3 and 30, metres 12 and 120, fathoms 18 and 180 (1/200 m).
std::pair<int, int> scrollSteps(float heightUnitFactor) {
    if (heightUnitOf(heightUnitFactor) == HeightUnit::Feet) {
        return {3, 30};
    }
    if (heightUnitOf(heightUnitFactor) == HeightUnit::Fathoms) {
        return {18, 180};
    }
    return {12, 120};
}

int cInt(double value) {
    return static_cast<int>(std::nearbyint(value)); // half to even in the default rounding mode
}

} // namespace sill_calculator_window
} // namespace

SillCalculatorWindow::SillCalculatorWindow(AppState& state, WindowServices services,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state), m_services(std::move(services)),
      m_choice(this, kDebounceMilliseconds, state, m_shown,
               {[this] { return inputsFollowed(); },
                [this] {
                    calculate();
                    return !m_calculationFailed;
                },
                [this] {
                    if (!m_activating) {
                        activate();
                    }
                    return !m_calculationFailed;
                },
                [this](const Status& failure) { tellSillNotSaved(failure); }}),
      m_follower(state, *this, &SillCalculatorWindow::followProgram) {
    setObjectName(QStringLiteral("CalculSeuil"));
    m_enterCalculation = new RunAfterEvent(this);
    buildUi();
    connectSignals();
    applyColours();
    retranslate();
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
}

SillCalculatorWindow::~SillCalculatorWindow() = default;

void SillCalculatorWindow::setCalendar(CalendarPicker* calendar) {
    m_calendar = calendar;
}

// ---- The port and the period
// ---------------------------------------------------------------------

void SillCalculatorWindow::startPeriod(double day) {
    m_start = m_end = DayWithinCalendar(midnightOf(day));
    m_days = 1;
    m_resetNeeded = true;
}

void SillCalculatorWindow::showPortCaptions() {
    const Language language = m_state.language;
    const PortData& port = m_shown.port();
    setFittedCaption(m_portLabel, m_shown.portName());
    m_zoneLabel->setText(zoneCaption(m_shown.zone(), language));
    if (m_shown.subordinate()) {
        m_portKindLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_portKindLabel->setText(subordinatedText(language));
        setFittedCaption(m_referencePortLabel,
                         QString::fromStdString(port.referenceName).trimmed());
        m_referencePortLabel->show();
    } else {
        m_portKindLabel->setAlignment(Qt::AlignCenter);
        m_portKindLabel->setText(mainStationText(language));
        m_referencePortLabel->hide();
    }
    m_tideTypeLabel->setText(tideTypeText(port.tenTable, m_shown.unit(), language));
}

void SillCalculatorWindow::showPeriodDates() {
    const Language language = m_state.language;
    m_startDateLabel->setText(
        QString::fromStdString(FormatDateTimeText(m_start, m_shown.zone(), language).dateText));
    m_endDateLabel->setText(
        QString::fromStdString(FormatDateTimeText(m_end, m_shown.zone(), language).dateText));
}

void SillCalculatorWindow::fillSillHeightChoices() {
    const float u = m_shown.unit();
    const QStringList entries = SillHeightListEntries(u, m_scale.top);
    m_heightList.fill(entries, sillHeightListGrid(static_cast<int>(entries.size())), u);
    const QSignalBlocker barBlocker(m_sillBar);
    // 1/200 m steps from the bottom of the scale (or 0) to its top.
    m_sillBar->setRange(std::max(sill_calculator_window::cInt(m_scale.bottom * u * 200.0), 0),
                        sill_calculator_window::cInt(m_scale.top * u * 200.0));
    const auto [small, large] = sill_calculator_window::scrollSteps(u);
    m_sillBar->setSingleStep(small);
    m_sillBar->setPageStep(large);
}

void SillCalculatorWindow::syncSillControls() {
    m_updatingControls = true;
    {
        const QSignalBlocker blocker(m_styleBox);
        m_styleBox->setCurrentIndex(m_choice.style() == SillResultStyle::Gate ? 0 : 1);
    }
    {
        // The list shows the height used, in the unit it was filled in: a height between two
        // entries (a scroll-bar step, a height set in another unit) gets an entry of its own in
        // its place, which goes when the height is an entry again.
        m_heightList.showHeight(m_choice.height(), &sillHeightEntryText);
    }
    {
        const QSignalBlocker blocker(m_sillBar);
        m_sillBar->setValue(sill_calculator_window::cInt(m_choice.height() * 200.0));
    }
    if (m_drawing) {
        rebuildGraph();
    }
    m_updatingControls = false;
}

void SillCalculatorWindow::followProgram(const FollowStep& step) {
    // The one place the window reads the program's active port, zone, unit and method: what it
    // shows from now on, and every output reads, until it follows again.
    m_shown.follow(step);
    m_choice.takeShownPortSettings();
}

void SillCalculatorWindow::rebuildDisplay() {
    const DaySamplingInputs& inputs = m_shown.sampling();
    m_scale =
        ComputeDailyGraphScale(inputs.tide, inputs.foreign, inputs.french, inputs.heightUnitFactor);
    showPortCaptions();
    showPeriodDates();
    const float u = m_shown.unit();
    fillSillHeightChoices();
    // The height is kept as the user set it, whatever the unit: the list shows it (an entry, or
    // an entry of its own), and only a choice in the list or on the scroll bar changes it. It is
    // brought down only above the graph's top in every unit, which no unit's choice can reach.
    float top = 0.0f;
    for (const HeightUnit unit : {HeightUnit::Metres, HeightUnit::Feet, HeightUnit::Fathoms}) {
        const float factor = heightUnitFactor(unit);
        top = std::max(
            top, ComputeDailyGraphScale(inputs.tide, inputs.foreign, inputs.french, factor).top *
                     factor);
    }
    m_choice.setHeight(clampedSillHeight(m_choice.height(), std::max(top, m_scale.top * u), 1.0f));
    syncSillControls();
}

// ---- Activation
// ----------------------------------------------------------------------------------

bool SillCalculatorWindow::event(QEvent* event) {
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

void SillCalculatorWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void SillCalculatorWindow::activate() {
    if (m_activating || m_calculating || !m_state.hasActivePort()) {
        return;
    }
    if (inputsFollowed()) {
        return;
    }
    m_activating = true;
    // A height that waits belongs to the port the window shows: it is saved for that port before
    // the window follows the new port, zone, unit or method.
    m_choice.finishWait();
    m_follows.followed(m_state.inputChanges);
    m_resetNeeded = false;
    m_follower.follow();
    rebuildDisplay();
    calculate();
    m_activating = false;
}

void SillCalculatorWindow::keepFocus() {
    QWidget* focused = focusWidget();
    if (!m_keptFocus && focused != nullptr && isAncestorOf(focused)) {
        m_keptFocus = focused;
    }
}

void SillCalculatorWindow::setInputsEnabled(bool enabled) {
    // Greying the focused control would hand the focus to the next one (Export or Help), and the
    // arrow keys would stop changing the sill: the focus comes back where the user left it.
    if (!enabled) {
        keepFocus();
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_sillHeightBox, m_styleBox, m_startButton, m_endButton, m_exportButton,
             m_minimiseButton, m_resultList, m_graphPicture, m_sillBar}) {
        control->setEnabled(enabled);
    }
    if (enabled && m_keptFocus) {
        const QPointer<QWidget> kept = std::exchange(m_keptFocus, nullptr);
        if (kept->isEnabled() && kept->isVisibleTo(this)) {
            kept->setFocus(Qt::OtherFocusReason);
        }
    }
}

// ---- The calculation
// -----------------------------------------------------------------------------

void SillCalculatorWindow::calculate() {
    if (m_calculating || !m_state.hasActivePort()) {
        return;
    }
    // Asked for before the window followed a change of the main window (Enter, a date chosen, as
    // the activation comes after them): the window follows first, so that the height shown is
    // never calculated, nor saved, for another port than its own.
    if (!m_activating && !inputsFollowed()) {
        m_resetNeeded = true;
        activate();
        return;
    }
    m_calculating = true;
    // The calculation takes the height as it is now: a change that waited for the timer is in it.
    m_choice.cancelWait();
    WaitCursor wait;
    setInputsEnabled(false);
    m_balloonPicture->hide();
    SillPeriodInputs in;
    in.sampling = m_shown.sampling();
    in.firstDay = m_start;
    in.dayCount = m_days;
    in.sillHeightMetres = m_choice.height();
    Outcome<SillPeriodResult> result = ComputeSillPeriod(in);
    setInputsEnabled(true);
    m_calculating = false;
    m_calculationFailed = !result;
    if (!result) {
        fail();
        return;
    }
    m_run = std::move(result->run);
    m_results = std::move(result->days);
    m_resultsHeight = in.sillHeightMetres;
    m_curves = std::move(result->curves);
    rebuildGraph();
    fillResultList();
    saveSillSettings();
}

void SillCalculatorWindow::rebuildGraph() {
    SillGraphInputs graph;
    graph.scale = m_scale;
    graph.heightUnitFactor = m_shown.unit();
    graph.firstDay = m_start;
    graph.dayCount = m_days;
    graph.curves = m_curves;
    graph.sillHeightMetres = m_choice.height();
    const int index = m_choice.shownPortIndex();
    if (m_state.portList.isValidIndex(index)) {
        const PortListEntry& port = m_state.portList.at(index);
        graph.curveEntry = m_shown.subordinate()
                               ? portCategoryEntry(databaseNumber(port.database), true)
                               : portCategoryEntry(databaseNumber(port.referenceDatabase), false);
    }
    m_drawing = std::make_unique<SillGraphDrawing>(std::move(graph), m_state.colours);
    m_graphPicture->update();
}

void SillCalculatorWindow::fillResultList() {
    m_lines = SillResultLines(m_results, m_choice.style(), m_shown.zone(), m_state.language);
    m_resultList->clear();
    m_resultList->addItems(m_lines);
}

void SillCalculatorWindow::saveSillSettings() {
    m_choice.save();
}

void SillCalculatorWindow::tellSillNotSaved(const Status& failure) {
    MessageRequest request;
    const TextPair& words = tellingAtTheEnd() ? sill_calculator_window::kSaveFailedAtEnd
                                              : sill_calculator_window::kSaveFailed;
    request.text = withUnwritableReason(m_state.language, failure, words.in(m_state.language));
    request.icon = MessageIcon::Exclamation;
    request.owner = this;
    tellFailure(m_services.messages, request);
}

void SillCalculatorWindow::fail() {
    m_choice.cancelWait();
    hide();
    m_state.recovery.closeCalculationForms();
}

// ---- Sill inputs
// -----------------------------------------------------------------------------------

void SillCalculatorWindow::chooseHeightEntry(int index) {
    if (m_updatingControls || index < 0) {
        return;
    }
    // The height the entry shows, in the unit of the list and of its scale, whatever the unit of
    // the day: a window that has not yet followed a change of unit takes the choice as it shows
    // it. The entry of a height between two entries stands for that height.
    const int count = m_heightList.grid().count();
    const float chosen = m_heightList.takeChoice(
        index, [count](int entry, float u) { return sillHeightOfListEntry(count, entry, u); });
    if (chosen != m_choice.height()) {
        m_choice.setHeight(clampedSillHeight(chosen, m_scale.top, m_shown.unit()));
    }
    syncSillControls();
    greyOldResults();
    m_choice.waitOneTick();
}

void SillCalculatorWindow::greyOldResults() {
    // The results of the old height stay in view, greyed, until the calculation runs.
    keepFocus();
    m_resultList->setEnabled(false);
}

void SillCalculatorWindow::moveScrollBar(int value) {
    if (m_updatingControls) {
        return;
    }
    // Steps of 1/200 m, brought within the scale the bar shows.
    m_choice.setHeight(clampedSillHeight(std::max(value, 0) / 200.0f, m_scale.top, m_shown.unit()));
    syncSillControls();
    greyOldResults();
    m_choice.waitUntilStill();
}

void SillCalculatorWindow::timerTick() {
    m_choice.tick();
}

bool SillCalculatorWindow::inputsFollowed() const {
    return !m_resetNeeded && !m_follows.waiting(m_state.inputChanges);
}

void SillCalculatorWindow::saveWaitingChoice() {
    m_choice.saveWaitingChoice();
}

void SillCalculatorWindow::saveWhatWaits() {
    m_choice.saveWhatWaits();
}

void SillCalculatorWindow::closeEvent(QCloseEvent* event) {
    saveWaitingChoice();
    QWidget::closeEvent(event);
}

bool SillCalculatorWindow::finishPendingCalculation() {
    // A change that waits for the timer is calculated now, then whatever the main window marked.
    if (!m_choice.finishWait() || m_calculationFailed) {
        return false;
    }
    activate();
    return !m_calculationFailed;
}

void SillCalculatorWindow::chooseStyle(int index) {
    if (m_updatingControls || index < 0) {
        return;
    }
    m_choice.setStyle(index == 0 ? SillResultStyle::Gate : SillResultStyle::Sill);
    saveSillSettings();
    fillResultList();
}

// ---- The period
// ------------------------------------------------------------------------------------

namespace {
namespace sill_calculator_window {

// The calendar belongs to the main window, which the window manager raises with it: when the
// calendar closes, this window comes back on top with the focus.
class BackOnTop {
public:
    explicit BackOnTop(QWidget* window) : m_window(window) {}
    ~BackOnTop() {
        if (m_window->isVisible()) {
            m_window->raise();
            m_window->activateWindow();
        }
    }
    BackOnTop(const BackOnTop&) = delete;
    BackOnTop& operator=(const BackOnTop&) = delete;

private:
    QWidget* m_window;
};

} // namespace sill_calculator_window
} // namespace

void SillCalculatorWindow::chooseStart() {
    if (!m_calendar) {
        return;
    }
    m_calendar->setSillMode(SillCalendarMode::DebutSeuil);
    const sill_calculator_window::BackOnTop backOnTop(this);
    m_calendar->setInstanceDate(m_start);
    if (runDialogOver(m_services, *m_calendar, this) != QDialog::Accepted) {
        return;
    }
    startPeriod(m_calendar->instanceDate());
    m_resetNeeded = false;
    showPeriodDates();
    rebuildGraph();
    calculate();
}

void SillCalculatorWindow::chooseEnd() {
    if (!m_calendar) {
        return;
    }
    m_calendar->setSillMode(SillCalendarMode::FinSeuil);
    const sill_calculator_window::BackOnTop backOnTop(this);
    m_calendar->setInstanceDate(m_end);
    if (runDialogOver(m_services, *m_calendar, this) != QDialog::Accepted) {
        return;
    }
    const double chosen = m_calendar->instanceDate();
    const SillPeriodCheck check = CheckSillPeriodEnd(m_start, chosen);
    if (check != SillPeriodCheck::Accepted) {
        QApplication::beep();
        MessageRequest request;
        request.text =
            (check == SillPeriodCheck::EndBeforeStart ? sill_calculator_window::kEndBeforeStart
                                                      : sill_calculator_window::kLongerThanYear)
                .in(m_state.language);
        request.icon = MessageIcon::Exclamation;
        request.owner = this;
        request.helpTopic = kHelpTopic;
        m_services.messages.show(request);
        return;
    }
    m_end = DayWithinCalendar(midnightOf(chosen));
    m_days = sill_calculator_window::cInt(m_end - m_start + 1.0);
    showPeriodDates();
    rebuildGraph();
    calculate();
}

// ---- Export and minimise
// -------------------------------------------------------------------------

void SillCalculatorWindow::exportReport() {
    if (!finishPendingCalculation()) {
        return; // the calculation failed: the window has closed
    }
    ExportChoiceDialog dialog(ExportChoiceKind::Sill, m_state, m_services.help, this);
    dialog.setSillStyle(m_choice.style() == SillResultStyle::Sill);
    m_services.run(dialog);
    if (!dialog.confirmed()) {
        return;
    }
    WaitCursor wait;
    // The report is made from what the window shows, whatever the main window changed while the
    // dialog was open (the computer's zone crossing summer time, another port or unit): its
    // header, its crossings and the day's high and low waters in one port, zone and unit.
    const DaySamplingInputs& sampling = m_shown.sampling();
    SillReportInputs in;
    in.language = m_state.language;
    in.portName = m_shown.portName();
    in.zoneCaption = zoneCaption(m_shown.zone(), m_state.language);
    in.heightUnitFactor = m_shown.unit();
    in.displayZone = m_shown.zone();
    in.sillHeightMetres = m_resultsHeight;
    in.style = m_choice.style();
    in.hasHarmonicData = sampling.tide.hasHarmonicData;
    in.withExtremes = m_state.preferences.sillExportOptions[0];
    in.withCrossings = m_state.preferences.sillExportOptions[1];
    in.noTideSide = m_run.sampled ? m_run.initialSide : SillSide::Below;

    setInputsEnabled(false);
    m_balloonPicture->hide();
    // A week or less is written at once; a longer period shows its progress.
    const bool progress = in.hasHarmonicData && m_days >= 8;
    if (progress) {
        m_progress->start();
    }
    const auto total = static_cast<double>(m_results.size());
    for (const SillDayResult& day : m_results) {
        SillReportDay reportDay{day, {}};
        if (in.withExtremes && in.hasHarmonicData) {
            Outcome<std::vector<TideEvent>> extremes = SillDayExtremes(sampling, day.midnight);
            if (!extremes) {
                m_progress->finish();
                setInputsEnabled(true);
                fail();
                return;
            }
            reportDay.extremes = std::move(extremes).value();
        }
        in.days.push_back(std::move(reportDay));
        if (progress) {
            m_progress->setWriting(static_cast<double>(in.days.size()) / total);
        }
    }
    if (progress) {
        m_progress->setFormatting(0.0);
    }
    publishTextReport(m_services.clipboard, BuildSillReport(in),
                      clipboardTextFormatOf(m_state.preferences));
    if (progress) {
        m_progress->setFormatting(1.0);
        m_progress->finish();
    }
    setInputsEnabled(true);
}

void SillCalculatorWindow::minimise() {
    showMinimized();
}

// ---- The graph's mouse
// ---------------------------------------------------------------------------

void SillCalculatorWindow::pointAt(QPointF twips) {
    if (!m_drawing || !SillGraphDrawing::overPlot(twips)) {
        m_balloonPicture->hide();
        return;
    }
    m_pointedDay = m_drawing->dayAt(twips.x());
    if (!m_pointedDay) {
        m_balloonPicture->hide();
        return;
    }
    const auto found =
        std::find_if(m_results.begin(), m_results.end(),
                     [this](const SillDayResult& day) { return day.midnight == *m_pointedDay; });
    if (found == m_results.end()) {
        m_balloonPicture->hide();
        return;
    }
    const QString text =
        sillBalloonText(*found, m_choice.style(), m_shown.zone(), m_state.language).chopped(1);
    if (m_balloonPicture->text() != text) {
        m_balloonPicture->setText(text);
        m_balloonPicture->adjustSize();
    }
    // At the cursor, or to its left and above it near the right and bottom edges.
    const QPoint cursor(
        static_cast<int>(twips.x() / SillGraphDrawing::kWidth * m_graphPicture->width()),
        static_cast<int>(twips.y() / SillGraphDrawing::kHeight * m_graphPicture->height()));
    QPoint place = cursor;
    if (place.x() + m_balloonPicture->width() > m_graphPicture->width()) {
        place.rx() -= m_balloonPicture->width();
    }
    if (place.y() + m_balloonPicture->height() > m_graphPicture->height()) {
        place.ry() -= m_balloonPicture->height();
    }
    m_balloonPicture->move(place);
    m_balloonPicture->show();
    m_balloonPicture->raise();
    // The balloon and the graph's tooltip would cover each other: the balloon wins.
    if (QToolTip::isVisible() && QToolTip::text() == m_graphPicture->toolTip()) {
        QToolTip::hideText();
    }
}

void SillCalculatorWindow::clickAt(QPointF twips) {
    pointAt(twips);
    if (!m_pointedDay || m_resultList->count() == 0) {
        return;
    }
    const int line = sillListLineOfDay(m_lines, *m_pointedDay, m_shown.zone(), m_state.language);
    if (line < 0) {
        return;
    }
    // The last line first, so that the day's date line comes to the top of the view.
    m_resultList->setCurrentRow(m_resultList->count() - 1);
    m_resultList->scrollToBottom();
    m_resultList->setCurrentRow(line);
    m_resultList->scrollToItem(m_resultList->item(line), QAbstractItemView::PositionAtTop);
}

QString SillCalculatorWindow::balloonText() const {
    return m_balloonPicture->isVisible() ? m_balloonPicture->text() : QString();
}

bool SillCalculatorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            minimise();
            return true;
        }
        if (watched == m_sillHeightBox &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            m_enterCalculation->post([this] { calculate(); });
            return true;
        }
    }
    // Over the days the balloon tells the times; the graph's tooltip shows only where it is hidden
    // (over the scale and the margins).
    if (event->type() == QEvent::ToolTip && watched == m_graphPicture &&
        m_balloonPicture->isVisible()) {
        return true;
    }
    if (event->type() == QEvent::Enter && watched != m_graphPicture) {
        m_balloonPicture->hide();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zephrune
