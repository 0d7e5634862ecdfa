#pragma once

#include "app/qt_password_prompt.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "observations/sounder_link.h"
#include "platform/clock.h"
#include "platform/colour_chooser.h"
#include "platform/help_window.h"
#include "platform/qt_clipboard_service.h"
#include "platform/qt_help_service.h"
#include "platform/qt_message_service.h"
#include "platform/qt_translations.h"
#include "program/program_wiring.h"
#include "ui/window_services.h"

#include <QString>

#include <memory>

namespace zephrune {

class MainWindow;
class PrinterBackend;
class PrinterSetupService;
class SystemEndWiring;

// What the start decided the run works with: the data folder (filled from the shipped data) and
// where the program prints.
struct ProgramChoices {
    QString dataFolder;
    // `--print-to-pdf DIR`: every printer is a PDF file in `pdfFolder`; else the system's
    // printers.
    bool printToPdf = false;
    QString pdfFolder;
    // The system's error number for which the data folder's lock could not be made or written (the
    // run goes on without it, and says so at its start); 0 when the lock is held.
    int unlockedReason = 0;
};

// The program as it runs, put together once for the executable and for the tests that drive it:
// its state on the data folder; the outside services, one of each for the run (the help books of
// the data folder and of the build, message boxes whose Help opens them, the computer's clock,
// the clipboard, the password prompt, the colour chooser, modal windows run by `exec()`); the
// printers; the echo sounder's one-shot reader on the serial ports; the main window with every
// window area installed on it (`installProgram`). The system's requests to end the program run
// the main window's exit chain (`systemEnd` is handed the window), and Qt's own texts follow the
// program's language as it is read and switched.
//
// Made once the application object exists and the data folder is filled; the window is not shown
// until `start`. Everything made here goes with this object: the help window first, then the
// installed areas, then the main window, then the services it used.
class ComposedProgram {
public:
    ComposedProgram(const ProgramChoices& choices, SystemEndWiring& systemEnd);
    ~ComposedProgram();
    ComposedProgram(const ComposedProgram&) = delete;
    ComposedProgram& operator=(const ComposedProgram&) = delete;

    // The start of the run: the main window's load step (the language, the splash), then, unless
    // the program ended meanwhile, what of the shipped data could not serve (`fill`, and the
    // time-correction file, read into the state as it is checked) and a data folder left unlocked
    // (`ProgramChoices::unlockedReason`), then the main window shown, unless the program's end has
    // begun (it then goes on in the event loop, nobody asked anything, and names no window on the
    // log). Gives false, the window not shown, when the program ended while it started (the system
    // asked it to end).
    bool start(const FillReport& fill);
    // The display has gone while the program ran: the main window's end without it.
    void endWithoutDisplay();

    AppState& state() { return m_state; }
    MainWindow& window() { return *m_window; }
    QtHelpService& help() { return m_help; }

private:
    SystemEndWiring& m_systemEnd;
    int m_unlockedReason;
    AppState m_state;
    QtHelpService m_help;
    QtMessageService m_messages;
    const SystemClock m_clock;
    QtClipboardService m_clipboard;
    QtPasswordPrompt m_passwordPrompt;
    QtColourChooser m_colourChooser;
    WindowServices m_services;
    // The printers the month pages print on, and those the print set-up chooses among.
    std::unique_ptr<PrinterBackend> m_printer;
    std::unique_ptr<PrinterSetupService> m_printers;
    // The echo sounder's one-shot reader, for every window that reads a depth; it outlives them.
    SounderLink::PortMaker m_makeSerialPort;
    SounderLink m_sounder;
    std::unique_ptr<MainWindow> m_window;
    QtTranslations m_qtTexts;
    InstalledProgram m_installed;
};

} // namespace zephrune
