#pragma once

#include "calculators/daily_graph_drawing.h"
#include "calculators/daily_graph_list.h"
#include "calculators/daily_graph_sky.h"
#include "calculators/daily_tide_list.h"
#include "data/input_changes.h"
#include "engine/calendar.h"
#include "engine/day_sampling.h"
#include "engine/tide_event_list.h"
#include "ui/shown_inputs.h"
#include "ui/window_services.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zephrune {

struct AppState;
class CalendarPicker;

// The captions of the daily graph, as shown, trimmed of blanks at both ends: the sky's
// (DailySkyCaptions) and the port's, the date's and the zone's.
struct DailyGraphCaptions : DailySkyCaptions {
    QString portName; // `Label1`
    QString date;     // `Label2`
    QString zone;     // `Label21`
};

// The daily tide graph `Quotidienne`: a modeless window over the active port that shows the tide
// curve of one day (the shown day), the high and low waters with their coefficients of the day,
// the Monday-to-Sunday week or the calendar month that holds it, and the sun and moon data of
// the shown day.
//
// It keeps no data of its own beyond what it shows. It rebuilds for the changes of
// `AppState::inputChanges` it follows: the display set-up for a port loaded, a zone or a unit; the
// period list and the sky data with the curve for those and the method too. It may compute at all
// once its command opened it, another date was chosen, or a port was made active, a unit or a
// method chosen or the program started, since no port was last shown. Each activation rebuilds
// the parts that wait and takes them. The shown day is `AppState::dailyGraph`'s `dailyGraphDate`,
// a midnight of the display zone the window shows.
//
// The port, display zone, height unit and method (and the observer of the sky) are taken once, in
// the follow step (`followProgram`, which `followProgramChanges` runs), into a `ShownInputs`; every
// output reads them there until the next follow step: the captions, the list, the sky, the curve
// and its readout, the steps and options of the period, the calendar it opens and the exports
// (through `shown()`).
//
// The user moves by day, week or month (`Command2`, `Command4`), picks another date in the
// calendar `CalendrierPerpetuelHorloger` (`Command3`), chooses a day of the list, and reads the
// height under the mouse while the left button is held over the curve.
//
// A failure of the high- and low-water search or of the sampling ends the computation: the window
// hides, `calculationFailed` is emitted with the engine's detail, and nothing more is drawn.
class DailyGraphWindow : public QWidget {
    Q_OBJECT
public:
    DailyGraphWindow(AppState& state, WindowServices services, QWidget* parent = nullptr);
    ~DailyGraphWindow() override;

    // The activation step (run by every activation of the window): captions, restoring from
    // minimised, then the parts that wait.
    void activate();
    // The next activation rebuilds every part, and the window may compute (its command's opening).
    void askRebuild();
    // Whether a part waits for the window to rebuild it while it may compute and a port is active.
    bool changesWaiting() const;
    // The follow step: the parts that wait, as an activation rebuilds them, built for
    // the port, zone, height unit and prediction method the program holds now, which the window
    // takes into `shown()`. Every command that shows another day or period follows them too, the
    // day taken as the window showed it. False when the computation failed (the window has then
    // hidden itself).
    bool followProgramChanges();

    // Captions and tooltips in the current language (`SetDailyCaptions`, `SetDailyToolTips`).
    void retranslate();
    void setDailyToolTips();
    // The colours of the colour table on every control.
    void applyColours();

    // Commands, as their buttons run them.
    void previousPeriod();                 // `Command2`
    void nextPeriod();                     // `Command4`
    void chooseOtherDate();                // `Command3`
    void minimiseWindow();                 // `Command1`, Escape
    void choosePeriod(DailyPeriod period); // `Option1` .. `Option3`
    // A line of the list chosen (by a click or the keyboard).
    void chooseListLine(int row);
    // The next or previous date line of the list (Page Down / Page Up).
    void selectNextDateLine();
    void selectPreviousDateLine();

    // What is shown.
    double shownDay() const { return m_shownDay; }
    DailyPeriod period() const { return m_period; }
    DailyPeriodBounds periodBounds() const { return m_bounds; }
    // The port, zone, unit and method the window shows, as its follow step took them.
    const ShownInputs& shown() const { return m_shown; }
    const QStringList& listLines() const { return m_list->lines(); }
    const TideEventList& extremes() const { return *m_extremes; }
    const SampleDayPair& samples() const { return *m_samples; }
    const DailyGraphDrawing* drawing() const { return m_drawing.get(); }
    const MoonCell& moon() const { return m_sky->moon(); }
    DailyGraphCaptions captions() const;
    // The high and low waters listed under the chosen day's date line, in list order: in the day
    // period the list's first day; in the week and month the day of the list's current line, the
    // first day when no line is current. None for a port without harmonic constants.
    std::vector<TideEvent> chosenDayEvents() const;
    // The export buttons, `Command5` (the picture) and `Command6` (the text): disabled until
    // the exports attach to them.
    QPushButton* graphExportButton() const { return m_graphExportButton; }
    QPushButton* textExportButton() const { return m_textExportButton; }
    // The readout under the mouse, when shown: its text.
    QString readoutText() const;
    bool readoutShown() const;

