#pragma once

#include "calculators/height_graph_drawing.h"
#include "data/input_changes.h"
#include "engine/day_sampling.h"
#include "engine/height_table.h"
#include "platform/help_topics.h"
#include "ui/shown_inputs.h"
#include "ui/waiting_calculation.h"
#include "ui/window_services.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QDialog;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

namespace zephrune {

struct AppState;
class Clock;
class ExportProgressPanel;
class RunAfterEvent;

// The water-height window `HauteurParHeure`: a modeless window over the active port that lists
// the water height at every increment from a start instant over a duration, draws the height of
// every minute of that duration, reads out the height under the mouse and exports the table.
//
// - The start is the current time cut to its minute (`Command1`) or a date and time of the
//   clock picker `HorlogeHauteur` (`Command2`). It is an instant, kept in universal time in
//   `AppState::heightTable` for the run; the window writes it in the zone of the table it shows
//   (the label, the clock, the table), so a change of zone moves no start: 15:00 at U.T.C. + 1
//   reads 16:00 at U.T.C. + 2, whether the change came while the window was open or closed.
// - The duration (`HScroll1`, 1 .. 240 hours) and the increment (`HScroll2`, from the least
//   increment of the duration up to 1,440 minutes) are preferences; a change is applied once the
//   bars have been still for a tick of the 1,500 ms timer `Timer1` (the first tick after a change
//   only clears the pending mark), or at once when Export is pressed meanwhile.
// - Each calculation shows the port and zone, the start, the duration and the increment, draws
//   the graph, fills the list `List2` and saves the preferences.
// - Pressing on the graph shows the date under the pointer; dragging shows date, time and water
//   height there (computed at the instant, the fraction of its minute kept; a height that cannot
//   be computed reads "unavailable"); releasing selects that day's date line in the list.
// - The title, the list, the readout and the export speak of the table on show: its port, zone,
//   prediction method and height unit, those of its calculation (ShownInputs), until the next
//   calculation. A change of the active port, zone, method or unit waits for it (the changes of
//   `AppState::inputChanges` the window follows, `m_follows`, at the next activation, tick, start
//   or export): a retranslation,
//   a tooltip switch, the pointer on the graph or a change that comes while the export's choice
//   dialog is open never mix the new inputs with the table of the old ones.
// - `Command3` asks `SelectionExportHauteurs` what to export, then builds the report with the
//   progress panel over the graph and puts it on the clipboard. A change that waits for its
//   calculation (the timer's, or one the main window marked) is calculated first: the report is
//   made from one table, the duration and increment it was calculated with.
// A failure of the computation hides the window and runs `CloseCalculationForms`.
class HeightTableWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicWaterHeight;

    HeightTableWindow(AppState& state, WindowServices services, QWidget* parent = nullptr);
    ~HeightTableWindow() override;

    // The activation step: captions, then the calculation when it is asked for.
    void activate();
    // Captions, tooltips and every text of the current language, the list included.
    void retranslate();
    // The colours of the colour table on every control.
    void applyColours();

    // `RecalculateHeightsIfNeeded`: the calculation when one waits (`calculationWaiting`) and the
    // window is not busy. False when the calculation failed (the window has then closed).
    bool recalculateIfNeeded();
    // The next activation calculates again, with every input as it is then.
    void askCalculation() { m_calculationAsked = true; }
    // Whether a calculation waits: asked for, or a change the window follows noted since its last
    // calculation.
    bool calculationWaiting() const;

    // Commands, as their buttons run them.
    void startNow();                // `Command1`
    void chooseStart();             // `Command2`
    void exportTable();             // `Command3`
    void minimiseWindow();          // `Command4`, Escape
    void debounceTick();            // `Timer1`
    void setDuration(int hours);    // `HScroll1` moved to `hours`
    void setIncrement(int minutes); // `HScroll2` moved to `minutes`
    // The window goes (closed, or the program ends): a change of the bars that waits for the
    // timer is saved now, as the tick would have saved it, without its calculation.
    void saveWaitingChange();
    // The session manager's save request: a change that waits is saved as `saveWaitingChange`
    // saves it, and goes on waiting for its calculation.
    void saveWhatWaits();

    // The pointer on the graph, in pixels of `Picture1`.
    void pressGraph(QPoint pixels);
    void dragGraph(QPoint pixels, bool buttonHeld);
    void releaseGraph();

