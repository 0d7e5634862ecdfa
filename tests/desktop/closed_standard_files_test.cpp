// The program itself, started with standard input, output or error closed (each alone, and all
// three), as a launcher or a script may start it (`<&-`, `>&-`, `2>&-`), on an X display of the
// test's own under its window manager, in a session of the tests' own session manager, with a
// password set. Fontconfig writes a line to standard error as the program starts (its
// configuration names an element it does not know), and a line is written to each standard file
// that was closed, as a library of the program writes one, once the main window is up or while the
// password prompt waits. Each closed standard file leads to /dev/null; the lines end nothing (the
// main window's clock ticks on, the prompt stays open); then each end ends the program with status
// 0 within 2 s, its lock removed: Quit (the prompt first answered with Escape), SIGTERM, SIGINT,
// SIGHUP, the session manager's Die, and the display gone. Without standard files opened first,
// the socket of the system's requests would take a closed one's number, and a library's line
// there would end the program by itself, closing the prompt. With them closed, a test page printed
// while such lines come, to a PDF file (the program's stand-in printer) and through a CUPS
// scheduler of the test's own (on a private socket, its queue writing each job into a file), is a
// whole PDF with none of them in it. The tests skip without a display (and without CUPS).
#include "data/password_digest.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "desktop/own_display.h"
#include "desktop/program_on_display.h"
#include "support/environment_for.h"
#include "support/own_cups.h"
#include "support/poppler.h"
#include "support/program_clock.h"
#include "support/session_manager.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace zephrune {
namespace {
namespace closed_standard_files_test {

using testing::kEndBoundMs;
using testing::kEndWaitMs;
using testing::kStartMs;
using testing::StartedProgram;
using testing::XClient;

const QString kPassword = QStringLiteral("Kador7");

// What the program shows when the lines come.
enum class Moment { MainWindow, PasswordPrompt };

const char* momentName(Moment moment) {
    return moment == Moment::MainWindow ? "the main window" : "the password prompt open";
}

// How the program is ended.
enum class End { Quit, Terminate, Interrupt, HangUp, SessionDie, DisplayGone };

constexpr End kEnds[] = {End::Quit,   End::Terminate,  End::Interrupt,
                         End::HangUp, End::SessionDie, End::DisplayGone};

const char* endName(End end) {
    switch (end) {
    case End::Quit:
        return "Quit";
    case End::Terminate:
        return "SIGTERM";
    case End::Interrupt:
        return "SIGINT";
    case End::HangUp:
        return "SIGHUP";
    case End::SessionDie:
        return "the session manager's Die";
    case End::DisplayGone:
        return "the display gone";
    }
    return "?";
}

// The standard files the program starts with closed, a bit each: each alone, and all three.
constexpr unsigned kClosedSets[] = {1U << STDIN_FILENO, 1U << STDOUT_FILENO, 1U << STDERR_FILENO,
                                    1U << STDIN_FILENO | 1U << STDOUT_FILENO | 1U << STDERR_FILENO};

std::string closedName(unsigned closed) {
    const char* names[] = {"standard input", "standard output", "standard error"};
    std::string name;
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if ((closed >> descriptor & 1U) != 0) {
            name += (name.empty() ? "" : " and ") + std::string(names[descriptor]);
        }
    }
    return name + " closed";
}

// What descriptor `descriptor` of process `pid` leads to, as /proc names it.
QString leadsTo(pid_t pid, int descriptor) {
    char target[4096] = {};
    const QByteArray link = QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(descriptor).toLatin1();
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    return length > 0 ? QString::fromLocal8Bit(target, length) : QStringLiteral("not open");
}

// Writes `line` to descriptor `descriptor` of process `pid`, as a library of that process writes
// it: through a duplicate of the descriptor (pidfd_getfd), the same open file. False where the
// system gives no duplicate.
bool writeAsTheProcess(pid_t pid, int descriptor, const QByteArray& line) {
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (process < 0) {
        return false;
    }
    const int duplicate = static_cast<int>(::syscall(SYS_pidfd_getfd, process, descriptor, 0));
    ::close(process);
    if (duplicate < 0) {
        return false;
    }
    // Into /dev/null opened for reading (standard input) the write fails, as a library's would.
    [[maybe_unused]] const ssize_t written = ::write(duplicate, line.constData(), line.size());
    ::close(duplicate);
    return true;
}

// The title of the program's window `window`, empty once it is gone.
QString titleOf(XClient& x, StartedProgram& program, xcb_window_t window) {
    for (const XClient::Window& shown : x.windowsOf(program.pid())) {
        if (shown.id == window) {
            return shown.title;
        }
    }
    return {};
}

// Waits until the clock in the title of the main window `main` has ticked twice (the program's
// event loop ran on, well past any request a line could have made), or the program ended: true
// when it runs on.
bool runsOn(XClient& x, StartedProgram& program, xcb_window_t main) {
    QSet<QString> titles;
    [[maybe_unused]] const bool ticked = QTest::qWaitFor(
        [&] {
            program.errors();
            titles.insert(titleOf(x, program, main));
            return titles.size() >= 3 || program.ended().has_value();
        },
        kStartMs);
    return !program.ended().has_value() && titles.size() >= 3;
}

// The password prompt opened from the guarded heading (Settings > Echo Sounder, from the
// keyboard), once it has the focus.
std::optional<XClient::Window> openPasswordPrompt(XClient& x, StartedProgram& program,
                                                  const XClient::Window& main) {
    if (!x.typeKey(main.id, 's', true) || !x.typeKey(main.id, 'e')) {
        ADD_FAILURE() << "no key for S or E on this keyboard";
        return std::nullopt;
    }
    std::optional<XClient::Window> prompt;
    [[maybe_unused]] const bool shown = QTest::qWaitFor(
        [&] {
            program.errors();
            for (const XClient::Window& window : x.windowsOf(program.pid())) {
                if (window.id != main.id && window.title.contains(QStringLiteral("Password"))) {
                    prompt = window;
                }
            }
            return (prompt && x.inputFocus() == prompt->id) || program.ended().has_value();
        },
        kStartMs);
    if (!prompt || program.ended().has_value()) {
        ADD_FAILURE() << "the password prompt did not take the focus";
        return std::nullopt;
    }
    return prompt;
}

// Quit from the main window's menu bar by its underlined letter, the prompt first answered with
// Escape (and the program's box about it, if any, closed).
void quit(XClient& x, StartedProgram& program, const XClient::Window& main,
          const std::optional<XClient::Window>& prompt) {
    if (prompt) {
        ASSERT_TRUE(x.typeKey(prompt->id, 0xff1b)); // Escape
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                program.errors();
                const std::vector<XClient::Window> windows = x.windowsOf(program.pid());
                for (const XClient::Window& window : windows) {
                    if (window.title == kProgramTitle) {
                        x.sendCloseRequest(window.id);
                    }
                }
                return windows.size() == 1 && windows.front().id == main.id;
            },
            kStartMs));
    }
    ASSERT_TRUE(testing::activateUntilFocused(x, main.id));
    ASSERT_TRUE(x.typeKey(main.id, 'q', true));
}

