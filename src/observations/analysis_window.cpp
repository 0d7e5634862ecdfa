/*
 * Runs the harmonic-analysis dialog. It lists the tide gauge stations of the stored folder and
 * reads a chosen station's file into an editable box. It then counts the box's observations and
 * fits the extended or the simplified constituents in a worker thread, handing the fitted port to
 * the opener. The constructor builds, wires, translates and paints the widgets, and the stations
 * are listed on the first show. Messages raised while a station choice is handled queue in
 * m_untold and are told after the list's event. m_running keeps a run, a reload from the list and
 * closing away while a fit runs.
 */
#include "observations/analysis_window.h"

#include "data/app_state.h"
#include "data/record_file.h"
#include "data/tide_gauge_scan.h"
#include "engine/port_types.h"
#include "observations/analysis_texts.h"
#include "observations/station_file_texts.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/commands.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/run_after_event.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>

namespace zephrune {

namespace {

// Three help topics: the window, its messages and the port form it opens, and the two Sa
// questions.
constexpr int kHelpTopic = kHelpTopicHarmonicAnalysis;      // the window
constexpr int kMessageHelpTopic = kHelpTopicAnalysisFailed; // its messages, the form it opens
constexpr int kSaHelpTopic = kHelpTopicAnalysisSa;          // the Sa questions

const TextPair kTitle{" Calcul des constantes harmoniques", " Tidal constituents extraction"};
const TextPair kRun{"&Calcul des constantes", "&Extraction"};
const TextPair kClose{"&Annuler", "&Abort"};
const TextPair kCountHeading{"Nombre d'observations prises en compte", "Number of observations"};
const TextPair kListHeading{"Liste des stations d'observation", "Tide gauge stations"};
const TextPair kRunTip{"Cliquez ici pour calculer les constantes harmoniques",
                       "Click here to compute the harmonic constituents"};
const TextPair kCloseTip{"Ferme ma fenêtre", "Close the window"};
const TextPair kListTip{"Sélectionnez ici le site d'observation",
                        "Select here the tide gauge station"};
const TextPair kTextTip{"Fichier source", "Source data"};
const TextPair kProgress{"%1 / %2 observations prises en compte", "%1 / %2 observations taken"};
const TextPair kRefusedLinesLeftOut{" Elles sont laissées de côté : le calcul porte sur les %1 "
                                    "observation(s) lues.",
                                    " They are left out: the analysis takes the %1 observation(s) "
                                    "read."};

// The simplified result as a constituent set: Z0 and the ten stored constituents at their places,
// every other constituent 0.
ConstituentSet setOfTenTable(const TenConstituentTable& table) {
    // Every constituent not written below keeps its default. runAnalysis reads the amplitude at
    // the first of the ten positions as Sa's.
    ConstituentSet set;
    set.z0 = table.meanLevel;
    for (size_t r = 0; r < kTenConstituentPositions.size(); ++r) {
        set.pairs[kTenConstituentPositions[r]] = {table.amplitudes[r], table.phases[r]};
    }
    return set;
}

} // namespace

// A header that cannot be read stops parsing before the position is looked at. A position failure
// is sorted by its detail, and any detail other than "latitude" or "longitude" is reported as a
// header problem.
std::variant<AnalysisInput, AnalysisInputProblem> ParseAnalysisInput(const QString& text) {
    const auto header = ReadObservationHeader(text);
    if (!header) {
        return AnalysisInputProblem::Header;
    }
    const auto position = ReadObservationPosition(text);
    if (!position) {
        if (position.detail() == "latitude") {
            return AnalysisInputProblem::Latitude;
        }
        if (position.detail() == "longitude") {
            return AnalysisInputProblem::Longitude;
        }
        return AnalysisInputProblem::Header;
    }
    AnalysisInput input;
    input.header = *header;
    input.position = *position;
    const ObservationScan scan = ScanObservationLines(text, header->order, header->bodyLine);
    input.refusedCount = scan.refusedCount;
    // 0 stands for no refused line, so the pair told to the user is {0, 0} when nothing was
    // refused.
    input.firstRefusedLine = scan.refused.empty() ? 0 : scan.refused.front().lineNumber;
    input.heights.reserve(scan.observations.size());
    for (const Observation& o : scan.observations) {
        // Heights are stored in millimetres as floats. For example, 1.234 m becomes 1234.
        input.heights.push_back({o.julianDay, static_cast<float>(o.metres * 1000.0)});
    }
    return input;
}

AnalysisWindow::AnalysisWindow(AppState& state, const WindowServices& services,
                               WindowShell::AnalysedPortOpener openPort, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services), m_openPort(std::move(openPort)),
      m_stationChoice(new RunAfterEvent(this)),
      m_follower(state, *this, &AnalysisWindow::followProgram) {
    // m_follower is followed before the widgets exist so that m_shown already holds the method and
    // unit. The widgets must be built before retranslate and loadFromState write into them.
    m_follower.follow();
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void AnalysisWindow::followProgram(const FollowStep& step) {
    m_shown.follow(step);
}

void AnalysisWindow::buildUi() {
    setObjectName(QStringLiteral("Extractateur"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont(9.75));
    // All geometry is given in twips and turned into pixels by twipsRect.
    setFixedSize(twipsRect(0, 0, 6225, 7980).size());
    const QFont headingFont = windowFont(9.75, true, true);
    m_stationFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(50, 0, 6135, 2175));
    m_stationHeadingLabel = addLabel(m_stationFrame, QStringLiteral("Label3"),
                                     twipsRect(120, 240, 5775, 255), headingFont);
    m_stationHeadingLabel->setAlignment(Qt::AlignCenter);
    m_stationList = addControl<QListWidget>(m_stationFrame, QStringLiteral("List1"),
                                            twipsRect(120, 600, 5895, 1260));
    m_stationList->setFont(windowFont(9.75, true));
    m_stationList->setSortingEnabled(true);
    m_fileFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(50, 2040, 6135, 3855));
    m_fileField = addControl<QPlainTextEdit>(m_fileFrame, QStringLiteral("RichTextBox1"),
                                             twipsRect(120, 240, 5895, 3495));
    m_fileField->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_resultFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(50, 5640, 6135, 2295));
    m_countFrame =
        addFrame(m_resultFrame, QStringLiteral("Frame3"), twipsRect(120, 240, 5895, 1455));
    m_countHeadingLabel = addLabel(m_countFrame, QStringLiteral("Label2"),
                                   twipsRect(120, 240, 5655, 255), headingFont);
    m_countHeadingLabel->setAlignment(Qt::AlignCenter);
    m_countLabel = addLabel(m_countFrame, QStringLiteral("Label1"), twipsRect(960, 600, 3855, 330));
    m_countLabel->setAlignment(Qt::AlignCenter);
    m_countLabel->setFrameShape(QFrame::Box);
    m_runButton =
        addCommand(m_resultFrame, QStringLiteral("Command2"), twipsRect(600, 1800, 2175, 375));
    m_closeButton =
        addCommand(m_resultFrame, QStringLiteral("Command3"), twipsRect(3360, 1800, 2175, 375));
    clearDefaultButtons(this);
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
}

