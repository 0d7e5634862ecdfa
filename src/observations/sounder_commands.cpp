/*
 * Wires the sounder commands into the window shell. `installEchoSounder` makes one
 * `SounderCommands`, a child of the shell's owner widget, binds it to the NMEA settings and
 * echo-sounder offset commands and to the display's closer, and relays the owner's closing,
 * language, tool-tip and colour changes to the display while one is open. The display window is
 * made on demand and reused while it lives. `editTideGaugeOffset` runs the same offset dialog for
 * the tide-gauge sounder and reports whether an offset was saved.
 */
#include "observations/sounder_commands.h"

#include "observations/sounder_link.h"
#include "observations/sounder_offset_dialog.h"
#include "platform/nested_loops.h"
#include "ui/window_place.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

namespace zephrune {

// The owner is also the QObject parent, so the commands are deleted with the owner widget.
SounderCommands::SounderCommands(AppState& state, WindowServices services, SounderLink& link,
                                 SounderDisplayWindow::PortMaker makePort,
                                 SounderDisplayWindow::DeviceLister listDevices, QWidget* owner)
    : QObject(owner), m_state(state), m_services(std::move(services)), m_link(link),
      m_makePort(std::move(makePort)), m_listDevices(std::move(listDevices)), m_owner(owner) {}

void SounderCommands::openDisplay() {
    // Only one display at a time: a second request brings the open one forward instead of making
    // another.
    if (!m_display) {
        m_display = new SounderDisplayWindow(m_state, m_services, m_link, m_makePort, m_listDevices,
                                             m_owner);
        // Closing the display deletes it, so the next `openDisplay` after a close builds a fresh
        // window.
        m_display->setAttribute(Qt::WA_DeleteOnClose);
        if (m_owner != nullptr) {
            placeOverOwner(m_display, m_owner);
        }
    }
    // `showNormal` also restores a minimised display before it is raised.
    m_display->showNormal();
    m_display->raise();
    m_display->activateWindow();
}

void SounderCommands::openOffset() {
    SounderOffsetDialog dialog(SounderOffsetKind::EchoSounder, m_state, m_services, m_link,
                               m_owner);
    // The depth is read before the dialog runs; the end may begin or be asked during that reading,
    // which is checked next.
    dialog.readAtOpening();
    if (programEndBegun() || endAskedAfterReading()) {
        return; // the end ended the reading, or was asked during it: the dialog does not open
    }
    m_services.run(dialog);
}

bool editTideGaugeOffset(AppState& state, const WindowServices& services, DepthSource& sounder,
                         QWidget* owner) {
    SounderOffsetDialog dialog(SounderOffsetKind::TideGauge, state, services, sounder, owner);
    dialog.readAtOpening();
    if (programEndBegun() || endAskedAfterReading()) {
        return false; // the end ended the reading, or was asked during it: the dialog does not open
    }
    services.run(dialog);
    // False both when the user did not save and when the end stopped the dialog before it opened.
    return dialog.saved();
}

void SounderCommands::closeDisplay() {
    if (m_display) {
        m_display->close();
    }
}

SounderCommands* installEchoSounder(WindowShell& shell, AppState& state,
                                    const WindowServices& services, SounderLink& link,
                                    SounderDisplayWindow::PortMaker makePort,
                                    SounderDisplayWindow::DeviceLister listDevices) {
    auto* commands = new SounderCommands(state, services, link, std::move(makePort),
                                         std::move(listDevices), shell.owner());
    shell.setCommand(CommandId::NmeaSettings, [commands] { commands->openDisplay(); });
    shell.setCommand(CommandId::EchoSounderOffset, [commands] { commands->openOffset(); });
    shell.windows().setCloser(WindowId::EchoSounderDisplay,
                              [guarded = QPointer<SounderCommands>(commands)] {
                                  if (guarded) {
                                      guarded->closeDisplay();
                                  }
                              });
    // One relay serves both the language and the tool-tip switches; nothing happens while no
    // display is open.
    auto retranslate = [commands] {
        if (SounderDisplayWindow* display = commands->display()) {
            display->retranslate();
        }
    };
    // The display gives the line back to the one-shot reader as it closes: before the main window
    // goes, not from its destructor.
    QObject::connect(&shell, &WindowShell::ownerClosing, commands, &SounderCommands::closeDisplay);
    QObject::connect(&shell, &WindowShell::languageSwitched, commands, retranslate);
    QObject::connect(&shell, &WindowShell::toolTipsSwitched, commands, retranslate);
    QObject::connect(&shell, &WindowShell::coloursChanged, commands, [commands] {
        if (SounderDisplayWindow* display = commands->display()) {
            display->applyColours();
        }
    });
    return commands;
}

} // namespace zephrune
