#include "platform/start_command_line.h"

#include "platform/error_output.h"
#include "platform/folder_obstacle.h"
#include "platform/message_service.h"
#include "platform/non_blocking_output.h"
#include "platform/system_error_text.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zephrune {

namespace {
namespace start_command_line {

// The options that QGuiApplication, QApplication and the X11 platform take away from the command
// line, written with one dash or two, and whether the next word is their value. Each may also be
// written "-name=value".
struct QtOption {
    std::string_view name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowicon", true},
    {"icon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"reverse", false},
    {"testability", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"qmljsdebugger", false},
};

// The arguments without Qt's own options and their values; nothing is read past "--".
QStringList withoutQtOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (i == 0 || word == QLatin1String("--") || !word.startsWith(QLatin1Char('-'))) {
            kept << word;
            if (word == QLatin1String("--")) {
                kept << arguments.mid(i + 1);
                break;
            }
            continue;
        }
        QString name = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool valueJoined = name.contains(QLatin1Char('='));
        name = name.section(QLatin1Char('='), 0, 0);
        const QByteArray latin = name.toLatin1();
        const auto qt = std::find_if(
            std::begin(kQtOptions), std::end(kQtOptions),
            [&latin](const QtOption& option) { return option.name == latin.constData(); });
        if (qt == std::end(kQtOptions)) {
            kept << word;
        } else if (qt->takesValue && !valueJoined) {
            ++i; // its value
        }
    }
    return kept;
}

// What keeps a folder of the start (the data folder, the PDF folder) from serving: why it cannot
// be made, or, when it is there, why it cannot be opened (read and entered).
struct StartFolderFault {
    FolderFault fault;
    bool opening = false;
};

// Whether the folders a check makes stay: the data folder is made at the start; the PDF folder
// only by the first print job, so its check leaves nothing made.
enum class Made { Kept, Removed };

// Makes the folder `folder` when it is missing (with the folders above it), and tries to open it:
// nothing when it serves. With Made::Removed, the folders made for the check are removed again,
// the deepest first (one that something was put into meanwhile stays).
std::optional<StartFolderFault> startFolderFault(const QString& folder, Made made) {
    const QStringList missing = made == Made::Removed ? missingFolders(folder) : QStringList();
    std::optional<StartFolderFault> fault;
    if (std::optional<FolderFault> notMade = makeFolder(folder)) {
        fault = StartFolderFault{std::move(*notMade), false};
    } else if (::faccessat(AT_FDCWD,
                           QFile::encodeName(QDir::current().absoluteFilePath(folder)).constData(),
                           R_OK | X_OK, AT_EACCESS) != 0) {
        const int error = errno;
        fault = StartFolderFault{FolderFault{folder, error}, true};
    }
    for (auto step = missing.crbegin(); step != missing.crend(); ++step) {
        ::rmdir(QFile::encodeName(*step).constData());
    }
    return fault;
}

// What a folder of the start is called in each language.
struct FolderNames {
    const char* french;  // "le dossier de données"
    const char* english; // "the data folder"
};

// The answer of a start whose folder `folder` does not serve (`fault`), named by `origin` (an
// option, a variable, or nothing): Error, with the folder and the system's reason in French, then
// in English on a line of its own.
StartCommandLine refused(StartCommandLine line, const QString& origin, const FolderNames& names,
                         const QString& folder, const StartFolderFault& fault) {
    const QString obstacle = QDir::toNativeSeparators(fault.fault.path);
    const bool obstacleNamed = fault.fault.errorNumber == ENOTDIR && fault.fault.path != folder;
    const auto reason = [&](Language language) {
        if (!obstacleNamed) {
            return systemErrorText(language, fault.fault.errorNumber);
        }
        return (language == Language::French ? QStringLiteral("« %1 » n'est pas un dossier")
                                             : QStringLiteral("\"%1\" is not a folder"))
            .arg(obstacle);
    };
    const QString title(kProgramTitle);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const QString french = QString::fromUtf8(names.french) +
                           (fault.opening ? QStringLiteral(" « %1 » ne peut pas être ouvert : %2.")
                                          : QStringLiteral(" « %1 » ne peut pas être créé : %2."));
    const QString english = QString::fromUtf8(names.english) +
                            (fault.opening ? QStringLiteral(" \"%1\" cannot be opened: %2.")
                                           : QStringLiteral(" \"%1\" cannot be created: %2."));
    const auto sentence = [&](Language language, const QString& colon, const QString& text) {
        return title + colon + (origin.isEmpty() ? QString() : origin + colon) +
               text.arg(shownFolder, reason(language)) + QLatin1Char('\n');
    };
    line.answer = StartCommandLine::Answer::Error;
    line.text = sentence(Language::French, QStringLiteral(" : "), french) +
                sentence(Language::English, QStringLiteral(": "), english);
    return line;
}

} // namespace start_command_line
} // namespace