void AnalysisWindow::connectSignals() {
    // A station chosen in the list (a click, the arrow keys) is read into the box at once, so that
    // the box and the count are the station's whatever comes next; what is to be told of its file
    // (it cannot be read or counted, lines left out) is told once the list's event is handled.
    const auto chooseCurrentStation = [this] {
        // chooseStation runs with m_holdingTells set, so every tell it makes is queued instead of
        // opening a box inside the list's event. The queue is then told by a posted tellUntold.
        if (!m_stationChoice->busy()) {
            m_untold.clear(); // a run dropped over another modal window: not told
        }
        m_holdingTells = true;
        chooseStation(m_stationList->currentRow());
        m_holdingTells = false;
        if (!m_untold.empty()) {
            m_stationChoice->post([this] { tellUntold(); });
        }
    };
    connect(m_stationList, &QListWidget::itemClicked, this, chooseCurrentStation);
    connect(m_stationList, &QListWidget::currentRowChanged, this,
            [this, chooseCurrentStation](int row) {
                // Only a row change from the keyboard on the focused list loads a station.
                // fillStations changes rows under a signal blocker, and a change during a fit is
                // ignored. A click that also changes the row loads the station twice, and tell
                // keeps its messages from being queued twice.
                if (!m_running && row >= 0 && m_stationList->hasFocus()) {
                    chooseCurrentStation();
                }
            });
    connect(m_runButton, &QPushButton::clicked, this, &AnalysisWindow::runAnalysis);
    connect(m_closeButton, &QPushButton::clicked, this, &AnalysisWindow::reject);
}

