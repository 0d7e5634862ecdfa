#pragma once

#include "calculators/sill_graph_drawing.h"
#include "calculators/sill_port_choice.h"
#include "calculators/sill_results.h"
#include "data/input_changes.h"
#include "engine/port_types.h"
#include "engine/sill_calculation.h"
#include "platform/help_topics.h"
#include "ui/height_choice_list.h"
#include "ui/shown_inputs.h"
#include "ui/window_services.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

namespace zephrune {

struct AppState;
class CalendarPicker;
class ExportProgressPanel;
class RunAfterEvent;
class HelpKey;

// The sill and lock-gate calculator `CalculSeuil`: for a period of one day up to a year at the
// active port, every instant the water crosses the sill height, listed day by day as a gate that
// opens and closes or as a sill that is covered and dries; the curves of the period under the sill
// marker; the report on the clipboard.
//
// The sill height and the style belong to the port: they are read from its port list entry when
// the window is rebuilt and written back to "ListePorts.dat" after every calculation and style
// change, in metres exactly as the user set it: a change of unit never changes it (the list only
// shows it in the new unit). The window never reloads nor writes the preferences record, so that
// settings other windows changed and have not saved are kept.
//
// Only the height list and the scroll bar set the sill (HeightChoiceList). A height between two
// entries (a scroll-bar step of 1/200 m, a height set in another unit) gets an entry of its own in
// the list, in its place, showing the height used as the report writes it, to three decimals when
// needed ("  2.505  m", 6 ft in metres "  1.829  m"); it goes when the sill is set to an entry. A
// list choice recalculates at the next tick of the 3,000 ms timer, a scroll-bar movement at the
// first tick after a full interval without movement (`SillScrollPending`). Until then the results
// of the old height stay greyed. Enter in the list recalculates at once, and so does Export while
// a change waits: the report is always made from one calculation, the height with its crossings.
// A height chosen for a port is kept for that port: when the main window changes the port, the
// zone, the unit or the method while the choice waits, the window saves the choice for the port
// it shows (as after the wait) before it follows the new one; so it does when it closes or the
// program ends. The height and the style are written for the port the window shows and no other
// (SillPortChoice), whatever reaches the window before it follows a new port (the wheel over an
// inactive window, a key, a click, its timer); a calculation asked for then follows the new port
// first. Until it follows, every control reads what the window shows: a height chosen in the list
// or on the scroll bar is the height its entry shows, in the unit of the list and of its scale;
// the dates and the balloon are in the zone shown; the port's kind and colour are the shown
// port's. So is every output that is not a control: the captions, the dates, the result lines,
// the balloon, the list line a click selects, the graph and the report, whose header, crossings
// and high and low waters are in the port, zone and unit shown, also when the main window changes
// them (or the computer's zone crosses summer time) while the export's choice dialog is open.
//
// The export of a period of 8 days or more, at a port with harmonic constants, shows its progress
// panel over the graph: a bar per day as the report is written, then the formatting bar.
class SillCalculatorWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicSill;
    static constexpr int kDebounceMilliseconds = 3000;

    SillCalculatorWindow(AppState& state, WindowServices services, QWidget* parent = nullptr);
    ~SillCalculatorWindow() override;

    // The calendar of the period (`CalendrierSeuil`), owned by the command.
    void setCalendar(CalendarPicker* calendar);

    // A new one-day period from the main window's command (the midnight of the chosen day).
    void startPeriod(double day);

    // The activation step: with a reset asked for (new port, zone, unit or method, or a new
    // period), the display is rebuilt and the crossings recalculated.
    void activate();

    // Captions, list entries and tooltips in the current language.
    void retranslate();
    void setToolTips();
    void applyColours();

    // The handlers, callable from tests.
    void chooseHeightEntry(int index); // `Combo1`
    void moveScrollBar(int value);     // `VScroll1`
    void timerTick();                  // `Timer1`
    void chooseStyle(int index);       // `Combo2`
    void chooseStart();                // `Command1`
    void chooseEnd();                  // `Command2`
    void exportReport();               // `Command3`
    void minimise();                   // `Command4`
    void calculate();                  // `RunSillCalculation`
    void pointAt(QPointF twips);       // the mouse over the graph
    void clickAt(QPointF twips);       // a click on the graph
    // The window goes (closed, or the program ends): a height that waits for its calculation is
    // saved now for the port the window shows, without the calculation.
    void saveWaitingChoice();
    // The session manager's save request: a height that waits is saved as `saveWaitingChoice`
    // saves it, and goes on waiting for its calculation.
    void saveWhatWaits();

    double periodStart() const { return m_start; }
    double periodEnd() const { return m_end; }
    int periodDays() const { return m_days; }
    float sillHeight() const { return m_choice.height(); }
    SillResultStyle style() const { return m_choice.style(); }
    bool scrollPending() const { return m_choice.marked(); }
    const std::vector<SillDayResult>& results() const { return m_results; }
    const SillGraphDrawing* drawing() const { return m_drawing.get(); }
    // The text the balloon shows, empty while hidden.
    QString balloonText() const;
    // What the window shows: the port, zone, unit and method it last followed.
    const ShownInputs& shown() const { return m_shown; }
    // Whether the window has followed every change it follows and has no reset waiting.
    bool inputsFollowed() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void connectSignals();

