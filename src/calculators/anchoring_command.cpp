/*
 * Runs the anchoring calculator command: it builds the window on first use, or restarts the one
 * already open, and asks it to calculate. installAnchoring ties the command to the main window's
 * signals for language switches, program closing and session saving.
 */
#include "calculators/anchoring_command.h"

#include "data/app_state.h"
#include "ui/calculator_wiring.h"
#include "ui/window_place.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

namespace zephrune {

AnchoringCommand::AnchoringCommand(AppState& state, WindowServices services, DepthSource& sounder,
                                   QWidget* owner)
    : QObject(owner), m_state(state), m_services(std::move(services)), m_sounder(sounder),
      m_owner(owner) {}

void AnchoringCommand::run() {
    if (!m_state.hasActivePort()) {
        return;
    }
    // WA_DeleteOnClose destroys the window when it closes, and the QPointer then reads null, so
    // the next run builds a new one.
    if (!m_window) {
        m_window = new AnchoringWindow(m_state, m_services, m_sounder, m_owner);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        if (m_owner != nullptr) {
            placeOverOwner(m_window, m_owner);
        }
    } else {
        // An open window is kept and restarted with startNow rather than rebuilt.
        m_window->startNow();
    }
    m_window->askCalculation();
    // showNormal restores a minimised window before it is raised and given focus.
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    m_window->activate();
}

void AnchoringCommand::closeWindow() {
    if (m_window) {
        m_window->close();
    }
}

AnchoringCommand* installAnchoring(WindowShell& shell, AppState& state,
                                   const WindowServices& services, DepthSource& sounder) {
    auto* command = new AnchoringCommand(state, services, sounder, shell.owner());
    wireCalculatorCommand(shell, command, CommandId::AnchoringCalculator,
                          WindowId::AnchoringCalculator);
    // A language switch closes the window, so the next command builds it anew.
    QObject::connect(&shell, &WindowShell::languageSwitched, command,
                     [command] { command->closeWindow(); });
    // The program ends without closing the window: a change that waits is saved first.
    QObject::connect(&shell, &WindowShell::ownerClosing, command, [command] {
        if (command->window() != nullptr) {
            command->window()->saveWaitingChange();
        }
    });
    QObject::connect(&shell, &WindowShell::sessionSaveRequested, command, [command] {
        if (command->window() != nullptr) {
            command->window()->saveWhatWaits();
        }
    });
    return command;
}

} // namespace zephrune