void AnalysisWindow::retranslate() {
    const Language language = m_state.language;
    const bool tips = m_state.preferences.toolTipsOn;
    setWindowTitle(kTitle.in(language));
    m_runButton->setText(kRun.in(language));
    m_closeButton->setText(kClose.in(language));
    m_countHeadingLabel->setText(kCountHeading.in(language));
    m_stationHeadingLabel->setText(kListHeading.in(language));
    m_runButton->setToolTip(tips ? kRunTip.in(language) : QString());
    m_closeButton->setToolTip(tips ? kCloseTip.in(language) : QString());
    m_stationList->setToolTip(tips ? kListTip.in(language) : QString());
    m_fileField->setToolTip(tips ? kTextTip.in(language) : QString());
    showCount(m_count);
}

void AnalysisWindow::loadFromState() {
    const ColourTable& c = m_state.colours;
    paintDialog(this, c);
    for (QWidget* w : {static_cast<QWidget*>(m_fileFrame), static_cast<QWidget*>(m_resultFrame),
                       static_cast<QWidget*>(m_countFrame), static_cast<QWidget*>(m_stationFrame),
                       static_cast<QWidget*>(m_countHeadingLabel),
                       static_cast<QWidget*>(m_stationHeadingLabel)}) {
        paintControl(w, toQColor(c[ColourEntry::WindowBackground]), toQColor(c[ColourEntry::Text]));
    }
    for (QPushButton* button : {m_runButton, m_closeButton}) {
        paintCommand(button, toQColor(c[ColourEntry::WindowBackground]),
                     toQColor(c[ColourEntry::Text]), m_state.preferences.nightVision());
    }
    paintControl(m_stationList, toQColor(c[ColourEntry::FieldBackground]),
                 toQColor(c[ColourEntry::Text]));
    paintControl(m_fileField, toQColor(c[ColourEntry::FieldBackground]),
                 toQColor(c[ColourEntry::Text]));
    paintControl(m_countLabel, toQColor(c[ColourEntry::ResultBackground]),
                 toQColor(c[ColourEntry::Text]));
    // Run stays disabled until a station's file is read and counted.
    showCount(0);
    m_runButton->setEnabled(false);
}

void AnalysisWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The folder is scanned on the first show only, so a later show leaves the list and the box as
    // they are.
    if (!m_activated) {
        m_activated = true;
        fillStations();
    }
}

void AnalysisWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void AnalysisWindow::reject() {
    if (!m_running) {
        QDialog::reject();
    }
}

