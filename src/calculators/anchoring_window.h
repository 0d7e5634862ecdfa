#pragma once

#include "calculators/anchoring_graph.h"
#include "calculators/anchoring_texts.h"
#include "engine/anchoring.h"
#include "engine/day_sampling.h"
#include "platform/help_topics.h"
#include "ui/window_services.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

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

// The anchoring and beaching calculator `CalculMouillage`: a modeless window over the active
// port. From a start (now, or chosen on the clock `HorlogeMouillage`) over 1 to 365 days (366
// when the following year holds a 29 February), with the charted depth (or the initial depth, or
// an echo-sounder reading), the draft and the under-keel clearance, it shows when the ship loses
// and regains its clearance, grounds and floats, and when the ground dries, day by day; the
// least initial depths; a graph of the true depth; and exports a report to the clipboard.
//
// Inputs in metres are kept in the preferences (charted depth, days, draft, clearance). Every
// input change arms a one-second debounce: one calculation follows a burst of changes. The main
// window asks for a new calculation through `AppState::recalculation.anchoringRecalcNeeded`
// (port, zone, unit or method changed), which the next activation honours. The title shows the
// depth now, every minute, also while the window is minimised (then the depth alone).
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
    // one is asked for.
    void activate();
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
    void showCurrentDepth();

    // What is shown.
    double start() const { return m_start; }
    float startTideHeight() const { return m_startTideHeight; }
    const AnchoringResult* result() const { return m_result.get(); }
    QStringList eventListLines() const;
    const AnchoringGraph* graph() const { return m_graph.get(); }
    bool inputChangePending() const { return m_inputChangePending; }
    bool debounceRunning() const;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectSignals();

    bool recalculateIfNeeded();
    bool prepare();
    bool run();
    void showPortTitle();
    void showStartDate();
    void showDuration();
    void fillLists();
    void showResults();
    void inputChanged();
    void storePreferences();
    void setBusy(bool busy);
    void fail();
    double presentInstant() const;
    DaySamplingInputs samplingInputs() const;
    int curveEntry() const;
    float unit() const;

    AppState& m_state;
    WindowServices m_services;
    DepthSource& m_sounder;

    double m_start = 0.0;
    float m_startTideHeight = 0.0f;
    float m_tideMaxHeight = 1.0f;
    float m_initialTop = 0.0f;
    bool m_listsFilling = false;
    bool m_inputChangePending = false;
    bool m_activating = false;
    bool m_minimised = false;
    int m_calculations = 0;
    float m_listsUnit = 0.0f; // the unit the lists were filled in
    std::unique_ptr<AnchoringResult> m_result;
    std::unique_ptr<AnchoringGraph> m_graph;
    QStringList m_eventLines;
    QString m_balloonHeading;

    std::array<QFrame*, 8> m_frames{};        // Frame1 .. Frame7 at their numbers
    std::array<QLabel*, 58> m_labels{};       // Label1 .. Label57 at their numbers
    std::array<QPushButton*, 6> m_commands{}; // Command1 .. Command5
    std::array<QComboBox*, 5> m_combos{};     // Combo1 .. Combo4
    QScrollBar* m_daysBar = nullptr;          // HScroll1
    QListWidget* m_eventList = nullptr;       // List2
    QWidget* m_graphPicture = nullptr;        // Picture1
    QLabel* m_balloon = nullptr;              // Picture2
    QFrame* m_vertical = nullptr;             // Picture17
    QFrame* m_horizontal = nullptr;           // Picture5
    QFrame* m_progress = nullptr;             // Picture12
    QProgressBar* m_writing = nullptr;        // Picture15
    QProgressBar* m_formatting = nullptr;     // Picture13
    QTimer* m_debounceTimer = nullptr;        // Timer1
    QTimer* m_titleTimer = nullptr;           // Timer3
    HelpKey* m_helpKey = nullptr;
};

} // namespace zephrune
