/*
 * TablesCommand ties three tide-table commands of the window shell to three windows: the year-book
 * printing window, the picture-writing window and the viewer. Each window is built on its first
 * request and reused after that. The two calculation windows open only while the state has an
 * active port; the viewer opens without one. installTables registers the commands and the windows'
 * closers with the shell. It then answers language, colour, tool-tip and zone changes by unloading
 * the calculation windows or refreshing the viewer. A calculationFailed from either calculation
 * window is passed on and ends in the state's recovery closing its calculation forms.
 */
#include "tables/tables_command.h"

#include "data/app_state.h"
#include "platform/nested_loops.h"
#include "tables/table_picture_window.h"
#include "tables/table_viewer_window.h"
#include "ui/window_place.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

namespace zephrune {

TablesCommand::TablesCommand(AppState& state, WindowServices services, PrinterBackend& printer,
                             QWidget* owner)
    : QObject(owner), m_state(state), m_services(std::move(services)), m_printer(printer),
      m_owner(owner) {}

TablesCommand::~TablesCommand() = default;

void TablesCommand::printBook() {
    if (!m_state.hasActivePort()) {
        return;
    }
    // Built once. Each of the two hooks calls the shell's margin or printer-test handler only when
    // one is set. The setup source gives a default PagePrintSetup when no source is set.
    if (!m_bookWindow) {
        m_bookWindow = new YearBookWindow(
            m_state, m_run, m_services, m_printer,
            [this] { return m_setupSource ? m_setupSource() : PagePrintSetup{}; },
            MonthPagePrinter::Hooks{[this] {
                                        if (m_hooks.showMargins) {
                                            m_hooks.showMargins();
                                        }
                                    },
                                    [this] {
                                        if (m_hooks.showPrinterTest) {
                                            m_hooks.showPrinterTest();
                                        }
                                    }},
            m_owner);
        connect(m_bookWindow, &YearBookWindow::calculationFailed, this,
                &TablesCommand::calculationFailed);
    }
    // activate runs before the services run the window, so it is shown with refreshed contents.
    m_bookWindow->activate();
    m_services.run(*m_bookWindow);
}

void TablesCommand::closeBookWindow(bool unload) {
    if (!m_bookWindow) {
        return;
    }
    // The window is always hidden. It is unloaded only when asked, and then through
    // deleteWhenLoopsEnd rather than deleted on the spot.
    m_bookWindow->hide();
    if (unload) {
        deleteWhenLoopsEnd(m_bookWindow.data());
    }
}

void TablesCommand::writePictures() {
    if (!m_state.hasActivePort()) {
        return;
    }
    if (!m_pictureWindow) {
        m_pictureWindow = new TablePictureWindow(m_state, m_run, m_services, m_owner);
        connect(m_pictureWindow, &TablePictureWindow::calculationFailed, this,
                &TablesCommand::calculationFailed);
    }
    m_pictureWindow->activate();
    m_services.run(*m_pictureWindow);
}

void TablesCommand::viewPictures() {
    if (!m_viewer) {
        m_viewer = new TableViewerWindow(m_state, m_services, m_owner);
        // WA_DeleteOnClose makes closing the viewer delete it. It is placed over the owner only
        // when first built.
        m_viewer->setAttribute(Qt::WA_DeleteOnClose);
        placeOverOwner(m_viewer, m_owner);
    }
    // showNormal restores a minimised viewer, and raise and activateWindow bring it forward.
    // activate then sets its texts and lists its folder again on every request.
    m_viewer->showNormal();
    m_viewer->raise();
    m_viewer->activateWindow();
    m_viewer->activate();
}

void TablesCommand::closePictureWindow(bool unload) {
    if (!m_pictureWindow) {
        return;
    }
    if (unload) {
        m_pictureWindow->hide();
        deleteWhenLoopsEnd(m_pictureWindow.data());
    } else {
        m_pictureWindow->hide();
    }
}

// Only the windows on screen follow the new zone. A hidden one is left as it is.
void TablesCommand::showZoneAgain() {
    if (m_bookWindow && m_bookWindow->isVisible()) {
        m_bookWindow->follow();
    }
    if (m_pictureWindow && m_pictureWindow->isVisible()) {
        m_pictureWindow->follow();
    }
}

void TablesCommand::closeViewer() {
    if (m_viewer) {
        m_viewer->close();
    }
}

TablesCommand* installTables(WindowShell& shell, AppState& state, const WindowServices& services,
                             PrinterBackend& printer) {
    auto* command = new TablesCommand(state, services, printer, shell.owner());
    shell.setCommand(CommandId::PrintTideTables, [command] { command->printBook(); });
    shell.setCommand(CommandId::PrintTideTablesToFile, [command] { command->writePictures(); });
    shell.setCommand(CommandId::ViewTideTableFile, [command] { command->viewPictures(); });
    WindowRegistry& registry = shell.windows();
    // The closers hold the command through a QPointer, so a closer does nothing once the command
    // is gone. The registry's unloadingWindows() decides whether a window is only hidden or also
    // unloaded.
    shell.windows().setCloser(WindowId::TideTableFilePrinting,
                              [command = QPointer(command), &registry] {
                                  if (command) {
                                      command->closePictureWindow(registry.unloadingWindows());
                                  }
                              });
    shell.windows().setCloser(WindowId::TideTablePrinting,
                              [command = QPointer(command), &registry] {
                                  if (command) {
                                      command->closeBookWindow(registry.unloadingWindows());
                                  }
                              });
    shell.windows().setCloser(WindowId::TideTableFileViewer, [command = QPointer(command)] {
        if (command) {
            command->closeViewer();
        }
    });
    // The command is the connection's context, so the connection ends when the command is
    // destroyed.
    QObject::connect(command, &TablesCommand::calculationFailed, command,
                     [&state] { state.recovery.closeCalculationForms(); });
    // After a language switch both calculation windows are unloaded, so the next request builds
    // them again in the new language. The viewer stays open and only has its texts set again.
    QObject::connect(&shell, &WindowShell::languageSwitched, command, [command] {
        command->closeBookWindow(true);
        command->closePictureWindow(true);
        if (TableViewerWindow* viewer = command->viewer()) {
            viewer->retranslate();
        }
    });
    // The zone changed while a tide-table window is open (the computer's zone, followed at a change
    // of summer time, comes by the main window's clock): its zone label shows the zone the pages
    // are made in at once.
    QObject::connect(&shell, &WindowShell::commonZoneChanged, command,
                     [command] { command->showZoneAgain(); });
    // The viewer's texts are set again when tool tips are switched.
    QObject::connect(&shell, &WindowShell::toolTipsSwitched, command, [command] {
        if (TableViewerWindow* viewer = command->viewer()) {
            viewer->retranslate();
        }
    });
    // As with a language switch, the calculation windows are unloaded. The viewer instead applies
    // the new colours in place.
    QObject::connect(&shell, &WindowShell::coloursChanged, command, [command] {
        command->closeBookWindow(true);
        command->closePictureWindow(true);
        if (TableViewerWindow* viewer = command->viewer()) {
            viewer->applyColours();
        }
    });
    return command;
}

} // namespace zephrune
