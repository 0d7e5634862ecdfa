// The program's command line is answered before any display is needed: started where there is
// none (a console, ssh, a script), a mistyped option, an option without its value, and a PDF folder
// or a data folder that is none or cannot be made or opened are told on the standard error with
// status 1, as with a display, never with Qt's platform error and an abort. So is a help or a
// version that cannot be written.
#include "support/data_folder_refusal.h"
#include "support/files.h"
#include "support/folder_obstacles.h"
#include "support/private_tmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::dataFolderRefusal;

// The program started as from a console without a display.
class CommandLine : public ::testing::Test {
protected:
    // The test's environment without a display (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) and
    // without ZEPHRUNE_DATA_DIR.
    static QProcessEnvironment withoutDisplay() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ZEPHRUNE_DATA_DIR"}) {
            environment.remove(QString::fromLatin1(name));
        }
        return environment;
    }

    // Starts the program with `arguments` in `environment` (through `runner`, a command and its
    // arguments that run the program, when one is given) and expects a start refused before any
    // display: a normal end with status 1, `told` on the standard error, nothing on the standard
    // output.
    static void expectRefused(const QStringList& arguments, const QProcessEnvironment& environment,
                              const QString& told, const QStringList& runner = {}) {
        QProcess program;
        program.setProcessEnvironment(environment);
        if (runner.isEmpty()) {
            program.start(QStringLiteral(ZEPHRUNE_EXECUTABLE), arguments);
        } else {
            program.start(runner.first(), runner.mid(1)
                                              << QStringLiteral(ZEPHRUNE_EXECUTABLE) << arguments);
        }
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()).toStdString(),
                  told.toStdString());
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }

    // What runs the program as a user whom the folders' permissions bind: nothing (this user) but
    // for root, for whom `runner` becomes setpriv as the user "nobody". Gives why it cannot, or
    // nothing.
    static std::string userRunner(QStringList& runner) {
        runner.clear();
        if (::geteuid() != 0) {
            return {};
        }
        runner = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                  QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
        QProcess probe;
        probe.start(runner.first(), runner.mid(1) << QStringLiteral(ZEPHRUNE_EXECUTABLE)
                                                  << QStringLiteral("--version"));
        if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            return "the program cannot be run as the user nobody here: " +
                   probe.readAllStandardError().toStdString();
        }
        return {};
    }

    // A run of the program as a user whom the folders' permissions bind (userRunner), in a folder
    // of the test's, `top`, that this user may enter and read and where it may make nothing.
    struct UserRun {
        UserRun() {
            why = userRunner(runner);
            ready = top.isValid() && ::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0;
        }
        QStringList runner; // as userRunner gives it
        std::string why;    // why the program cannot be run so, or nothing
        QTemporaryDir top;
        bool ready = false; // `top` is made and open to that user
    };

    // Every entry of `folder`, hidden ones too.
    static QStringList entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }
};

TEST_F(CommandLine, ErrorsAreToldWithoutADisplay) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString file = top.filePath(QStringLiteral("a file.pdf"));
    testing::writeFile(file, "%PDF");
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("ZEPHRUNE_DATA_DIR"), top.filePath(QStringLiteral("data")));
    const struct {
        QStringList arguments;
        QString told;
    } cases[] = {
        {{QStringLiteral("--bogus")}, QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("-bogus")}, QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("--data-dir")},
         QStringLiteral("Zephrune: Missing value after '--data-dir'.\n")},
        {{QStringLiteral("--print-to-pdf")},
         QStringLiteral("Zephrune: Missing value after '--print-to-pdf'.\n")},
        // Qt's own options (and their values) are passed over, the program's are read.
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--bogus")},
         QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("-style=fusion"), QStringLiteral("--data-dir")},
         QStringLiteral("Zephrune: Missing value after '--data-dir'.\n")},
        // A file where the PDF folder should be, or on its path.
        {{QStringLiteral("--print-to-pdf"), file},
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(file)},
        {{QStringLiteral("--print-to-pdf"), file + QStringLiteral("/out")},
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(file)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        expectRefused(c.arguments, environment, c.told);
    }
    // Nothing was made: the start stopped at its command line.
    EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("data"))));
}