void AnalysisWindow::fillStations() {
    const WaitCursor wait;
    const TideGaugeScan scan =
        ScanTideGaugeFolder(QString::fromStdString(m_state.tideGaugeFolder.drive),
                            QString::fromStdString(m_state.tideGaugeFolder.path));
    {
        // Blocking signals keeps clear and addItems from emitting currentRowChanged while the list
        // is rebuilt.
        const QSignalBlocker block(m_stationList);
        m_stationList->clear();
        m_stationList->addItems(scan.stations);
    }
    const QString current = QString::fromStdString(m_state.tideGaugeFolder.station).trimmed();
    // Both sides are trimmed and the first match wins. With no match, the box stays empty and Run
    // stays disabled.
    for (int row = 0; row < m_stationList->count(); ++row) {
        if (m_stationList->item(row)->text().trimmed() == current) {
            {
                const QSignalBlocker block(m_stationList);
                m_stationList->setCurrentRow(row);
            }
            chooseStation(row);
            break;
        }
    }
}

bool AnalysisWindow::stationChoicePending() const {
    return m_stationChoice->pending();
}

void AnalysisWindow::chooseStation(int row) {
    // A row of -1, when the list has no current item, is ignored.
    if (row < 0 || row >= m_stationList->count()) {
        return;
    }
    const QString path = stationFilePath(QString::fromStdString(m_state.tideGaugeFolder.path),
                                         m_stationList->item(row)->text());
    // Given a failure value only so it can be declared outside the wait-cursor scope that reads
    // the file.
    Outcome<QByteArray> bytes = Outcome<QByteArray>::failure(ErrorCode::FileMissing);
    {
        const WaitCursor wait;
        bytes = readWholeFile(path, kMaxObservationFileBytes);
    }
    if (!bytes) {
        m_fileField->clear();
        showCount(0);
        m_runButton->setEnabled(false);
        // An unreadable file clears the box and count, so a run cannot take the previous station's
        // text.
        tell(withFileRefusal(m_state.language, bytes, headerRejectedText(m_state.language)),
             kMessageHelpTopic);
        return;
    }
    {
        const WaitCursor wait;
        m_fileField->setPlainText(decodeObservationText(*bytes));
    }
    // Reset so a newly read file's refused lines are told even when their count and first line
    // match the previous file's.
    m_toldRefused = {0, 0};
    countObservations();
}

// Returns the parsed input so runAnalysis fits exactly what was just counted. Any problem zeroes
// the count, disables Run and returns nothing.
std::optional<AnalysisInput> AnalysisWindow::countObservations() {
    std::variant<AnalysisInput, AnalysisInputProblem> parsed;
    {
        const WaitCursor wait;
        parsed = ParseAnalysisInput(m_fileField->toPlainText());
    }
    if (const auto* problem = std::get_if<AnalysisInputProblem>(&parsed)) {
        showCount(0);
        m_runButton->setEnabled(false);
        switch (*problem) {
        case AnalysisInputProblem::Header:
            tell(headerRejectedText(m_state.language), kMessageHelpTopic);
            break;
        case AnalysisInputProblem::Latitude:
            tell(positionRejectedText(m_state.language, QStringLiteral("latitude")),
                 kMessageHelpTopic);
            break;
        case AnalysisInputProblem::Longitude:
            tell(positionRejectedText(m_state.language, QStringLiteral("longitude")),
                 kMessageHelpTopic);
            break;
        }
        return std::nullopt;
    }
    AnalysisInput& input = std::get<AnalysisInput>(parsed);
    showCount(static_cast<int>(input.heights.size()));
    m_runButton->setEnabled(true);
    const std::pair<int, int> refused{input.refusedCount, input.firstRefusedLine};
    // A recount of unchanged text, as a run does, finds the same pair and tells nothing again.
    if (input.refusedCount > 0 && refused != m_toldRefused) {
        QListWidgetItem* station = m_stationList->currentItem();
        tell(refusedLinesText(m_state.language,
                              station != nullptr ? station->text() : input.header.stationName,
                              input.refusedCount, input.firstRefusedLine) +
                 kRefusedLinesLeftOut.in(m_state.language).arg(input.heights.size()),
             kMessageHelpTopic);
    }
    // Stored even when nothing was refused, so refused lines that appear after an edit are told.
    m_toldRefused = refused;
    return std::move(input);
}

