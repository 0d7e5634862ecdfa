#pragma once

#include "calculators/anchoring_graph.h"
#include "calculators/anchoring_texts.h"
#include "data/input_changes.h"
#include "engine/anchoring.h"
#include "engine/day_sampling.h"
#include "platform/help_topics.h"
#include "ui/height_choice_list.h"
#include "ui/shown_inputs.h"
#include "ui/waiting_calculation.h"
#include "ui/window_services.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;

namespace zephrune {

struct AppState;
class DepthSource;
class HelpKey;
class RunAfterEvent;

// The anchoring and beaching calculator `CalculMouillage`: a modeless window over the active
// port. From a start (now, or chosen on the clock `HorlogeMouillage`) over 1 to 365 days (366
// when the following year holds a 29 February), with the charted depth (or the initial depth, or
// an echo-sounder reading), the draft and the under-keel clearance, it shows when the ship loses
// and regains its clearance, grounds and floats, and when the ground dries, day by day; the
// least initial depths; a graph of the true depth; and exports a report to the clipboard.
//
// Inputs in metres are kept in the preferences (charted depth, days, draft, clearance) exactly as
// the user chose them or the sounder gave them; the lists show them in the unit of the day and a
// change of unit never changes them (HeightChoiceList). A value between two items (6 ft in metres,
// a sounder reading, a charted depth left by an initial depth, the initial depth of a charted
// depth) gets a line of its own in its list, in its place, showing it as the graph title and the
// export write it ("+    5.34  m"); choosing an item drops that line. Every
// input change arms a one-second debounce: one calculation follows a burst of changes, or comes
// at once when Export is pressed meanwhile (the report is made from one result, which keeps the
// levels it was calculated with). A port loaded or made active, a zone, a unit or a method noted
// in `AppState::inputChanges` asks for a new calculation, which the next activation honours (the
// window follows those changes: `m_follows`). The window takes the
// port, zone, unit and method it shows once, when it builds its results (`followProgram`), and
// every output reads them there (`ShownInputs`): until the window has followed a change, each list
// gives the height its line shows, in the unit the list shows; the port label, the start date,
// the results, the event list, the graph and its readout, the title, the export report and the
// clock are those of the port, zone and unit shown. The title shows the depth now at the port and
// anchorage shown, every minute and at each change of window state, also while the window is
// minimised (then the depth alone). A start is an instant: when the window follows another zone,
// the start is written in it and means the same instant.
//
// A failure of the tide computation (a start height that cannot be computed, a search that
// fails) ends the calculation: the window hides and runs `CloseCalculationForms`, which closes the
// calculation windows and leaves the error for the main window to report; no earlier value is
// shown as current.
class AnchoringWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicAnchoring;

    // `sounder` gives the echo-sounder readings; it outlives the window.
    AnchoringWindow(AppState& state, WindowServices services, DepthSource& sounder,
                    QWidget* parent = nullptr);
    ~AnchoringWindow() override;

    // The activation handler: captions, the sounder command's state, then the calculation when
    // one is asked for. The window's activation runs it once the window is active.
    void activate();
    bool activationPending() const;
    // The next activation calculates again, with every input as it is then.
    void askCalculation() { m_calculationAsked = true; }
    // Whether the next activation calculates: asked for, or a change the window follows waits.
    bool calculationWaiting() const;
    // Captions and tooltips in the current language (tooltips empty when they are off).
    void retranslate();
    void applyColours();

    // Commands, as their buttons run them.
    void exportReport();   // `Command1`
    void changeStart();    // `Command2`
    void startNow();       // `Command3`
    void minimiseWindow(); // `Command4`, Escape
    void readSounder();    // `Command5`
    // The lists and the duration, as the user chooses them.
    void chooseChartedDepth(int index);
    void chooseInitialDepth(int index);
    void chooseDraft(int index);
    void chooseClearance(int index);
    void chooseDays(int days);
    // `Timer1`: the debounce tick; `Timer3`: the depth in the title.
    void debounceTick();
    // The window goes (closed, or the program ends): a change that waits for the debounce is
    // saved now, as the tick would have saved it, without its calculation.
    void saveWaitingChange();
    // The session manager's save request: a change that waits is saved as `saveWaitingChange`
    // saves it, and goes on waiting for its calculation.
    void saveWhatWaits();
    void showCurrentDepth();

    // What is shown.
    double start() const { return m_start; }
    float startTideHeight() const { return m_startTideHeight; }
    const AnchoringResult* result() const { return m_result.get(); }
    QStringList eventListLines() const;
    const AnchoringGraph* graph() const { return m_graph.get(); }
    bool inputChangePending() const { return m_waiting.marked(); }
    bool debounceRunning() const { return m_waiting.waiting(); }
    int calculationCount() const { return m_calculations; }

    // The graph as a picture of `size` pixels (what `Picture1` shows).
    QImage renderGraph(QSize size) const;
    // The readout over the graph at a point of `Picture1` (pixels): the day's balloon, or the
    // cross-hair text while a button is held. Empty when the point is off the plot.
    QString readoutAt(QPoint pixels, bool buttonHeld);

    static QSize windowSize();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectSignals();

    bool recalculateIfNeeded();
    bool applyWaitingChange();
    bool finishPendingCalculation();
    bool prepare();
    bool run();
    void showPortTitle();
    void showStartDate();
    void showDuration();
    void fillLists();
    // The initial depth the list shows: the depth at the start, 0 for a place dry then.
    float shownInitialDepth() const;
    void showResults();
    void inputChanged();
    void storePreferences();
    void setBusy(bool busy);
    void fail();
    // The follow step: the port, zone, unit and method the program holds now become those the
    // window shows; the start keeps its instant, written in the zone now shown.
    void followProgram(const FollowStep& step);
    ColourEntry curveEntry() const;