    // The graph and the Moon as pictures (what `Picture1` and `Picture2` show).
    QImage renderGraph(QSize size) const;
    QImage renderMoon(QSize size) const;

    // The calendar `CalendrierPerpetuelHorloger` that `Command3` opens (set by the owner, which
    // shares it with the menu command; the window makes its own when none is set).
    void setCalendar(CalendarPicker* calendar) { m_calendar = calendar; }

    // The window's client size, pixels (11,880 x 8,055 twips).
    static QSize windowSize();

signals:
    // The search or the sampling failed; the window has hidden itself.
    void calculationFailed(const QString& detail);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void connectSignals();

    // The follow step: what the window shows from now on, which every output reads until the
    // next follow step.
    void followProgram(const FollowStep& step);
    // The parts of the rebuild that wait: asked for by the window, or a change a part follows
    // noted since the last rebuild.
    struct Parts {
        bool setUp = false;       // the display set-up: port, zone and tide type
        bool list = false;        // the period and its list of high and low waters
        bool skyAndCurve = false; // the date, the sun and moon data, the heights and the curve
    };
    Parts partsWaiting() const;
    // The parts that waited are taken: rebuilt, or given up.
    void dropPartsWaiting();
    bool mayCompute() const;
    // The parts of the rebuild.
    void initDailyDisplay();
    void showDailyDate();
    void showSky();
    bool computePeriodAndList();
    bool computeHeightsAndCurve();
    void recomputeChain();
    void showPortName();
    void showZoneCaption();
    void showTideType();
    void setShownDay(double day);
    void fail(const std::string& detail);

    // Readout on `Picture1`.
    void readoutAt(QPoint pixels, bool buttonHeld);
    void hideReadout();
    void paintGraph(QPainter& painter);

    AppState& m_state;
    WindowServices m_services;
    ShownInputs m_shown;
    CalendarPicker* m_calendar = nullptr;
    std::unique_ptr<CalendarPicker> m_ownCalendar;

    double m_shownDay = 0.0;
    DailyPeriod m_period = DailyPeriod::Day;
    DailyPeriodBounds m_bounds;
    std::unique_ptr<DailyGraphList> m_list; // `List1`
    DailyGraphSky* m_sky = nullptr;         // the Sun and the Moon in `Frame2`
    std::unique_ptr<TideEventList> m_extremes;
    std::unique_ptr<SampleDayPair> m_samples;
    std::unique_ptr<DailyGraphDrawing> m_drawing;

    bool m_recomputing = false; // `DailyRecomputing`
    bool m_listFilling = false; // `DailyListFilling`
    bool m_activating = false;
    bool m_windowStateKept = true; // `DailyWindowStateKept`
    Parts m_partsAsked;
    FollowedChanges m_setUpFollows{InputChange::PortLoaded, InputChange::Zone, InputChange::Unit};
    FollowedChanges m_dayFollows{InputChange::PortLoaded, InputChange::Zone, InputChange::Unit,
                                 InputChange::Method};
    // The stamp of the last request to compute (the command's opening, another date chosen), when
    // there was one.
    std::optional<std::uint64_t> m_computeAskedAt;
    QPoint m_lastMouse;

    QFrame* m_tideFrame = nullptr;              // `Frame1`: the tide list and the period
    QFrame* m_skyFrame = nullptr;               // `Frame2`: the Sun and the Moon
    QFrame* m_portKindFrame = nullptr;          // `Frame3`
    QFrame* m_commandFrame = nullptr;           // `Frame4`
    QFrame* m_dateFrame = nullptr;              // `Frame5`
    QFrame* m_portFrame = nullptr;              // `Frame6`
    QLabel* m_portNameLabel = nullptr;          // `Label1`
    QLabel* m_dateLabel = nullptr;              // `Label2`
    QLabel* m_zoneLabel = nullptr;              // `Label21`
    QLabel* m_portKindLabel = nullptr;          // `Label9`: main or subordinate station
    QLabel* m_referencePortLabel = nullptr;     // `Label10`
    QLabel* m_tideTypeLabel = nullptr;          // `Label19`
    QListWidget* m_tideList = nullptr;          // `List1`
    QPushButton* m_minimiseButton = nullptr;    // `Command1`
    QPushButton* m_previousButton = nullptr;    // `Command2`
    QPushButton* m_otherDateButton = nullptr;   // `Command3`
    QPushButton* m_nextButton = nullptr;        // `Command4`
    QPushButton* m_graphExportButton = nullptr; // `Command5`
    QPushButton* m_textExportButton = nullptr;  // `Command6`
    QFrame* m_graphPicture = nullptr;           // `Picture1`
    QFrame* m_verticalPicture = nullptr;        // `Picture4`: the readout's vertical line
    QFrame* m_horizontalPicture = nullptr;      // `Picture5`: the readout's horizontal line
    QLabel* m_readoutField = nullptr;           // `Text4`
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<DailyGraphWindow> m_follower;
};

} // namespace zephrune