void AnalysisWindow::showCount(int count) {
    m_count = count;
    m_countLabel->setText(observationCountText(m_state.language, count));
}

void AnalysisWindow::tell(const QString& text, int helpTopic) {
    // While held, the message goes to the queue instead of a box, at most once per text and topic.
    if (m_holdingTells) {
        // The same station read twice by one click (its row made current, then clicked) is told
        // once.
        if (std::find(m_untold.begin(), m_untold.end(), std::pair(text, helpTopic)) ==
            m_untold.end()) {
            m_untold.emplace_back(text, helpTopic);
        }
        return;
    }
    MessageRequest request;
    request.text = text;
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::Ok;
    request.helpTopic = helpTopic;
    m_services.messages.show(request);
}

void AnalysisWindow::tellUntold() {
    // Messages of stations read while one is told are told after it.
    while (!m_untold.empty()) {
        // The front is copied and erased before telling, since a station chosen while the box is
        // up may append to m_untold. The loop then tells that as well.
        const auto [text, helpTopic] = m_untold.front();
        m_untold.erase(m_untold.begin());
        tell(text, helpTopic);
    }
}

std::optional<Outcome<ConstituentSet>> AnalysisWindow::fitInBackground(const AnalysisInput& input,
                                                                       bool extended, bool withSa) {
    const int total = static_cast<int>(input.heights.size());
    // Written by the worker and read every 100 ms by the timer on the window's thread, which shows
    // the progress in the count label.
    std::atomic<int> done{0};
    std::optional<Outcome<ConstituentSet>> result;
    QTimer progress;
    progress.setInterval(100);
    connect(&progress, &QTimer::timeout, this, [&] {
        m_countLabel->setText(kProgress.in(m_state.language).arg(done.load()).arg(total));
    });
    progress.start();
    std::thread worker;
    // The worker reads this frame's data: the end waits for the fit, which it cannot stop.
    waitNested(this, WaitEnd::OnItsOwn, [&](QObject*, const std::function<void()>& quit) {
        // The worker captures this frame's locals by reference. join follows the nested loop, so
        // the thread ends before they go.
        worker = std::thread([&, quit] {
            const FitProgress report = [&done](int count) { done.store(count); };
            const float zone = input.header.zoneHours;
            if (extended) {
                result = FitExtendedConstituents(input.heights, zone, report);
            } else {
                const Outcome<TenConstituentTable> table =
                    FitSimplifiedConstituents(input.heights, zone, withSa, report);
                // A failed simplified fit keeps its error and detail, so runAnalysis can still
                // tell BadValue apart.
                result = table ? Outcome<ConstituentSet>(setOfTenTable(*table))
                               : Outcome<ConstituentSet>::failure(table.error(), table.detail());
            }
            quit();
        });
    });
    worker.join();
    progress.stop();
    // The count label goes back from progress text to the count.
    showCount(total);
    return result;
}