    AppState& m_state;
    WindowServices m_services;
    DepthSource& m_sounder;

    double m_start = 0.0;
    float m_startTideHeight = 0.0f;
    float m_tideMaxHeight = 1.0f;
    float m_initialTop = 0.0f;
    bool m_listsFilling = false;
    bool m_activating = false;
    bool m_minimised = false;
    // A calculation asked for by the window or its command; the changes of the program's inputs
    // that ask for one.
    bool m_calculationAsked = false;
    FollowedChanges m_follows{InputChange::PortLoaded, InputChange::PortActivated,
                              InputChange::Zone, InputChange::Unit, InputChange::Method};
    int m_calculations = 0;
    ShownInputs m_shown; // what the results were built for, and every output shows
    std::unique_ptr<AnchoringResult> m_result;
    std::unique_ptr<AnchoringGraph> m_graph;
    QStringList m_eventLines;
    QString m_balloonHeading;

    // The two labels of a result line: its caption and the value that follows it.
    struct ResultLineLabels {
        QLabel* first = nullptr;
        QLabel* second = nullptr;
    };
    // Every label of the window, Label1 to Label57.
    std::vector<QLabel*> allLabels() const;

    QFrame* m_startFrame = nullptr;    // Frame1: the start and the duration
    QFrame* m_depthsFrame = nullptr;   // Frame2: depths, draft and clearance
    QFrame* m_eventsFrame = nullptr;   // Frame3: the event list
    QFrame* m_resultsFrame = nullptr;  // Frame4
    QFrame* m_titleFrame = nullptr;    // Frame5: the port's name over the graph
    QFrame* m_commandsFrame = nullptr; // Frame6: export and minimise
    QFrame* m_graphFrame = nullptr;    // Frame7

    QLabel* m_portLabel = nullptr;                // Label23
    QLabel* m_startCaptionLabel = nullptr;        // Label2
    QLabel* m_startLabel = nullptr;               // Label3
    QLabel* m_durationCaptionLabel = nullptr;     // Label7
    QLabel* m_durationLabel = nullptr;            // Label6
    QLabel* m_initialDepthCaptionLabel = nullptr; // Label8
    QLabel* m_chartedDepthCaptionLabel = nullptr; // Label1
    QLabel* m_draftCaptionLabel = nullptr;        // Label9
    QLabel* m_clearanceCaptionLabel = nullptr;    // Label10
    QLabel* m_maximumCaptionLabel = nullptr;      // Label19
    QLabel* m_minimumCaptionLabel = nullptr;      // Label21
    ResultLineLabels m_maximumLine;               // Label20, Label43
    ResultLineLabels m_minimumLine;               // Label22, Label44
    // By kind: clearance, afloat, covered (the order of `AnchoringResultTexts`).
    std::array<QLabel*, 3> m_kindCaptionLabels{};         // Label5, Label13, Label16 (hidden)
    std::array<QLabel*, 3> m_leastDepthCaptionLabels{};   // Label11, Label14, Label17
    std::array<QLabel*, 3> m_leastDepthLabels{};          // Label31, Label35, Label39
    std::array<ResultLineLabels, 3> m_firstChangeLines{}; // Label46/47, Label49/50, Label52/53
    QLabel* m_progressBannerLabel = nullptr;              // Label55
    QLabel* m_exportWaitLabel = nullptr;                  // Label54
    QLabel* m_writingLabel = nullptr;                     // Label57
    QLabel* m_formattingLabel = nullptr;                  // Label56

    QPushButton* m_exportButton = nullptr;               // Command1
    QPushButton* m_changeStartButton = nullptr;          // Command2
    QPushButton* m_startNowButton = nullptr;             // Command3
    QPushButton* m_minimiseButton = nullptr;             // Command4
    QPushButton* m_sounderButton = nullptr;              // Command5
    QComboBox* m_chartedDepthBox = nullptr;              // Combo1
    QComboBox* m_initialDepthBox = nullptr;              // Combo2
    QComboBox* m_draftBox = nullptr;                     // Combo3
    QComboBox* m_clearanceBox = nullptr;                 // Combo4
    HeightChoiceList m_chartedDepthList{nullptr};        // Combo1 and its value
    HeightChoiceList m_initialDepthList{nullptr};        // Combo2 and its value
    HeightChoiceList m_draftList{nullptr};               // Combo3 and its value
    HeightChoiceList m_clearanceList{nullptr};           // Combo4 and its value
    QScrollBar* m_daysBar = nullptr;                     // HScroll1
    QListWidget* m_eventList = nullptr;                  // List2
    QWidget* m_graphPicture = nullptr;                   // Picture1
    QLabel* m_balloonPicture = nullptr;                  // Picture2
    QFrame* m_crossHairVerticalPicture = nullptr;        // Picture17
    QFrame* m_crossHairHorizontalPicture = nullptr;      // Picture5
    QFrame* m_exportProgressPicture = nullptr;           // Picture12
    QProgressBar* m_writingProgressPicture = nullptr;    // Picture15
    QProgressBar* m_formattingProgressPicture = nullptr; // Picture13
    QTimer* m_titleTimer = nullptr;                      // Timer3
    HelpKey* m_helpKey = nullptr;
    // `Timer1`: a change of the lists or the duration is saved and calculated once the inputs
    // have been still for a tick of 1,000 ms.
    WaitingCalculation m_waiting;
    RunAfterEvent* m_activation = nullptr; // the activation's work, once the window is active
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<AnchoringWindow> m_follower;
};

} // namespace zephrune
