/*
 * Runs the sill command and wires it to the main window's shell. `run` acts only while a port is
 * active. It brings the follower up to date, reads today in the followed zone, and opens the
 * calendar on that day. If the calendar is accepted, it starts a period in the sill window, making
 * the window on first use. The window and the calendar are held by QPointer, so a deleted one
 * reads as null and is made again. Each shell handler touches the window only while it exists.
 */
#include "calculators/sill_command.h"

#include "calculators/calendar_picker.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "ui/calculator_wiring.h"
#include "ui/shown_inputs.h"
#include "ui/window_place.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

#include <QDialog>

namespace zephrune {

SillCommand::SillCommand(AppState& state, WindowServices services, QWidget* owner)
    : QObject(owner), m_state(state), m_services(std::move(services)), m_owner(owner),
      m_follower(state, *this, &SillCommand::followActivePort) {}

// The picker is made on first use and reused while it lives; once `closeWindow` clears the
// pointer, the next call makes a new one.
CalendarPicker& SillCommand::calendar() {
    if (!m_calendar) {
        m_calendar = new CalendarPicker(m_state, CalendarPickerKind::Seuil, m_services, m_owner);
    }
    return *m_calendar;
}

void SillCommand::followActivePort(const FollowStep& step) {
    m_opening.follow(step);
}

void SillCommand::run() {
    if (!m_state.hasActivePort()) {
        return;
    }
    // Following first fills `m_opening` with the active port and its zone, so `now` is read in
    // that zone.
    m_follower.follow();
    const double now = m_opening.now(m_services.clock);
    CalendarPicker& picker = calendar();
    // Mode and date are set on every run, so a reused picker does not open on an earlier choice.
    picker.setSillMode(SillCalendarMode::DebutSeuil);
    picker.setInstanceDate(now);
    if (m_services.run(picker) != QDialog::Accepted) {
        return;
    }
    if (!m_window) {
        m_window = new SillCalculatorWindow(m_state, m_services, m_owner);
        // Closing deletes the window and clears `m_window`, so the next accepted run makes and
        // places a fresh one.
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        if (m_owner != nullptr) {
            placeFrameAt(m_window, m_owner->geometry().topLeft(), m_owner);
        }
    }
    m_window->setCalendar(&picker);
    // The period starts on the day the user confirmed, which may differ from `now`.
    m_window->startPeriod(picker.instanceDate());
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    m_window->activate();
}

void SillCommand::closeWindow() {
    if (m_window) {
        m_window->close();
    }
    // A visible calendar is kept; a hidden one is queued for deletion and forgotten at once, so
    // `calendar()` makes another.
    if (m_calendar && !m_calendar->isVisible()) {
        m_calendar->deleteLater();
        m_calendar = nullptr;
    }
}

SillCommand* installSillCalculator(WindowShell& shell, AppState& state,
                                   const WindowServices& services) {
    auto* command = new SillCommand(state, services, shell.owner());
    wireCalculatorCommand(shell, command, CommandId::SillCalculator, WindowId::SillCalculator);
    // A language switch closes the window, so the next run rebuilds it in the new language.
    QObject::connect(&shell, &WindowShell::languageSwitched, command,
                     [command] { command->closeWindow(); });
    // The program ends without closing the window: a height that waits is saved first.
    QObject::connect(&shell, &WindowShell::ownerClosing, command, [command] {
        if (command->window() != nullptr) {
            command->window()->saveWaitingChoice();
        }
    });
    QObject::connect(&shell, &WindowShell::sessionSaveRequested, command, [command] {
        if (command->window() != nullptr) {
            command->window()->saveWhatWaits();
        }
    });
    QObject::connect(&shell, &WindowShell::toolTipsSwitched, command, [command](bool) {
        if (command->window() != nullptr) {
            command->window()->setToolTips();
        }
    });
    QObject::connect(&shell, &WindowShell::coloursChanged, command, [command] {
        if (command->window() != nullptr) {
            command->window()->applyColours();
        }
    });
    return command;
}

} // namespace zephrune
