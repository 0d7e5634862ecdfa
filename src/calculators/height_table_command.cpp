/*
 * Runs the water-height command and wires it to the shell. `run` fixes the table's start only the
 * first time (the `startSet` flag in the shared `AppState`), makes the window lazily and holds it
 * in a QPointer that clears once the window deletes itself on close, and asks for a calculation
 * only when the start is new or the window was just made. `installHeightTable` makes the command a
 * child of the shell's owner and forwards the shell's language, tooltip, colour, owner-closing and
 * session-save signals to the window while one exists.
 */
#include "calculators/height_table_command.h"

#include "data/app_state.h"
#include "engine/height_table.h"
#include "platform/clock.h"
#include "ui/calculator_wiring.h"
#include "ui/window_place.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

namespace zephrune {

HeightTableCommand::HeightTableCommand(AppState& state, WindowServices services, QWidget* owner)
    : QObject(owner), m_state(state), m_services(std::move(services)), m_owner(owner) {}

HeightTableCommand::~HeightTableCommand() = default;

void HeightTableCommand::run() {
    // With no active port nothing is set or shown, and `startSet` keeps its value for a later run.
    if (!m_state.hasActivePort()) {
        return;
    }
    // The start is written once per run of the program; later commands keep the same instant, so
    // the window's table does not move to the current time again.
    const bool startNew = !m_state.heightTable.startSet;
    if (startNew) {
        m_state.heightTable.universalStart = HeightTableWindow::startNowInstant(m_services.clock);
        m_state.heightTable.startSet = true;
    }
    // `m_window` is a QPointer, so after WA_DeleteOnClose deletes a closed window it reads null
    // and the next run makes a new window.
    const bool made = !m_window;
    if (made) {
        m_window = new HeightTableWindow(m_state, m_services, m_owner);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        if (m_owner != nullptr) {
            placeFrameAt(m_window, m_owner->geometry().topLeft(), m_owner);
        }
    }
    // A window that already exists, with a start that did not change, is only shown again and is
    // not asked to calculate.
    if (startNew || made) {
        m_window->askCalculation();
    }
    // showNormal brings back a minimised window before it is raised and activated; `activate` is
    // the window's own step, run after Qt's activation.
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    m_window->activate();
}

void HeightTableCommand::closeWindow() {
    if (m_window) {
        m_window->close();
    }
}

HeightTableCommand* installHeightTable(WindowShell& shell, AppState& state,
                                       const WindowServices& services) {
    // The command's QObject parent is the shell's owner, which therefore deletes it.
    auto* command = new HeightTableCommand(state, services, shell.owner());
    wireCalculatorCommand(shell, command, CommandId::HeightAtTimeCalculator,
                          WindowId::HeightAtTimeCalculator);
    // Shared by the language and tooltip signals; like each handler below, it does nothing while
    // no window is open.
    auto retranslate = [command] {
        if (HeightTableWindow* window = command->window()) {
            window->retranslate();
        }
    };
    QObject::connect(&shell, &WindowShell::languageSwitched, command, retranslate);
    // The program ends without closing the window: a change that waits is saved first.
    QObject::connect(&shell, &WindowShell::ownerClosing, command, [command] {
        if (HeightTableWindow* window = command->window()) {
            window->saveWaitingChange();
        }
    });
    QObject::connect(&shell, &WindowShell::sessionSaveRequested, command, [command] {
        if (HeightTableWindow* window = command->window()) {
            window->saveWhatWaits();
        }
    });
    QObject::connect(&shell, &WindowShell::toolTipsSwitched, command, retranslate);
    QObject::connect(&shell, &WindowShell::coloursChanged, command, [command] {
        if (HeightTableWindow* window = command->window()) {
            window->applyColours();
        }
    });
    return command;
}

} // namespace zephrune
