/*
 * Opens the daily tide graph from its command. It asks for a day through a calendar picker made on
 * first use, then makes or reuses one graph window, has it rebuilt and brings it to the front.
 * `m_follower` forwards the active-port steps to `m_opening`, which turns the present instant into
 * the port's display-zone reading used to open the calendar. `closeWindow`, run on a language
 * switch, closes the window and drops any hidden calendar so the next command makes both again.
 */
#include "calculators/daily_graph_command.h"

#include "calculators/calendar_picker.h"
#include "calculators/daily_graph_exports.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "platform/clock.h"
#include "ui/calculator_wiring.h"
#include "ui/window_place.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

#include <QDialog>

namespace zephrune {

DailyGraphCommand::DailyGraphCommand(AppState& state, WindowServices services, QWidget* owner)
    : QObject(owner), m_state(state), m_services(std::move(services)), m_owner(owner),
      m_follower(state, *this, &DailyGraphCommand::followActivePort) {}

CalendarPicker& DailyGraphCommand::calendar() {
    if (!m_calendar) {
        m_calendar =
            new CalendarPicker(m_state, CalendarPickerKind::PerpetuelHorloger, m_services, m_owner);
    }
    return *m_calendar;
}

void DailyGraphCommand::run() {
    if (!m_state.hasActivePort()) {
        return;
    }
    DailyGraphDates& dates = m_state.dailyGraph;
    // The shown day is saved first so that a cancel restores it.
    dates.previousDisplayedDay = dates.dailyGraphDate;
    m_follower.follow();
    CalendarPicker& picker = calendar();
    // The present instant as a clock reading of the port's display zone.
    picker.setInstanceDate(m_opening.now(m_services.clock));
    const int result = m_services.run(picker);
    if (result != QDialog::Accepted) {
        dates.dailyGraphDate = dates.previousDisplayedDay;
        return;
    }
    // The chosen day is stored as its midnight.
    dates.dailyGraphDate = midnightOf(picker.instanceDate());

    const bool made = !m_window;
    if (made) {
        m_window = new DailyGraphWindow(m_state, m_services, m_owner);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setCalendar(&picker);
        if (m_owner != nullptr) {
            placeFrameAt(m_window, m_owner->geometry().topLeft(), m_owner);
        }
    }
    m_window->askRebuild();
    // The hook runs only for a newly made window, so exports are attached once per window.
    if (made && m_windowMade) {
        m_windowMade(*m_window);
    }
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    m_window->activate();
}

void DailyGraphCommand::followActivePort(const FollowStep& step) {
    m_opening.follow(step);
}

void DailyGraphCommand::closeWindow() {
    if (m_window) {
        m_window->close();
    }
    // The calendar is made again, in the colours and language of the moment, by the next command.
    if (m_calendar && !m_calendar->isVisible()) {
        m_calendar->deleteLater();
        m_calendar = nullptr;
    }
}

DailyGraphCommand* installDailyGraph(WindowShell& shell, AppState& state,
                                     const WindowServices& services) {
    auto* command = new DailyGraphCommand(state, services, shell.owner());
    // The hook keeps `state` by reference and `services` by copy.
    command->setWindowMadeHook([&state, services](DailyGraphWindow& graph) {
        DailyGraphExports::attach(graph, state, services);
    });
    wireCalculatorCommand(shell, command, CommandId::DailyTideGraph, WindowId::DailyTideGraph);
    QObject::connect(&shell, &WindowShell::languageSwitched, command,
                     [command] { command->closeWindow(); });
    return command;
}

} // namespace zephrune
