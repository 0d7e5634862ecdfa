#include "app/main_window.h"
#include "app/qt_password_prompt.h"
#include "app/startup_lock.h"
#include "app/startup_notices.h"
#include "app/system_end_wiring.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/data_folder_lock.h"
#include "data/sounder_settings.h"
#include "observations/sounder_link.h"
#include "platform/clock.h"
#include "platform/colour_chooser.h"
#include "platform/help_window.h"
#include "platform/message_service.h"
#include "platform/pdf_printer_backend.h"
#include "platform/printer_setup.h"
#include "platform/qt_clipboard_service.h"
#include "platform/qt_help_service.h"
#include "platform/qt_message_service.h"
#include "platform/qt_printer_backend.h"
#include "platform/qt_translations.h"
#include "platform/serial_port.h"
#include "platform/start_command_line.h"
#include "platform/termination_signals.h"
#include "program/program_wiring.h"
#include "ui/window_look.h"
#include "ui/window_services.h"
#include "ui/window_shell.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include <memory>

int main(int argc, char* argv[]) {
    // A shutdown or a logout ends the program as Quit does, from this first instant on.
    zephrune::TerminationSignals terminationSignals;
    // The command line is answered before any display is needed: the same with one or without.
    zephrune::StartCommandLine commandLine;
    {
        const QCoreApplication core(argc, argv);
        commandLine = zephrune::readStartCommandLine(QCoreApplication::arguments(),
                                                     qEnvironmentVariable("ZEPHRUNE_DATA_DIR"));
    }
    if (const int status = zephrune::printCommandLineAnswer(commandLine); status >= 0) {
        return status;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zephrune"));
    QApplication::setApplicationVersion(zephrune::kProgramVersion);
    zephrune::SystemEndWiring systemEnd(terminationSignals);

    const QString folder = zephrune::chooseDataFolder(
        commandLine.dataFolder, qEnvironmentVariable("ZEPHRUNE_DATA_DIR"),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // One instance per data folder, decided before any file of it is read or written.
    QDir().mkpath(folder);
    zephrune::DataFolderLock lock(folder);
    {
        zephrune::QtMessageService startMessages;
        zephrune::applyStoredSchemeAtStart(folder, startMessages);
        if (!zephrune::settleDataFolderLock(lock, folder, startMessages)) {
            return systemEnd.stoppedStart(1);
        }
    }
    if (systemEnd.askedToEnd()) {
        return 0;
    }
    const zephrune::FillReport fill = zephrune::fillDataFolder(
        folder, zephrune::findShippedDataFolder(QCoreApplication::applicationDirPath(),
                                                QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)));
    if (!fill.error.isEmpty()) {
        QMessageBox::critical(nullptr, zephrune::kProgramTitle,
                              QStringLiteral("Le dossier de données « %1 » ne peut pas être créé.\n"
                                             "The data folder \"%1\" cannot be created.")
                                  .arg(fill.error));
        return systemEnd.stoppedStart(1);
    }

    zephrune::AppState state;
    state.paths = zephrune::DataPaths::under(folder);
    zephrune::installFontSubstitutes();

    // The outside services, one of each for the run.
    zephrune::QtHelpService help(zephrune::QtHelpService::defaultBookFolders(folder));
    zephrune::QtMessageService messages(nullptr, [&help](int topic) { help.openTopic(topic); });
    const zephrune::SystemClock clock;
    zephrune::QtClipboardService clipboard;
    zephrune::QtPasswordPrompt passwordPrompt(state, messages, help);
    zephrune::QtColourChooser colourChooser;
    const zephrune::WindowServices services{
        messages, help, clock, clipboard, passwordPrompt, colourChooser, [](QDialog& dialog) {
            return dialog.exec();
        }};
    // The printers: the system's, or PDF files in a folder when asked.
    std::unique_ptr<zephrune::PrinterBackend> printer;
    if (commandLine.printToPdf) {
        printer = std::make_unique<zephrune::PdfPrinterBackend>(commandLine.pdfFolder);
    } else {
        printer = std::make_unique<zephrune::QtPrinterBackend>();
    }

    // The echo sounder's one-shot reader, for every window that reads a depth; it outlives them.
    const auto serialPort = [] { return std::make_unique<zephrune::QtSerialPort>(); };
    zephrune::SounderLink sounder(zephrune::SounderSettingsPaths::in(folder), serialPort);

    // The printers the print set-up chooses among: those the year book prints on.
    std::unique_ptr<zephrune::PrinterSetupService> printers;
    if (commandLine.printToPdf) {
        printers = std::make_unique<zephrune::BackendPrinterSetup>(*printer);
    } else {
        printers = std::make_unique<zephrune::QtPrinterSetup>();
    }

    zephrune::MainWindow window(state, services);
    messages.setParent(&window);
    zephrune::WindowShell& shell = window.shell();
    systemEnd.handOver(window);
    // Qt's own texts (message box buttons, the colour chooser) follow the program's language.
    zephrune::QtTranslations qtTexts;
    for (auto signal :
         {&zephrune::WindowShell::languageRead, &zephrune::WindowShell::languageSwitched}) {
        QObject::connect(&shell, signal, &shell, [&qtTexts](zephrune::Language language) {
            qtTexts.setLanguage(language);
        });
    }

    // The window areas, one install call each; each area lists its windows.
    const zephrune::InstalledProgram installed = zephrune::installProgram(
        window, state, services,
        {*printer, *printers, sounder, serialPort, &zephrune::ListSerialDevices});

    window.runLoadStep();
    // The language is known now: say what of the shipped data could not serve.
    if (!systemEnd.programEnded()) {
        zephrune::reportStartupDataProblems(state, messages, fill);
    }
    if (systemEnd.programEnded()) {
        return 0; // the system asked the program to end while it started
    }
    window.show();
    return app.exec();
}
