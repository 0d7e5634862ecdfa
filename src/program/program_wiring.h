#pragma once

#include "observations/sounder_display.h"
#include "ports/port_lists.h"
#include "ui/window_services.h"

#include <memory>

namespace zephrune {

struct AppState;
class MainWindow;
class PrinterBackend;
class PrinterSetupService;
class PrintSetup;
class SounderLink;
class TablesCommand;

// The outside devices the windows work with, one of each for the run: the printers the month
// pages print on and those the print set-up chooses among, the echo sounder's one-shot reader,
// and how a serial port is opened and the serial devices are listed.
struct ProgramDevices {
    PrinterBackend& printer;
    PrinterSetupService& printers;
    SounderLink& sounder;
    SounderDisplayWindow::PortMaker makeSerialPort;
    SounderDisplayWindow::DeviceLister listSerialDevices;
};

// What the installed areas leave to their owner: the port lists live as long as this; the rest
// belongs to the shell's owner.
struct InstalledProgram {
    std::unique_ptr<PortLists> portLists;
    TablesCommand* tables = nullptr;
    PrintSetup* printSetup = nullptr;
};

// Installs every window area of the program on the main window's shell (the main window's own
// parts on its controls), one install call each, and joins the areas that cannot see each other:
// the year book prints with the print set-up's settings and offers its margins and test window
// after a refusal; the set-up's duplex choice is the year book's duplex window; the test window
// prints the month of today of the active port; the tide-gauge recording asks for its offset
// through the echo sounder's offset dialog; the atlas viewer chooses its dates with the clock
// picker.
InstalledProgram installProgram(MainWindow& window, AppState& state, const WindowServices& services,
                                const ProgramDevices& devices);

} // namespace zephrune
