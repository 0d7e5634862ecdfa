/*
 * Installs each window area of the program on the main window's shell, then joins the year book's
 * printing to the print set-up through callbacks. installProgram calls the install functions in
 * turn and keeps the port lists, the tables command and the print set-up that they return.
 * connectPrinting needs the last two, so it runs only after both are installed. Its callbacks hold
 * references to the state, the set-up, the shell and the printer, so these must outlive them.
 */
#include "program/program_wiring.h"

#include "app/main_window.h"
#include "app/main_window_parts.h"
#include "calculators/calculators_install.h"
#include "calculators/clock_picker.h"
#include "data/app_state.h"
#include "engine/calendar.h"
#include "observations/analysis_window.h"
#include "observations/sounder_commands.h"
#include "observations/sounder_link.h"
#include "observations/tide_gauge_commands.h"
#include "platform/clock.h"
#include "platform/help_topics.h"
#include "ports/ports_install.h"
#include "print_setup/print_setup_install.h"
#include "streams/atlas_viewer_window.h"
#include "streams/streams_install.h"
#include "tables/manual_duplex_window.h"
#include "tables/month_page_printer.h"
#include "tables/tables_command.h"
#include "ui/window_shell.h"

#include <QDialog>

namespace zephrune {

namespace {

// The print set-up and the year book, joined: the year book prints with the stored settings and
// offers the margins and the test window after a refusal; the set-up's duplex choice is the year
// book's duplex window, and the test window prints the month of today of the active port.
void connectPrinting(TablesCommand& tables, PrintSetup& printSetup, AppState& state,
                     const WindowServices& services, PrinterBackend& printer, WindowShell& shell) {
    // The settings are asked for at each print, so the year book uses them as they are then, not
    // as they were at install.
    tables.setPrintSetupSource([&state] { return pagePrintSetupOf(state.printSettings); });
    MonthPagePrinter::Hooks hooks;
    // After a refusal, the year book can open the margin dialog or the test window, modal over the
    // shell's owner at that moment.
    hooks.showMargins = [&printSetup, &shell] {
        printSetup.openDialog(SettingDialog::Margins, shell.owner());
    };
    hooks.showPrinterTest = [&printSetup, &shell] { printSetup.openTestWindow(shell.owner()); };
    tables.setPrintHooks(hooks);
    printSetup.setDuplexOpener([&state, services, &printSetup](QWidget* owner, bool firstStart) {
        const auto use =
            firstStart ? ManualDuplexWindow::Use::FirstSetUp : ManualDuplexWindow::Use::Menu;
        // No choice leaves the setting as it was and stores nothing; a choice is stored at once.
        const std::optional<bool> choice =
            chooseManualDuplex(state, services, use, state.printSettings.manualDuplex, owner);
        if (choice) {
            state.printSettings.manualDuplex = *choice;
            printSetup.storeSettings();
        }
    });
    printSetup.setTestPagePrinter([&state, services, &printer](QWidget*) {
        MonthPagePrinter page(state, printer, services.messages);
        // The port's display zone, in hours, is turned into days and added before midnightOf, so
        // the test month is that of the port's local date. For example, when the clock's day has
        // less than an hour left, a port at zone 1 is already on the next day.
        const double today =
            midnightOf(julianDayNow(services.clock) + state.activePort.port.displayZone / 24.0);
        page.printTestPage(today, pagePrintSetupOf(state.printSettings), state.language,
                           kHelpTopicPrinterTest);
    });
}

} // namespace

InstalledProgram installProgram(MainWindow& window, AppState& state, const WindowServices& services,
                                const ProgramDevices& devices) {
    WindowShell& shell = window.shell();
    InstalledProgram installed;
    installed.portLists = installMainWindowParts(window, state, services);
    installPorts(shell, state, services);
    installed.tables = installTables(shell, state, services, devices.printer);
    installed.printSetup = installPrintSetup(shell, state, services, devices.printers);
    connectPrinting(*installed.tables, *installed.printSetup, state, services, devices.printer,
                    shell);
    installStreams(shell, state, services);
    installCalculators(shell, state, services, devices.sounder);
    SounderLink& sounder = devices.sounder;
    // The one sounder link serves the calculators, the tide-gauge offset prompt and the echo
    // sounder alike.
    installTideGauge(shell, state, services, sounder, [&state, services, &sounder](QWidget* owner) {
        return editTideGaugeOffset(state, services, sounder, owner);
    });
    installHarmonicAnalysis(shell, state, services);
    installAtlasViewer(shell, state, services,
                       [&state, services](double start, float zone, QWidget* owner) {
                           return pickStreamStart(state, services, start, zone, owner);
                       });
    installEchoSounder(shell, state, services, sounder, devices.makeSerialPort,
                       devices.listSerialDevices);
    return installed;
}

} // namespace zephrune
