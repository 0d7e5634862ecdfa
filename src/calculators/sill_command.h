#pragma once

#include "calculators/sill_calculator_window.h"
#include "ui/shown_inputs.h"
#include "ui/window_services.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zephrune {

struct AppState;
class CalendarPicker;
class WindowShell;

// The main window's sill command `Seuil`: the calendar `CalendrierSeuil` opens on today in the
// active port's display zone; a confirmed day starts a new one-day period in the sill window
// `CalculSeuil`, which is shown in its normal state and activated. A cancelled calendar leaves
// the window and its period as they were.
//
// The command owns the window and the calendar, both children of `owner`; nothing happens while
// no port is active. `installSillCalculator` puts it to work on the main window's shell.
class SillCommand : public QObject {
    Q_OBJECT
public:
    SillCommand(AppState& state, WindowServices services, QWidget* owner);

    // `Seuil`.
    void run();
    // Closes the window (made again by the next command) and lets the calendar be made again.
    void closeWindow();

    SillCalculatorWindow* window() const { return m_window; }
    CalendarPicker& calendar();

private:
    // The command's follow step: the active port and its display zone as they are when the command
    // runs, in which today is read for the calendar.
    void followActivePort(const FollowStep& step);

    AppState& m_state;
    WindowServices m_services;
    QWidget* m_owner;
    QPointer<SillCalculatorWindow> m_window;
    QPointer<CalendarPicker> m_calendar;
    ShownInputs m_opening; // the port and zone the calendar opens in
    // Makes the follow step and runs `followActivePort` with it when the command runs.
    Follower<SillCommand> m_follower;
};

// Installs the sill calculator on `shell`: the command `Seuil` (enabled while a port is active)
// and the window `CalculSeuil` in the window registry, closed too when no port is active any more
// and after a language switch.
SillCommand* installSillCalculator(WindowShell& shell, AppState& state,
                                   const WindowServices& services);

} // namespace zephrune