    void followProgram(const FollowStep& step);
    void rebuildDisplay();
    void showPortCaptions();
    void showPeriodDates();
    void fillSillHeightChoices();
    void syncSillControls();
    void fillResultList();
    void saveSillSettings();
    void tellSillNotSaved(const Status& failure);
    void rebuildGraph();
    void setInputsEnabled(bool enabled);
    void keepFocus();
    void greyOldResults();
    bool finishPendingCalculation();
    void fail();

    AppState& m_state;
    WindowServices m_services;
    RunAfterEvent* m_enterCalculation = nullptr; // Enter in the height list: may tell a failed save
    QPointer<CalendarPicker> m_calendar;
    // The control the user left the keyboard focus on while the inputs are greyed; it gets the
    // focus back when they are enabled again.
    QPointer<QWidget> m_keptFocus;
    HelpKey* m_helpKey = nullptr;

    // The period and the sill, kept while the window lives.
    double m_start = 0.0;
    double m_end = 0.0;
    int m_days = 1;
    bool m_resetNeeded = true;
    // The changes the window follows at its next activation: a port loaded, the zone and the unit
    // recalculate; a port made active, the method and the start of the program start the form
    // over, unless no port has been shown since.
    FollowedChanges m_follows{
        {InputChange::PortLoaded, InputChange::Zone, InputChange::Unit},
        {InputChange::PortActivated, InputChange::Method, InputChange::Start}};
    // What the window shows, taken in its follow step (`followProgram`), which every output reads
    // until it follows a change of the main window: the port (and so the port the sill settings
    // belong to), the display zone of its dates and times, the unit of the scale, the height
    // list, the scroll bar and the graph, the method and the sampling inputs of the crossings, the
    // captions, the balloon, the list and the report.
    ShownInputs m_shown;
    DailyGraphScale m_scale;

    std::vector<SillDayResult> m_results;
    float m_resultsHeight = 0.0f; // the sill height (metres) m_results were calculated for
    SillRun m_run;
    std::vector<std::vector<SillCurvePoint>> m_curves;
    std::unique_ptr<SillGraphDrawing> m_drawing;
    QStringList m_lines;
    std::optional<double> m_pointedDay;

    bool m_updatingControls = false; // `SillControlsUpdating`
    bool m_activating = false;
    bool m_calculating = false;
    bool m_calculationFailed = false; // the last calculation failed: the window has closed

    QLabel* m_portLabel = nullptr;              // `Label9`
    QFrame* m_resultFrame = nullptr;            // `Frame1`
    QFrame* m_inputFrame = nullptr;             // `Frame2`
    QFrame* m_portFrame = nullptr;              // `Frame3`
    QLabel* m_zoneLabel = nullptr;              // `Label10`
    QLabel* m_portKindLabel = nullptr;          // `Label11`: main or subordinate station
    QLabel* m_referencePortLabel = nullptr;     // `Label12`
    QLabel* m_tideTypeLabel = nullptr;          // `Label13`
    QLabel* m_sillHeightCaptionLabel = nullptr; // `Label3`
    QLabel* m_startCaptionLabel = nullptr;      // `Label1`
    QLabel* m_startDateLabel = nullptr;         // `Label14`
    QLabel* m_endCaptionLabel = nullptr;        // `Label2`
    QLabel* m_endDateLabel = nullptr;           // `Label15`
    QLabel* m_styleCaptionLabel = nullptr;      // `Label4`
    QComboBox* m_sillHeightBox = nullptr;       // `Combo1`
    HeightChoiceList m_heightList{nullptr};     // `Combo1` and the height it shows
    QComboBox* m_styleBox = nullptr;            // `Combo2`
    QPushButton* m_startButton = nullptr;       // `Command1`
    QPushButton* m_endButton = nullptr;         // `Command2`
    QPushButton* m_exportButton = nullptr;      // `Command3`
    QPushButton* m_minimiseButton = nullptr;    // `Command4`
    QPushButton* m_helpButton = nullptr;        // `CommandHelp`
    QListWidget* m_resultList = nullptr;        // `List1`
    QScrollBar* m_sillBar = nullptr;            // `VScroll1`
    QWidget* m_graphPicture = nullptr;          // `Picture1`
    QLabel* m_balloonPicture = nullptr;         // `Picture2`
    // Shown over the graph while the report of a period of 8 days or more is built.
    std::unique_ptr<ExportProgressPanel> m_progress;
    // The sill height and style, the port they belong to, and `Timer1` and `SillScrollPending`: a
    // list choice is calculated at the next tick of 3,000 ms, a scroll-bar movement at the first
    // tick that finds the bar still since the tick before.
    SillPortChoice m_choice;
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<SillCalculatorWindow> m_follower;
};

} // namespace zephrune