void AnalysisWindow::runAnalysis() {
    if (m_running) {
        return;
    }
    // The fit takes exactly what the box holds now, and the count says how much that is.
    const std::optional<AnalysisInput> counted = countObservations();
    if (!counted) {
        return;
    }
    const AnalysisInput& input = *counted;
    const Language language = m_state.language;
    // The limit is checked before the Sa question, so an oversized file asks nothing.
    if (input.heights.size() > static_cast<size_t>(kMaxAnalysisObservations)) {
        tell(tooManyObservationsText(language), kMessageHelpTopic);
        return;
    }
    const bool extended = m_shown.method() == PredictionMethod::Extended;
    if (input.heights.empty()) {
        // Nothing to fit: the fit fails, whatever the method; no question about Sa first.
        tell(fitFailedText(language, extended, false), kMessageHelpTopic);
        return;
    }
    bool withSa = false;
    if (!extended) {
        MessageRequest question;
        question.text = saQuestionText(language);
        question.icon = MessageIcon::Question;
        question.buttons = MessageButtons::YesNo;
        question.defaultAnswer = MessageAnswer::Yes;
        question.helpTopic = kSaHelpTopic;
        withSa = m_services.messages.show(question) == MessageAnswer::Yes;
    }
    // The program's end began while the question waited: no fit.
    if (programEndBegun()) {
        return;
    }

    // m_running also makes reject ignore closing, and keeps the list from loading while the fit
    // runs.
    m_running = true;
    for (QWidget* w : {static_cast<QWidget*>(m_runButton), static_cast<QWidget*>(m_closeButton),
                       static_cast<QWidget*>(m_stationList), static_cast<QWidget*>(m_fileField)}) {
        w->setEnabled(false);
    }
    std::optional<Outcome<ConstituentSet>> result;
    {
        const WaitCursor wait;
        result = fitInBackground(input, extended, withSa);
    }
    // Only a simplified fit that kept Sa is checked. For example, a Sa amplitude of 250 mm exceeds
    // kMaxPlausibleSaAmplitude and brings the rerun question. Yes refits without Sa, so a failure
    // of that refit omits the advice to drop Sa.
    if (!extended && withSa && result && result->ok() &&
        result->value().pairs[kTenConstituentPositions[0]].amplitude > kMaxPlausibleSaAmplitude) {
        MessageRequest question;
        question.text = saRerunQuestionText(
            language, saAmplitudeText(result->value().pairs[kTenConstituentPositions[0]].amplitude,
                                      m_shown.unit(), language));
        question.icon = MessageIcon::Question;
        question.buttons = MessageButtons::YesNo;
        question.defaultAnswer = MessageAnswer::Yes;
        question.helpTopic = kSaHelpTopic;
        if (m_services.messages.show(question) == MessageAnswer::Yes) {
            withSa = false;
            const WaitCursor wait;
            result = fitInBackground(input, extended, withSa);
        }
    }
    // The controls are enabled again before the end check, so they are never left disabled.
    for (QWidget* w : {static_cast<QWidget*>(m_runButton), static_cast<QWidget*>(m_closeButton),
                       static_cast<QWidget*>(m_stationList), static_cast<QWidget*>(m_fileField)}) {
        w->setEnabled(true);
    }
    m_running = false;
    // The program's end began while the fit ran: nothing more is told or opened.
    if (programEndBegun()) {
        return;
    }

    if (!result || !result->ok()) {
        // BadValue gives the value-too-large message. Any other error, or no result at all, gives
        // the fit failure text with its advice.
        const bool tooLarge = result && result->error() == ErrorCode::BadValue;
        tell(tooLarge ? valueTooLargeText(language) : fitFailedText(language, extended, withSa),
             kMessageHelpTopic);
        return;
    }
    AnalysedPort port;
    port.stationName = input.header.stationName;
    port.latitude = static_cast<float>(input.position.latitude);
    port.longitudeWest = static_cast<float>(input.position.longitudeWest);
    port.zone = input.header.zoneHours;
    port.constituents = result->value();
    port.reliability = extended ? 0 : -1;
    port.helpTopic = kMessageHelpTopic;
    // The dialog is accepted even when no opener was given.
    if (m_openPort) {
        m_openPort(port, this);
    }
    accept();
}

void installHarmonicAnalysis(WindowShell& shell, AppState& state, const WindowServices& services) {
    // services is copied into the command, and each run builds a fresh window on the stack and
    // runs it through services.run.
    shell.setCommand(CommandId::ConstituentExtraction, [&shell, &state, services] {
        AnalysisWindow window(state, services, shell.analysedPortOpener(), shell.owner());
        services.run(window);
    });
}

} // namespace zephrune
