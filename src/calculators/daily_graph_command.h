#pragma once

#include "calculators/daily_graph_window.h"
#include "ui/shown_inputs.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace zephrune {

struct AppState;
class CalendarPicker;
class WindowShell;

// The main window's command `TheDay` (the tide of a day): the perpetual calendar
// `CalendrierPerpetuelHorloger` opens on the present instant of the active port's display zone;
// a confirmed date becomes the shown day of the daily graph (its midnight), every part of the
// graph is marked for rebuilding and the graph window is shown in its normal state and
// activated. A cancelled calendar leaves the shown day as it was.
//
// The command owns the graph window and the calendar, both children of `owner`. Nothing happens
// while no port is active. `installDailyGraph` puts it to work on the main window's shell.
class DailyGraphCommand : public QObject {
    Q_OBJECT
public:
    DailyGraphCommand(AppState& state, WindowServices services, QWidget* owner);

    // `TheDay`.
    void run();
    // Closes the graph window (it is made again by the next command) and lets the calendar be
    // made again: when no port is active (`PasDePortActif`), when the secondary windows are
    // unloaded (language, day and night colours), and by `CloseCalculationForms`.
    void closeWindow();

    // Run once on each graph window the command makes, before it is first shown (the exports
    // attach themselves to its buttons there).
    void setWindowMadeHook(std::function<void(DailyGraphWindow&)> hook) {
        m_windowMade = std::move(hook);
    }

    // The graph window, once made.
    DailyGraphWindow* window() const { return m_window; }
    CalendarPicker& calendar();

private:
    // The active port and its zone taken for the calendar the command opens.
    void followActivePort(const FollowStep& step);

    AppState& m_state;
    WindowServices m_services;
    QWidget* m_owner;
    QPointer<DailyGraphWindow> m_window;
    QPointer<CalendarPicker> m_calendar;
    std::function<void(DailyGraphWindow&)> m_windowMade;
    ShownInputs m_opening; // the port and zone the calendar opens in
    // Makes the follow step and runs `followActivePort` with it when the command runs.
    Follower<DailyGraphCommand> m_follower;
};

// Installs the daily graph on `shell`: the command `TheDay` (enabled while a port is active), the
// graph window `Quotidienne` in the window registry (closed on recovery and when the secondary
// windows unload), closed too when no port is active any more and after a language switch; the
// text and picture exports attach to every graph window made.
DailyGraphCommand* installDailyGraph(WindowShell& shell, AppState& state,
                                     const WindowServices& services);

} // namespace zephrune
