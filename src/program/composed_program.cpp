#include "program/composed_program.h"

#include "app/main_window.h"
#include "app/startup_notices.h"
#include "app/system_end_wiring.h"
#include "data/sounder_settings.h"
#include "platform/nested_loops.h"
#include "platform/pdf_printer_backend.h"
#include "platform/printer_setup.h"
#include "platform/qt_printer_backend.h"
#include "platform/serial_port.h"
#include "ui/window_shell.h"

#include <QDialog>

namespace zephrune {

ComposedProgram::ComposedProgram(const ProgramChoices& choices, SystemEndWiring& systemEnd)
    : m_systemEnd(systemEnd), m_unlockedReason(choices.unlockedReason),
      m_help(QtHelpService::defaultBookFolders(choices.dataFolder)),
      m_messages(nullptr, [this](int topic) { m_help.openTopic(topic); }),
      m_passwordPrompt(m_state, m_messages, m_help), m_services{m_messages,       m_help,
                                                                m_clock,          m_clipboard,
                                                                m_passwordPrompt, m_colourChooser,
                                                                DialogRunner{}},
      m_makeSerialPort([] { return std::make_unique<QtSerialPort>(); }),
      m_sounder(SounderSettingsPaths::in(choices.dataFolder), m_makeSerialPort) {
    m_state.paths = DataPaths::under(choices.dataFolder);
    if (SounderLink::readingHeldForTests()) {
        SounderLink::Intervals held = m_sounder.intervals();
        held.timeoutMs = 0;
        m_sounder.setIntervals(held);
    }
    if (choices.printToPdf) {
        m_printer = std::make_unique<PdfPrinterBackend>(choices.pdfFolder);
        m_printers = std::make_unique<BackendPrinterSetup>(*m_printer);
    } else {
        m_printer = std::make_unique<QtPrinterBackend>();
        m_printers = std::make_unique<QtPrinterSetup>();
    }

    m_window = std::make_unique<MainWindow>(m_state, m_services);
    m_messages.setParent(m_window.get());
    m_systemEnd.handOver(*m_window);
    // Qt's own texts (message box buttons, the colour chooser) follow the program's language.
    WindowShell& shell = m_window->shell();
    for (auto signal : {&WindowShell::languageRead, &WindowShell::languageSwitched}) {
        QObject::connect(&shell, signal, &shell,
                         [this](Language language) { m_qtTexts.setLanguage(language); });
    }
    // The window areas, one install call each; each area lists its windows.
    m_installed =
        installProgram(*m_window, m_state, m_services,
                       {*m_printer, *m_printers, m_sounder, m_makeSerialPort, &ListSerialDevices});
}

ComposedProgram::~ComposedProgram() {
    m_help.closeAll();
    m_installed.portLists.reset();
    m_window.reset();
}

void ComposedProgram::endWithoutDisplay() {
    m_window->endWithoutDisplay();
}

bool ComposedProgram::start(const FillReport& fill) {
    m_window->runLoadStep();
    // The language is known now: say what of the shipped data could not serve.
    if (!m_systemEnd.programEnded()) {
        reportStartupDataProblems(m_state, m_messages, fill);
    }
    if (m_unlockedReason != 0 && !m_systemEnd.programEnded()) {
        reportUnlockedDataFolder(m_state, m_messages, m_unlockedReason);
    }
    if (m_systemEnd.programEnded()) {
        return false; // the system asked the program to end while it started
    }
    // An end that began while a window of the start waited goes on in the event loop: the main
    // window, which nobody asked for, is not shown then.
    if (!programEndBegun()) {
        m_window->show();
    }
    return true;
}

} // namespace zephrune
