#pragma once

#include <QString>
#include <QStringList>

namespace zephrune {

// What the program's command line asks of its start, read before any display is opened, so that
// every answer (help, version, a mistyped option) comes the same with a display or without one.
struct StartCommandLine {
    enum class Answer {
        Run,     // start the program with the options below
        Help,    // print `text` (the options) on the standard output, end with status 0
        Version, // print `text` (name and version) on the standard output, end with status 0
        Error,   // print `text` (what is wrong) on the standard error, end with status 1
    };
    Answer answer = Answer::Run;
    QString text; // Help, Version, Error: the whole text to print, ended by a line feed
    // Run: `--data-dir DIR`, empty when not given.
    QString dataFolder;
    // Run: `--print-to-pdf DIR`, given or not.
    bool printToPdf = false;
    QString pdfFolder;
};

// Reads the program's options from `arguments` (the program's name first, as QCoreApplication
// gives them): -h/--help, -v/--version, --data-dir DIR and --print-to-pdf DIR (a word after a
// single dash reads as a long option). Qt's own options (-platform, -style, -display and the other
// options that QApplication takes away, with their values) are passed over, left to
// QApplication; words that are no option are passed over too. An unknown option or an option
// without its value gives Error with Qt's words ("Unknown option 'bogus'."), as does a
// --print-to-pdf folder where something that is not a folder stands (or stands on its path):
// "--print-to-pdf: "…" is not a folder.". So does the data folder the start would use, the
// --data-dir value or else `environmentDataFolder` (the value of ZEPHRUNE_DATA_DIR, used when not
// empty): "--data-dir: "…" is not a folder." or "ZEPHRUNE_DATA_DIR: "…" is not a folder.", the
// path named being what stands in the way (folderObstacle). Help wins over version, and both over
// an error. The help's usage line names the program as QCoreApplication does (call this while an
// application object exists).
StartCommandLine readStartCommandLine(const QStringList& arguments,
                                      const QString& environmentDataFolder = {});

// Makes the data folder of a start that runs (`line` answers Run), `folder`, and the folders above
// it that are missing (makeFolder), before any display is opened; `folder` is chooseDataFolder's
// choice: the --data-dir value of `line`, else `environmentDataFolder` (ZEPHRUNE_DATA_DIR) when
// not blank, else the user's application data folder. Gives `line` when the folder is there or
// was made and can be read and entered, and for any other answer (nothing is made then). Else
// Error, naming the folder and the system's reason in French, then in English on a line of its
// own (the data folder's language cannot be read), after the option or the variable that named
// the folder, if any:
//   Zephrune : --data-dir : le dossier de données « /proc/1/z » ne peut pas être créé : aucun
//   fichier ou dossier de ce nom.
//   Zephrune: --data-dir: the data folder "/proc/1/z" cannot be created: no such file or folder.
// or "… ne peut pas être ouvert : permission refusée." / "… cannot be opened: permission denied."
// for a folder that is there. Where something that is no folder stands on the path, the reason
// names it: « … » n'est pas un dossier / "…" is not a folder.
StartCommandLine makeStartDataFolder(StartCommandLine line, const QString& folder,
                                     const QString& environmentDataFolder = {});

// Tries the PDF folder of a start that runs (`line` answers Run) with `--print-to-pdf DIR`, before
// any display is opened and before the data folder is made, by the same rule as the data folder
// (makeStartDataFolder): it must be there or be made with the folders above it, and be read and
// entered. It is left as it was: the folders made to try it are removed again, and the first print
// job makes a missing folder. Gives `line` when the folder serves, for a start without the option
// and for any other answer (nothing is tried then). Else Error, worded as for the data folder
// after the option:
//   Zephrune : --print-to-pdf : le dossier PDF « /proc/1/pdf » ne peut pas être créé : aucun
//   fichier ou dossier de ce nom.
//   Zephrune: --print-to-pdf: the PDF folder "/proc/1/pdf" cannot be created: no such file or
//   folder.
StartCommandLine checkStartPdfFolder(StartCommandLine line);

// Prints an answer's text where it goes (nothing for Run) and gives the exit status: 0 for Help
// and Version, 1 for Error; -1 for Run. The help and the version go to standard output whole,
// however slowly it takes them (a pipe read a little at a time, a terminal stopped by Ctrl+S then
// started again), without the process ever waiting in a write: while standard output takes
// nothing, the start waits on it and on `endRequests` (a descriptor that polls readable once the
// system asks the program to end: TerminationSignals::requestsReady; -1 for none) together, and
// a request ends the answer where it is, with status 0. An answer that cannot be written (a pipe
// whose reader has gone, a full device, an output open for reading only, or one that was closed as
// the program started: `outputClosed`, though it now leads to /dev/null) is a failure:
// status 1, what could not be written and the system's reason told on standard error in French,
// then in English (the data folder's language is not read yet), as far as standard error takes
// them: "Zephrune: the help could not be written to standard output: the disk is full.". The
// error goes to standard error as every line there (writeErrorLine).
int printCommandLineAnswer(const StartCommandLine& commandLine, int endRequests = -1,
                           bool outputClosed = false);

} // namespace zephrune