StartCommandLine readStartCommandLine(const QStringList& arguments,
                                      const QString& environmentDataFolder) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options.")};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information.")};
    const QCommandLineOption dataDir{QStringLiteral("data-dir"),
                                     QStringLiteral("Folder of the program's data files."),
                                     QStringLiteral("DIR")};
    const QCommandLineOption printToPdf{
        QStringLiteral("print-to-pdf"),
        QStringLiteral("Print to PDF files in DIR (printer \"PDF\") instead of the system's "
                       "printers, numbered after the files already there."),
        QStringLiteral("DIR")};
    parser.addOptions({help, version, dataDir, printToPdf});

    const bool parsed = parser.parse(start_command_line::withoutQtOptions(arguments));
    StartCommandLine line;
    if (parser.isSet(help)) {
        line.answer = StartCommandLine::Answer::Help;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.answer = StartCommandLine::Answer::Version;
        line.text = programBanner().trimmed() + QLatin1Char('\n');
        return line;
    }
    const auto error = [&line](const QString& text) {
        line.answer = StartCommandLine::Answer::Error;
        line.text = QString(kProgramTitle) + QStringLiteral(": ") + text + QLatin1Char('\n');
        return line;
    };
    if (!parsed) {
        return error(parser.errorText());
    }
    line.dataFolder = parser.value(dataDir);
    line.printToPdf = parser.isSet(printToPdf);
    line.pdfFolder = parser.value(printToPdf);
    // The data folder as the start chooses it (chooseDataFolder): the option, else the variable.
    const bool fromOption = !line.dataFolder.isEmpty();
    const QString dataFolder = fromOption ? line.dataFolder : environmentDataFolder;
    if (!dataFolder.isEmpty()) {
        if (const QString obstacle = folderObstacle(dataFolder); !obstacle.isEmpty()) {
            return error(QStringLiteral("%1: \"%2\" is not a folder.")
                             .arg(fromOption ? QStringLiteral("--data-dir")
                                             : QStringLiteral("ZEPHRUNE_DATA_DIR"),
                                  QDir::toNativeSeparators(obstacle)));
        }
    }
    if (line.printToPdf) {
        if (const QString obstacle = folderObstacle(line.pdfFolder); !obstacle.isEmpty()) {
            return error(QStringLiteral("--print-to-pdf: \"%1\" is not a folder.")
                             .arg(QDir::toNativeSeparators(obstacle)));
        }
    }
    return line;
}

StartCommandLine makeStartDataFolder(StartCommandLine line, const QString& folder,
                                     const QString& environmentDataFolder) {
    namespace scl = start_command_line;
    if (line.answer != StartCommandLine::Answer::Run) {
        return line;
    }
    const std::optional<scl::StartFolderFault> fault =
        scl::startFolderFault(folder, scl::Made::Kept);
    if (!fault) {
        return line;
    }
    // What named the folder, as chooseDataFolder chose it: the option, else the variable when not
    // blank, else nothing (the application data folder).
    const QString origin = !line.dataFolder.isEmpty() ? QStringLiteral("--data-dir")
                           : !environmentDataFolder.trimmed().isEmpty()
                               ? QStringLiteral("ZEPHRUNE_DATA_DIR")
                               : QString();
    return scl::refused(std::move(line), origin, {"le dossier de données", "the data folder"},
                        folder, *fault);
}