// A data folder with a password set (unless `password` is false), and a Fontconfig configuration
// that makes Fontconfig write a line to standard error as it reads it (an element it does not
// know), fonts found as usual.
struct PasswordFolders {
    explicit PasswordFolders(bool password = true) {
        const DataPaths paths = DataPaths::under(folders.data);
        Outcome<PreferencesState> preferences = LoadPreferences(paths);
        if (!folders.ready || !preferences.ok()) {
            return;
        }
        if (password) {
            preferences->databasePassword = MakePasswordDigest(kPassword);
        }
        QFile configuration(fontConfiguration);
        ready =
            SavePreferences(paths, *preferences).ok() && configuration.open(QIODevice::WriteOnly) &&
            configuration.write("<?xml version=\"1.0\"?>\n"
                                "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                "<fontconfig>\n"
                                "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                                "<unknown-to-fontconfig/>\n"
                                "</fontconfig>\n") > 0;
    }

    testing::Folders folders;
    QString fontConfiguration = folders.top.filePath(QStringLiteral("fonts.conf"));
    bool ready = false;
};

class ClosedStandardFiles : public ::testing::TestWithParam<unsigned> {};

TEST_P(ClosedStandardFiles, LibraryLinesEndNothingAndEachEndEndsTheProgram) {
    const unsigned closed = GetParam();
    for (const Moment moment : {Moment::MainWindow, Moment::PasswordPrompt}) {
        for (const End end : kEnds) {
            SCOPED_TRACE(closedName(closed) + ", " + momentName(moment) + ", " + endName(end));
            testing::OwnDisplay own;
            if (own.display().isEmpty()) {
                GTEST_SKIP() << "no X server of the test's own could start (Xvfb, openbox)";
            }
            QTemporaryDir session;
            ASSERT_TRUE(session.isValid());
            testing::SessionManager manager(session.path());
            ASSERT_FALSE(manager.address().isEmpty());
            const PasswordFolders run;
            ASSERT_TRUE(run.ready);
            testing::ProgramStart start = run.folders.start();
            start.errorsKept = (closed >> STDERR_FILENO & 1U) == 0;
            start.closedAtStart = closed;
            std::unique_ptr<StartedProgram> program;
            {
                const testing::EnvironmentFor environment(
                    {{"DISPLAY", own.display()},
                     {"SESSION_MANAGER", manager.address()},
                     {"FONTCONFIG_FILE", QFile::encodeName(run.fontConfiguration)}});
                program = std::make_unique<StartedProgram>(start);
            }
            ASSERT_TRUE(manager.waitFor("registered", kStartMs));
            auto x = std::make_unique<XClient>(own.display().constData());
            ASSERT_TRUE(x->ok());
            const std::optional<XClient::Window> main = testing::startedMainWindow(*x, *program);
            ASSERT_TRUE(main.has_value()) << "ended: " << program->ended().value_or(-1000);
            for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                if ((closed >> descriptor & 1U) != 0) {
                    EXPECT_EQ(leadsTo(program->pid(), descriptor).toStdString(), "/dev/null")
                        << "descriptor " << descriptor;
                }
            }
            std::optional<XClient::Window> prompt;
            if (moment == Moment::PasswordPrompt) {
                prompt = openPasswordPrompt(*x, *program, *main);
                ASSERT_TRUE(prompt.has_value());
            }
            // A library's line into each standard file that was closed.
            for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                if ((closed >> descriptor & 1U) != 0) {
                    ASSERT_TRUE(writeAsTheProcess(
                        program->pid(), descriptor,
                        QByteArrayLiteral("Fontconfig warning: a library's line\n")))
                        << "the system gives no duplicate of the program's descriptor";
                }
            }
            ASSERT_TRUE(runsOn(*x, *program, main->id))
                << "the program ended by itself: " << program->ended().value_or(-1000);
            if (prompt) {
                EXPECT_FALSE(titleOf(*x, *program, prompt->id).isEmpty()) << "the prompt closed";
            }

            testing::ProgramClock clock;
            clock.start(*program);
            switch (end) {
            case End::Quit:
                ASSERT_NO_FATAL_FAILURE(quit(*x, *program, *main, prompt));
                clock.start(*program);
                break;
            case End::Terminate:
            case End::Interrupt:
            case End::HangUp:
                ASSERT_EQ(::kill(program->pid(), end == End::Terminate   ? SIGTERM
                                                 : end == End::Interrupt ? SIGINT
                                                                         : SIGHUP),
                          0);
                break;
            case End::SessionDie:
                manager.clear();
                manager.send("shutdown");
                ASSERT_TRUE(manager.waitFor("die-sent", kEndWaitMs));
                clock.start(*program);
                break;
            case End::DisplayGone:
                x.reset();
                own.end();
                break;
            }
            EXPECT_EQ(testing::waitForEnd(*program, kEndWaitMs), std::optional<int>(0))
                << program->errors().toStdString();
            EXPECT_LE(clock.programMs(), kEndBoundMs) << clock.told();
            EXPECT_FALSE(QFileInfo::exists(run.folders.lock()));
        }
    }
}