    // What is shown.
    bool busy() const { return m_busy; }
    bool changePending() const { return m_waiting.marked(); }
    // Whether a bar dragged waits for the event loop to run the calculation another change asked
    // for.
    bool dragCalculationPending() const;
    const HeightTable* table() const { return m_table.get(); }
    const HeightGraphDrawing* drawing() const { return m_drawing.get(); }
    QStringList listLines() const;
    QString balloonText() const;
    bool balloonShown() const;
    QImage renderGraph(QSize size) const;

    // The window's client size, pixels.
    static QSize windowSize();
    // The current time cut to its minute, as an instant: a universal-time Julian day (whatever
    // zone the window shows or will follow, the same instant).
    static double startNowInstant(const Clock& clock);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void setToolTips();

    void followProgram(const FollowStep& step);
    // The start written in the zone of the table on show (ShownInputs): a Julian day of that
    // zone's time, a whole minute.
    double shownStart() const;
    bool runCalculation();
    bool applyWaitingChange();
    bool finishPendingCalculation();
    void fillList();
    void showPortTitle();
    void showStartDate();
    void showDuration();
    void showIncrement();
    void setInputsEnabled(bool enabled);
    // What waited is taken: the calculation ran, or failed.
    void dropCalculationWaiting();
    void fail();
    void showBalloon(const QString& text, QPoint pixels);
    void hideBalloon();

    QPointF twipsOf(QPoint pixels) const;

    AppState& m_state;
    WindowServices m_services;
    std::unique_ptr<HeightTable> m_table;
    std::unique_ptr<HeightGraphDrawing> m_drawing;
    // What the table on show was calculated for, taken in the follow step of its calculation
    // (`followProgram`): the port and its name, the zone, the method and the height unit that the
    // title, the list, the graph, its readout and the export read until the next calculation.
    ShownInputs m_shown;
    QStringList m_lines;
    QString m_pointedDate; // `ResultTexts` 5: the date line of the day last pointed at

    bool m_busy = false; // `HeightTableBusy`
    bool m_activating = false;
    // A calculation asked for by the window or its command; the changes of the program's inputs
    // that ask for one.
    bool m_calculationAsked = false;
    FollowedChanges m_follows{InputChange::PortLoaded, InputChange::PortActivated,
                              InputChange::Zone, InputChange::Unit, InputChange::Method};

    QLabel* m_portTitleLabel = nullptr;        // `Label23`: the port and its zone
    QFrame* m_startFrame = nullptr;            // `Frame1`
    QLabel* m_startCaptionLabel = nullptr;     // `Label1`
    QLabel* m_startLabel = nullptr;            // `Label2`: the start date and time
    QFrame* m_durationFrame = nullptr;         // `Frame2`
    QLabel* m_durationCaptionLabel = nullptr;  // `Label4`
    QLabel* m_durationLabel = nullptr;         // `Label3`
    QFrame* m_incrementFrame = nullptr;        // `Frame3`
    QLabel* m_incrementCaptionLabel = nullptr; // `Label9`
    QLabel* m_incrementLabel = nullptr;        // `Label10`
    QFrame* m_resultsFrame = nullptr;          // `Frame5`: the height list
    QFrame* m_commandFrame = nullptr;          // `Frame6`: export and minimise
    QPushButton* m_startNowButton = nullptr;   // `Command1`
    QPushButton* m_newDateButton = nullptr;    // `Command2`
    QPushButton* m_exportButton = nullptr;     // `Command3`
    QPushButton* m_minimiseButton = nullptr;   // `Command4`
    QScrollBar* m_durationBar = nullptr;       // `HScroll1`
    QScrollBar* m_incrementBar = nullptr;      // `HScroll2`
    QListWidget* m_heightList = nullptr;       // `List2`
    QWidget* m_graphPicture = nullptr;         // `Picture1`
    QLabel* m_balloonPicture = nullptr;        // `Picture2`
    std::unique_ptr<ExportProgressPanel> m_progress;
    // `Timer1` and `HeightChangePending`: a change of the bars is saved and calculated at the first
    // tick of 1,500 ms that finds them still since the tick before.
    WaitingCalculation m_waiting;
    // The calculation a dragged bar runs, once the bar's event is handled.
    RunAfterEvent* m_dragCalculation = nullptr;
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<HeightTableWindow> m_follower;
};

} // namespace zephrune