StartCommandLine checkStartPdfFolder(StartCommandLine line) {
    namespace scl = start_command_line;
    if (line.answer != StartCommandLine::Answer::Run || !line.printToPdf) {
        return line;
    }
    const std::optional<scl::StartFolderFault> fault =
        scl::startFolderFault(line.pdfFolder, scl::Made::Removed);
    if (!fault) {
        return line;
    }
    const QString folder = line.pdfFolder;
    return scl::refused(std::move(line), QStringLiteral("--print-to-pdf"),
                        {"le dossier PDF", "the PDF folder"}, folder, *fault);
}

namespace {
namespace start_command_line {

// How an answer to standard output went.
enum class Answered {
    Whole,   // written whole
    Stopped, // the system asked the program to end first
    Failed,  // the output failed (errno tells why)
};

// Writes `bytes` whole to standard output, never waiting in a write: while it takes nothing, waits
// on it and on `endRequests` together.
Answered writeWholeAnswer(std::string_view bytes, int endRequests) {
    const NonBlockingOutput output(STDOUT_FILENO);
    while (!bytes.empty()) {
        const ssize_t written = output.writeSome(bytes);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written == 0) {
            errno = EIO; // a file that takes no byte and tells no error
            return Answered::Failed;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return Answered::Failed;
        }
        pollfd waits[2] = {{output.pollable(), POLLOUT, 0}, {endRequests, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) {
            return Answered::Failed;
        }
        if ((waits[1].revents & POLLIN) != 0) {
            return Answered::Stopped; // the system asks the program to end
        }
    }
    return Answered::Whole;
}

// What is told of the help (`help`) or the version that could not be written to standard output,
// for the system's error `error` (0: the output was closed as the program started), in French,
// then in English.
QString unwrittenAnswerText(bool help, int error) {
    QString text;
    for (const Language language : {Language::French, Language::English}) {
        const bool french = language == Language::French;
        const QString what = french ? (help ? QStringLiteral("l'aide n'a pas pu être écrite")
                                            : QStringLiteral("la version n'a pas pu être écrite"))
                                    : (help ? QStringLiteral("the help could not be written")
                                            : QStringLiteral("the version could not be written"));
        const QString reason = error != 0 ? systemErrorText(language, error)
                               : french
                                   ? QStringLiteral("elle était fermée au démarrage du programme")
                                   : QStringLiteral("it was closed as the program started");
        text += QString(kProgramTitle) +
                (french ? QStringLiteral(" : %1 sur la sortie standard : %2.\n")
                        : QStringLiteral(": %1 to standard output: %2.\n"))
                    .arg(what, reason);
    }
    return text;
}

} // namespace start_command_line
} // namespace

int printCommandLineAnswer(const StartCommandLine& commandLine, int endRequests,
                           bool outputClosed) {
    switch (commandLine.answer) {
    case StartCommandLine::Answer::Run:
        return -1;
    case StartCommandLine::Answer::Help:
    case StartCommandLine::Answer::Version: {
        namespace scl = start_command_line;
        const QByteArray text = commandLine.text.toLocal8Bit();
        if (!outputClosed) {
            if (scl::writeWholeAnswer(
                    std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                    endRequests) != scl::Answered::Failed) {
                return 0;
            }
        }
        writeErrorLine(scl::unwrittenAnswerText(
            commandLine.answer == StartCommandLine::Answer::Help, outputClosed ? 0 : errno));
        return 1;
    }
    case StartCommandLine::Answer::Error:
        writeErrorLine(commandLine.text);
        return 1;
    }
    return 1;
}

} // namespace zephrune