// The PDF files of folder `folder`, with their bytes.
std::map<QString, QByteArray> pdfFiles(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return files;
}

// Where a test page goes: the program's stand-in printer (PDF files in the folder of
// --print-to-pdf), or the queue of a CUPS scheduler.
struct PrintInto {
    // The printer's name; empty: the stand-in printer "PDF".
    QString cupsQueue;
    // The scheduler's socket (CUPS_SERVER).
    QByteArray cupsServer;
    // The folder where the printed file lands.
    QString folder;
};

// The program, started with the standard files of `closed` closed, prints a test page (Settings >
// Printer settings > Printing Test) while a library's lines come on them: the page is a whole PDF
// without them, and the program runs on, then ends at a SIGTERM with status 0.
void expectAWholePage(unsigned closed, const PrintInto& into) {
    testing::OwnDisplay own;
    if (own.display().isEmpty()) {
        GTEST_SKIP() << "no X server of the test's own could start (Xvfb, openbox)";
    }
    PasswordFolders run(false);
    ASSERT_TRUE(run.ready);
    // The printer, set up on A4 paper at medium resolution: the start accepts it without a
    // question.
    PrintSettings printing = defaultPrintSettings();
    printing.printerName = into.cupsQueue.isEmpty() ? QStringLiteral("PDF") : into.cupsQueue;
    printing.paperSizeCode = 9;
    printing.pageWidthTwips = 11906;
    printing.pageHeightTwips = 16839;
    printing.printQuality = -3;
    ASSERT_TRUE(WritePrintSettings(PrintSettingsPaths::in(run.folders.data), printing).ok());
    testing::ProgramStart start = run.folders.start();
    start.errorsKept = (closed >> STDERR_FILENO & 1U) == 0;
    start.closedAtStart = closed;
    if (!into.cupsQueue.isEmpty()) {
        start.arguments.clear(); // the system's printers
    }
    const QString folder = into.cupsQueue.isEmpty() ? run.folders.pdf : into.folder;
    std::unique_ptr<StartedProgram> program;
    {
        const testing::EnvironmentFor environment(
            {{"DISPLAY", own.display()},
             {"FONTCONFIG_FILE", QFile::encodeName(run.fontConfiguration)},
             {"CUPS_SERVER",
              into.cupsServer.isEmpty() ? QByteArrayLiteral("/nonexistent") : into.cupsServer}});
        program = std::make_unique<StartedProgram>(start);
    }
    XClient x(own.display().constData());
    ASSERT_TRUE(x.ok());
    const std::optional<XClient::Window> main = testing::startedMainWindow(x, *program);
    ASSERT_TRUE(main.has_value()) << "ended: " << program->ended().value_or(-1000);
    // Settings > Checking the printer: printing is on again, which a box tells.
    ASSERT_TRUE(x.typeKey(main->id, 's', true) && x.typeKey(main->id, 'c'));
    std::optional<XClient::Window> told;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program->errors();
            for (const XClient::Window& window : x.windowsOf(program->pid())) {
                if (window.title == kProgramTitle) {
                    told = window;
                }
            }
            return told.has_value() || program->ended().has_value();
        },
        kStartMs));
    ASSERT_TRUE(told.has_value()) << "the check of the printer told nothing";
    x.sendCloseRequest(told->id);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program->errors();
            return x.windowsOf(program->pid()).size() == 1 && x.inputFocus() == main->id;
        },
        kStartMs));
    // Settings > Printer settings > Printing Test, from the keyboard.
    ASSERT_TRUE(x.typeKey(main->id, 's', true) && x.typeKey(main->id, 'p') &&
                x.typeKey(main->id, 't'));
    std::optional<XClient::Window> testWindow;
    [[maybe_unused]] const bool opened = QTest::qWaitFor(
        [&] {
            program->errors();
            for (const XClient::Window& window : x.windowsOf(program->pid())) {
                if (window.title.contains(QStringLiteral("Printing Test"))) {
                    testWindow = window;
                }
            }
            return (testWindow && x.inputFocus() == testWindow->id) || program->ended().has_value();
        },
        kStartMs);
    ASSERT_TRUE(testWindow.has_value() && x.inputFocus() == testWindow->id) << [&] {
        std::string shown = "the printing test window did not take the focus; shown:";
        for (const XClient::Window& window : x.windowsOf(program->pid())) {
            shown += " [" + window.title.toStdString() + "]";
        }
        return shown;
    }();
    const auto libraryLines = [&] {
        for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            if ((closed >> descriptor & 1U) != 0) {
                ASSERT_TRUE(writeAsTheProcess(program->pid(), descriptor,
                                              QByteArrayLiteral("a library's line\n")));
            }
        }
    };
    ASSERT_NO_FATAL_FAILURE(libraryLines());
    // Print a test page, lines coming as it prints.
    ASSERT_TRUE(x.typeKey(testWindow->id, 'p', true));
    std::map<QString, QByteArray> printed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program->errors();
            libraryLines();
            printed = pdfFiles(folder);
            return !printed.empty() || program->ended().has_value();
        },
        kStartMs));
    ASSERT_EQ(printed.size(), 1U) << "ended: " << program->ended().value_or(-1000);
    const QByteArray& pdf = printed.begin()->second;
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_FALSE(pdf.contains("a library's line"));
    // The page's heading and its job's name are in French whatever the program's language,
    // English here ("Printing Test"): the job's name (the stand-in printer's file) and the heading
    // name this month in French.
    if (into.cupsQueue.isEmpty() && testing::popplerInstalled()) {
        const QDate today = QDate::currentDate();
        QString month = QLocale(QLocale::French).monthName(today.month());
        month[0] = month[0].toUpper();
        month += QLatin1Char(' ') + QString::number(today.year());
        const QString name = printed.begin()->first;
        EXPECT_TRUE(name.contains(QStringLiteral(" - ") + month)) << name.toStdString();
        const QString text = testing::pdfText(QDir(folder).filePath(name));
        EXPECT_TRUE(text.contains(QStringLiteral("; ") + month.toUpper())) << text.toStdString();
    }
    ASSERT_TRUE(runsOn(x, *program, main->id))
        << "the program ended by itself: " << program->ended().value_or(-1000);
    ASSERT_EQ(::kill(program->pid(), SIGTERM), 0);
    EXPECT_EQ(testing::waitForEnd(*program, kEndWaitMs), std::optional<int>(0));
    EXPECT_FALSE(QFileInfo::exists(run.folders.lock()));
}

TEST_P(ClosedStandardFiles, APagePrintedWithThemClosedIsWhole) {
    SCOPED_TRACE(closedName(GetParam()));
    expectAWholePage(GetParam(), {});
}

TEST_P(ClosedStandardFiles, APagePrintedThroughCupsWithThemClosedIsWhole) {
    SCOPED_TRACE(closedName(GetParam()));
    const testing::OwnCups cups(kStartMs);
    if (!cups.why().empty()) {
        GTEST_SKIP() << cups.why();
    }
    expectAWholePage(GetParam(), {testing::OwnCups::queue(), cups.server(), cups.folder()});
}

INSTANTIATE_TEST_SUITE_P(ClosedStandardFiles, ClosedStandardFiles, ::testing::ValuesIn(kClosedSets),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             switch (info.param) {
                             case 1U << STDIN_FILENO:
                                 return std::string("StandardInput");
                             case 1U << STDOUT_FILENO:
                                 return std::string("StandardOutput");
                             case 1U << STDERR_FILENO:
                                 return std::string("StandardError");
                             default:
                                 return std::string("AllThree");
                             }
                         });

} // namespace closed_standard_files_test
} // namespace
} // namespace zephrune