// A data folder that is no folder (a file, a path under a file, a FIFO, a link that leads
// nowhere), from --data-dir or ZEPHRUNE_DATA_DIR, is told on the standard error with status 1
// before any display is needed; nothing is made.
TEST_F(CommandLine, ADataFolderThatIsNoFolderIsToldWithoutADisplay) {
    const testing::FolderObstacles at;
    ASSERT_TRUE(at.made);
    const QStringList before = entries(at.top.path());
    const QString option = QStringLiteral("Zephrune: --data-dir: \"%1\" is not a folder.\n");
    const QString variable =
        QStringLiteral("Zephrune: ZEPHRUNE_DATA_DIR: \"%1\" is not a folder.\n");
    const struct {
        QString given;       // --data-dir, or nothing
        QString environment; // ZEPHRUNE_DATA_DIR, or nothing
        QString told;
    } cases[] = {
        {at.file, {}, option.arg(at.file)},
        {at.file + QStringLiteral("/data"), {}, option.arg(at.file)},
        {at.fifo, {}, option.arg(at.fifo)},
        {at.dangling, {}, option.arg(at.dangling)},
        {{}, at.file, variable.arg(at.file)},
        {{}, at.dangling + QStringLiteral("/data"), variable.arg(at.dangling)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("--data-dir " + c.given.toStdString() + ", ZEPHRUNE_DATA_DIR " +
                     c.environment.toStdString());
        QProcessEnvironment environment = withoutDisplay();
        if (!c.environment.isEmpty()) {
            environment.insert(QStringLiteral("ZEPHRUNE_DATA_DIR"), c.environment);
        }
        QStringList arguments;
        if (!c.given.isEmpty()) {
            arguments << QStringLiteral("--data-dir") << c.given;
        }
        expectRefused(arguments, environment, c.told);
    }
    EXPECT_EQ(entries(at.top.path()), before);
    QFile kept(at.file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's");
}

// A data folder that cannot be made, from --data-dir, ZEPHRUNE_DATA_DIR or the user's application
// data folder (XDG_DATA_HOME), is told with the system's reason in both languages on the standard
// error, status 1, before any display is needed: a folder under /proc, a name too long, a folder
// on a read-only disk (where this user may mount one): no abort of Qt's for want of a display
// (status 134), and with a display no lock file said to be damaged. Nothing is made.
TEST_F(CommandLine, ADataFolderThatCannotBeMadeIsToldWithoutADisplay) {
    const testing::FolderObstacles at;
    ASSERT_TRUE(at.made);
    const auto& noSuch = testing::kNoSuchFileOrFolder;
    const QStringList before = entries(at.top.path());
    const QString proc = QStringLiteral("/proc/1/zephrune");
    const QString self = QStringLiteral("/proc/self/zephrune/data");
    struct Case {
        std::string name;
        QString given;    // --data-dir, or nothing
        QString variable; // the environment variable set, or nothing
        QString value;    // its value
        QString told;
    };
    std::vector<Case> cases = {
        {"under /proc",
         proc,
         {},
         {},
         dataFolderRefusal(QStringLiteral("--data-dir"), proc, false, noSuch[0], noSuch[1])},
        {"under /proc, from the variable",
         {},
         QStringLiteral("ZEPHRUNE_DATA_DIR"),
         self,
         dataFolderRefusal(QStringLiteral("ZEPHRUNE_DATA_DIR"), self, false, noSuch[0], noSuch[1])},
        {"the application data folder under /proc",
         {},
         QStringLiteral("XDG_DATA_HOME"),
         QStringLiteral("/proc/1/share"),
         dataFolderRefusal({}, QStringLiteral("/proc/1/share/Zephrune"), false, noSuch[0],
                           noSuch[1])},
        {"a name too long",
         at.tooLong,
         {},
         {},
         dataFolderRefusal(QStringLiteral("--data-dir"), at.tooLong, false,
                           QStringLiteral("nom de fichier trop long"),
                           QStringLiteral("file name too long"))},
    };
    // The program inherits the test's private mount, so it sees the read-only disk.
    testing::PrivateTmpfs readOnly(16, testing::PrivateTmpfs::Access::ReadOnly);
    if (readOnly.ok()) {
        const QString onDisk = readOnly.path() + QStringLiteral("/data");
        cases.push_back({"on a read-only disk",
                         onDisk,
                         {},
                         {},
                         dataFolderRefusal(QStringLiteral("--data-dir"), onDisk, false,
                                           QStringLiteral("le disque est protégé en écriture"),
                                           QStringLiteral("the disk is read-only"))});
    } else {
        std::printf("passed over: a read-only disk: %s\n", readOnly.reason().c_str());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = withoutDisplay();
        if (!c.variable.isEmpty()) {
            environment.insert(c.variable, c.value);
        }
        QStringList arguments;
        if (!c.given.isEmpty()) {
            arguments << QStringLiteral("--data-dir") << c.given;
        }
        expectRefused(arguments, environment, c.told);
    }
    EXPECT_EQ(entries(at.top.path()), before);
    if (readOnly.ok()) {
        EXPECT_TRUE(entries(readOnly.path()).isEmpty());
    }
}

// A data folder in a folder that takes no folder or cannot be entered, or one that is there and
// cannot be read or entered, is told as such before any display, with status 1, and nothing is
// made. Root may do all of this: root runs the program as the user "nobody" (setpriv).
TEST_F(CommandLine, ADataFolderTheUserMayNotMakeOrOpenIsToldWithoutADisplay) {
    const UserRun user;
    if (!user.why.empty()) {
        GTEST_SKIP() << user.why;
    }
    ASSERT_TRUE(user.ready);
    const struct {
        const char* name;
        mode_t mode;       // of a folder made in the test's folder
        const char* under; // the data folder under it; "" for the folder itself
        bool fromVariable; // named by ZEPHRUNE_DATA_DIR, else by --data-dir
    } cases[] = {
        {"in a folder that takes no folder", 0555, "data", false},
        {"in a folder that cannot be entered", 0000, "data/deeper", true},
        {"there, and neither read nor entered", 0000, "", false},
        {"there, read but not entered", 0644, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = user.top.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
        const bool there = *c.under == '\0';
        const QString data = there ? folder : folder + QLatin1Char('/') + QLatin1String(c.under);
        QProcessEnvironment environment = withoutDisplay();
        QStringList arguments;
        if (c.fromVariable) {
            environment.insert(QStringLiteral("ZEPHRUNE_DATA_DIR"), data);
        } else {
            arguments << QStringLiteral("--data-dir") << data;
        }
        expectRefused(arguments, environment,
                      dataFolderRefusal(c.fromVariable ? QStringLiteral("ZEPHRUNE_DATA_DIR")
                                                       : QStringLiteral("--data-dir"),
                                        data, there, QStringLiteral("permission refusée"),
                                        QStringLiteral("permission denied")),
                      user.runner);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        EXPECT_TRUE(entries(folder).isEmpty()) << "nothing made";
    }
}

// A `--print-to-pdf` folder that cannot be made or opened is told as the data folder is, with
// the folder and the system's reason in both languages on the standard error, status 1, before
// any display is needed: in a folder that cannot be entered or read, in a folder that takes no
// folder, there and unreadable, under /proc, on a read-only disk (where this user may mount one).
// Nothing is made, not even the data folder. The folders' permissions bind every user but root:
// root runs the program as the user "nobody" (setpriv).
TEST_F(CommandLine, APdfFolderThatCannotBeMadeOrOpenedIsToldWithoutADisplay) {
    const UserRun user;
    if (!user.why.empty()) {
        GTEST_SKIP() << user.why;
    }
    ASSERT_TRUE(user.ready);
    // The user nobody may make nothing in the test's folder but in "open".
    const QString open = user.top.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const auto& noSuch = testing::kNoSuchFileOrFolder;
    const QString denied[] = {QStringLiteral("permission refusée"),
                              QStringLiteral("permission denied")};
    struct Case {
        std::string name;
        mode_t mode = 0;    // of the folder made for a case whose PDF folder is not absolute
        QString pdf;        // the PDF folder: absolute, or in that folder ("" for the folder)
        bool there = false; // the PDF folder stands (and cannot be opened)
        QString frenchReason;
        QString englishReason;
    };
    std::vector<Case> cases = {
        {"in a folder that cannot be entered or read", 0000, QStringLiteral("pdf"), false,
         denied[0], denied[1]},
        {"deeper in a folder that cannot be entered or read", 0000, QStringLiteral("pdf/deeper"),
         false, denied[0], denied[1]},
        {"in a folder that takes no folder", 0555, QStringLiteral("pdf"), false, denied[0],
         denied[1]},
        {"there, and neither read nor entered", 0000, {}, true, denied[0], denied[1]},
        {"there, entered but not read", 0111, {}, true, denied[0], denied[1]},
        {"under /proc", 0, QStringLiteral("/proc/1/pdf"), false, noSuch[0], noSuch[1]},
    };
    // The program inherits the test's private mount, so it sees the read-only disk.
    testing::PrivateTmpfs readOnly(16, testing::PrivateTmpfs::Access::ReadOnly);
    if (readOnly.ok()) {
        cases.push_back({"on a read-only disk", 0, readOnly.path() + QStringLiteral("/pdf"), false,
                         QStringLiteral("le disque est protégé en écriture"),
                         QStringLiteral("the disk is read-only")});
    } else {
        std::printf("passed over: a read-only disk: %s\n", readOnly.reason().c_str());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString pdf = c.pdf;
        QString folder;
        if (!QDir::isAbsolutePath(c.pdf)) {
            folder = user.top.filePath(QString::fromStdString(c.name));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
            pdf = c.pdf.isEmpty() ? folder : folder + QLatin1Char('/') + c.pdf;
        }
        const QString data = open + QStringLiteral("/data");
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(QStringLiteral("ZEPHRUNE_DATA_DIR"), data);
        expectRefused({QStringLiteral("--print-to-pdf"), pdf}, environment,
                      testing::pdfFolderRefusal(pdf, c.there, c.frenchReason, c.englishReason),
                      user.runner);
        EXPECT_TRUE(entries(open).isEmpty()) << "the data folder not made";
        if (!folder.isEmpty()) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            EXPECT_TRUE(entries(folder).isEmpty()) << "nothing made";
        }
    }
    if (readOnly.ok()) {
        EXPECT_TRUE(entries(readOnly.path()).isEmpty());
    }
}

// Where the help or the version goes.
enum class AnswerInto { FreePipe, DevFull, ReaderGone, Closed, ReadOnly };

// Where standard error goes.
enum class AnswerErrors { Read, DevFull, Closed };

// How a run of `zephrune OPTION` went: its status (-signal when a signal ended it), and what it
// wrote to standard output and error where the test reads them.
struct AnswerRun {
    int status = -1000;
    QByteArray output;
    QByteArray errors;
};

// Reads `descriptor` to its end, then closes it.
QByteArray readToEnd(int descriptor) {
    QByteArray bytes;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0 ||
           (count < 0 && errno == EINTR)) {
        if (count > 0) {
            bytes.append(buffer, static_cast<qsizetype>(count));
        }
    }
    ::close(descriptor);
    return bytes;
}

// Runs the program with `option`, its standard output and error where `into` and `answerErrors`
// say, without a display.
AnswerRun runAnswer(const QString& option, AnswerInto into, AnswerErrors answerErrors) {
    AnswerRun run;
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
        return run;
    }
    if (into == AnswerInto::ReaderGone) {
        ::close(std::exchange(output[0], -1));
    }
    const QByteArray executable = ZEPHRUNE_EXECUTABLE;
    const QByteArray word = option.toLocal8Bit();
    const pid_t child = ::fork();
    if (child == 0) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            ::unsetenv(name);
        }
        const auto place = [](const char* path, int flags, int descriptor) {
            const int opened = ::open(path, flags);
            ::dup2(opened, descriptor);
        };
        switch (into) {
        case AnswerInto::FreePipe:
        case AnswerInto::ReaderGone:
            ::dup2(output[1], STDOUT_FILENO);
            break;
        case AnswerInto::DevFull:
            place("/dev/full", O_WRONLY, STDOUT_FILENO);
            break;
        case AnswerInto::Closed:
            ::close(STDOUT_FILENO);
            break;
        case AnswerInto::ReadOnly:
            place("/dev/null", O_RDONLY, STDOUT_FILENO);
            break;
        }
        switch (answerErrors) {
        case AnswerErrors::Read:
            ::dup2(errors[1], STDERR_FILENO);
            break;
        case AnswerErrors::DevFull:
            place("/dev/full", O_WRONLY, STDERR_FILENO);
            break;
        case AnswerErrors::Closed:
            ::close(STDERR_FILENO);
            break;
        }
        ::execl(executable.constData(), executable.constData(), word.constData(), nullptr);
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(errors[1]);
    if (output[0] >= 0) {
        run.output = readToEnd(output[0]);
    }
    run.errors = readToEnd(errors[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    return run;
}

// `zephrune --help` and `--version` whose answer cannot be written (into /dev/full, a pipe whose
// reader has gone, a standard output closed at the start or open for reading only) end with
// status 1, and say so on standard error in French, then in English, with the reason, where
// standard error takes it (not closed, not full); a standard output that takes it gets the whole
// answer with status 0, whatever standard error is.
TEST_F(CommandLine, AHelpOrAVersionThatCannotBeWrittenFailsWithStatusOne) {
    struct Case {
        AnswerInto into;
        const char* name;
        // The reason told, in French and in English; empty: the system's words for the error.
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {AnswerInto::FreePipe, "a free pipe", nullptr, nullptr},
        {AnswerInto::DevFull, "/dev/full", "le disque est plein", "the disk is full"},
        {AnswerInto::ReaderGone, "a pipe whose reader has gone", "", ""},
        {AnswerInto::Closed, "closed", "elle était fermée au démarrage du programme",
         "it was closed as the program started"},
        {AnswerInto::ReadOnly, "open for reading only", "", ""},
    };
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
        const bool help = option == QLatin1String("--help");
        const AnswerRun whole = runAnswer(option, AnswerInto::FreePipe, AnswerErrors::Read);
        ASSERT_EQ(whole.status, 0);
        ASSERT_FALSE(whole.output.isEmpty());
        for (const Case& c : cases) {
            for (const AnswerErrors answerErrors :
                 {AnswerErrors::Read, AnswerErrors::DevFull, AnswerErrors::Closed}) {
                SCOPED_TRACE(option.toStdString() + " into " + c.name + ", standard error " +
                             (answerErrors == AnswerErrors::Read      ? "read"
                              : answerErrors == AnswerErrors::DevFull ? "/dev/full"
                                                                      : "closed"));
                const AnswerRun run = runAnswer(option, c.into, answerErrors);
                if (c.into == AnswerInto::FreePipe) {
                    EXPECT_EQ(run.status, 0);
                    EXPECT_EQ(run.output, whole.output);
                    EXPECT_EQ(run.errors, QByteArray());
                    continue;
                }
                EXPECT_EQ(run.status, 1);
                if (answerErrors != AnswerErrors::Read) {
                    continue;
                }
                const QString french =
                    QStringLiteral("Zephrune : %1 n'a pas pu être écrite sur la sortie standard : ")
                        .arg(help ? QStringLiteral("l'aide") : QStringLiteral("la version"));
                const QString english =
                    QStringLiteral("Zephrune: the %1 could not be written to standard output: ")
                        .arg(help ? QStringLiteral("help") : QStringLiteral("version"));
                const QStringList lines = QString::fromUtf8(run.errors).split(QLatin1Char('\n'));
                ASSERT_EQ(lines.size(), 3) << run.errors.toStdString();
                EXPECT_TRUE(lines[0].startsWith(french)) << lines[0].toStdString();
                EXPECT_TRUE(lines[1].startsWith(english)) << lines[1].toStdString();
                EXPECT_TRUE(lines[2].isEmpty());
                if (*c.french != '\0') {
                    EXPECT_EQ(lines[0], french + QString::fromUtf8(c.french) + QLatin1Char('.'));
                    EXPECT_EQ(lines[1], english + QString::fromUtf8(c.english) + QLatin1Char('.'));
                }
            }
        }
    }
}

// A `--print-to-pdf` folder still to be made is no mistake: the program starts (on the offscreen
// platform here) and leaves it unmade until a print job makes it.
TEST_F(CommandLine, APdfFolderStillToBeMadeIsLeftForTheFirstPrintJob) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString data = top.filePath(QStringLiteral("data"));
    const QString lock = data + QStringLiteral("/.zephrune-lock");
    const QString pdf = top.filePath(QStringLiteral("new/pdf"));
    QProcess program;
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), top.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZEPHRUNE_EXECUTABLE),
                  {QStringLiteral("--data-dir"), data, QStringLiteral("--print-to-pdf"), pdf});
    ASSERT_TRUE(program.waitForStarted(30000));
    // The lock is taken once the start is past its command line and its folders.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(lock); }, 60000))
        << program.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("new"))));
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(top.filePath(QStringLiteral("new"))));
}

} // namespace
} // namespace zephrune
