#include "app/startup_lock.h"
#include "app/startup_notices.h"
#include "app/system_end_wiring.h"
#include "data/data_folder.h"
#include "data/lock/data_folder_lock.h"
#include "platform/error_output.h"
#include "platform/library_exit.h"
#include "platform/library_failures.h"
#include "platform/message_service.h"
#include "platform/qt_message_service.h"
#include "platform/standard_files.h"
#include "platform/start_command_line.h"
#include "platform/termination_signals.h"
#include "platform/write_signals.h"
#include "program/composed_program.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStandardPaths>

#include <optional>

#include <unistd.h>

int main(int argc, char* argv[]) {
    // Standard input, output and error are open from the first instant, on /dev/null where they
    // were closed (`2>&-`), before anything opens a descriptor: no file of the program ever takes
    // their place, so that no library's line to standard error lands in one (the socket of the
    // system's requests to end the program among them).
    const unsigned closedAtStart = zephrune::openClosedStandardFiles();
    // No write to standard error ever waits, the program's, Qt's or a library's own: a line that
    // standard error cannot take at once (a terminal stopped by Ctrl+S, a pipe nobody reads) is
    // dropped.
    zephrune::installErrorOutput();
    // A write past the file-size limit, or into a closed pipe, fails with its error and is told as
    // any failed write is: it never ends the program.
    zephrune::ignoreWriteSignals();
    // A shutdown, a logout or Ctrl+C ends the program as Quit does, from this first instant on and
    // up to the process's last one: the handlers stay as `main` returns.
    zephrune::TerminationSignals terminationSignals(zephrune::TerminationSignals::Span::Process);
    // The command line is answered before any display is needed: the same with one or without.
    // So are a PDF folder that cannot be made or opened (tried first, so that a refused start makes
    // nothing) and a data folder that cannot be: it is made here.
    zephrune::StartCommandLine commandLine;
    QString folder;
    {
        const QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Zephrune"));
        const QString environmentFolder = qEnvironmentVariable("ZEPHRUNE_DATA_DIR");
        commandLine =
            zephrune::readStartCommandLine(QCoreApplication::arguments(), environmentFolder);
        commandLine = zephrune::checkStartPdfFolder(commandLine);
        folder = zephrune::chooseDataFolder(
            commandLine.dataFolder, environmentFolder,
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        commandLine = zephrune::makeStartDataFolder(commandLine, folder, environmentFolder);
    }
    // The help and the version go out whole to a standard output that takes them slowly, and a
    // system's request ends the program while it takes nothing. Into a standard output that was
    // closed, they fail.
    if (const int status =
            zephrune::printCommandLineAnswer(commandLine, terminationSignals.requestsReady(),
                                             (closedAtStart & 1U << STDOUT_FILENO) != 0);
        status >= 0) {
        return status;
    }
    // Nor does any write to standard output wait, from here on.
    zephrune::keepFromWaiting(STDOUT_FILENO);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zephrune"));
    QApplication::setApplicationVersion(zephrune::kProgramVersion);
    // The display's connection broken (the X server ended) or the session manager's: the
    // program's end, without a library's lines or exit.
    zephrune::endAtLibraryFailures();
    // The popup menus, Qt's own included, count as nested loops.
    zephrune::watchNestedLoops();
    zephrune::SystemEndWiring systemEnd(terminationSignals);

    // One instance per data folder, decided before any file of it is read or written.
    zephrune::DataFolderLock lock(folder);
    // The display or the session manager gone before the program is made: the lock is removed
    // (when it was taken), and the process ends with status 0.
    std::optional<zephrune::EndAtLibraryExit> startGone;
    startGone.emplace([&lock] { lock.release(); });
    {
        zephrune::QtMessageService startMessages;
        zephrune::applyStoredSchemeAtStart(folder, startMessages);
        if (!zephrune::settleDataFolderLock(lock, folder, startMessages)) {
            return systemEnd.stoppedStart(1);
        }
    }
    // A lock that cannot be made or written (a file-size limit, a full disk): the run goes on, and
    // says so here in both languages (the folder's language is not read yet) and once started.
    const int unlockedReason =
        lock.state() == zephrune::DataFolderLock::State::Unavailable ? lock.errorNumber() : 0;
    if (unlockedReason != 0) {
        for (const zephrune::Language language :
             {zephrune::Language::French, zephrune::Language::English}) {
            zephrune::writeErrorLine(
                QStringLiteral("Zephrune: ") +
                zephrune::unlockedDataFolderText(language, folder, unlockedReason));
        }
    }
    if (systemEnd.askedToEnd()) {
        return 0;
    }
    const zephrune::FillReport fill = zephrune::fillDataFolder(
        folder, zephrune::findShippedDataFolder(QCoreApplication::applicationDirPath(),
                                                QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)));
    if (!fill.error.isEmpty()) {
        zephrune::QtMessageService failure;
        zephrune::MessageRequest request;
        request.icon = zephrune::MessageIcon::Critical;
        request.text = QStringLiteral("Le dossier de données « %1 » ne peut pas être créé.\n"
                                      "The data folder \"%1\" cannot be created.")
                           .arg(fill.error);
        failure.show(request);
        return systemEnd.stoppedStart(1);
    }

    zephrune::installFontSubstitutes();
    // The program, its services and its windows, on the data folder.
    zephrune::ComposedProgram program(
        {folder, commandLine.printToPdf, commandLine.pdfFolder, unlockedReason}, systemEnd);
    // The display gone (the X server ended) or the session manager: the end comes first, without
    // the display, and the lock is removed.
    startGone.reset();
    const zephrune::EndAtLibraryExit displayGone([&program, &lock] {
        program.endWithoutDisplay();
        lock.release();
    });
    if (!program.start(fill)) {
        return 0; // the system asked the program to end while it started
    }
    return app.exec();
}
