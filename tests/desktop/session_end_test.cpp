// A logout or a shutdown of the desktop through its session manager (XSMP: a manager of the tests'
// own, tests/desktop/session_manager.cpp, which the test process registers with at its start, as a
// program of the session does), on an X display: the manager's shutdown (its save request, then
// Die once the save is done), the same with a checkpoint, an immediate Die, and a save then a
// cancelled logout.
// - Die ends the program as a signal of the system does: on the real main window with every area
//   installed, under each window whose close is its own (and those beside the main window), and at
//   the year book's message to turn the bundle of sheets (no page printed after it), the program
//   ends within 2 s as the system asked (status 0), nobody is asked anything (no message,
//   dialog or password, no interaction asked of the manager), no loop is left, the save request is
//   answered at once and the data folder's files are as the end leaves them: a choice that waits
//   for its calculation (the sill height, the anchoring and water-height durations) or an
//   observation the recording held back after a failed write saved, the atlas wizard's work files
//   deleted as when the user abandons it, every other file keeping its bytes.
// - A logout cancelled after its save request leaves the program running as it was: no end begun,
//   the window or dialog still open, nothing asked; the save request saved what the end would
//   save (a choice that waits, which still waits; a held-back observation, the recording going
//   on), and nothing else; on a full disk, the failure of a choice's save is told on the log,
//   never in a box, and the program then goes on telling failures in boxes.
// - Every window class of the sources whose close is its own (a closeEvent, reject or done
//   override in its header) has its row, and each row's logout comes over the window it names:
//   a window added later is not left out.
// The program itself, started as a user starts it, with the manager's address: session_start_test.
#include "app/main_window.h"
#include "app/system_end_wiring.h"
#include "data/app_state.h"
#include "data/atlas_names.h"
#include "desktop/session_end_openings.h"
#include "desktop/window_manager_check.h"
#include "platform/nested_loops.h"
#include "platform/termination_signals.h"
#include "platform/write_signals.h"
#include "support/case_name.h"
#include "support/display_of_resource.h"
#include "support/ending_program.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/program_clock.h"
#include "support/program_end_reset.h"
#include "support/qstring_print.h"
#include "support/sanitizer_sweep.h"
#include "support/session_manager.h"
#include "support/system_requests.h"
#include "support/terminal_requests.h"
#include "support/window_leftovers.h"
#include "ui/window_look.h"
#include "ui/window_shell.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace zephrune {
namespace session_end_test {
namespace {

using testing::changedFiles;
using testing::EndingProgram;
using testing::kEndBoundMs;
using testing::kLogouts;
using testing::Logout;
using testing::treeSnapshot;

testing::SessionManager* g_manager = nullptr;

// The lines the program writes to its log for a failure it tells there.
class FailureLog : public testing::LogLines {
public:
    FailureLog()
        : LogLines(
              [](const QString& text) { return text.startsWith(QStringLiteral("Zephrune: ")); }) {}
};

// Where the logout finds the disk.
enum class Disk { Free, Full };

void runCase(const Opening& row, const Logout& logout, Disk disk = Disk::Free) {
    testing::SessionManager& manager = *g_manager;
    // The process's loops and signals as they were, once the request has ended them.
    const testing::SystemRequestsRestored restored;
    FailureLog failures;
    EndingProgram run;
    TerminationSignals requests;
    ASSERT_TRUE(requests.installed());
    SystemEndWiring systemEnd(requests);
    systemEnd.handOver(*run.window);
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);

    // From the logout on, every question the program asks is counted.
    bool loggedOut = false;
    int asked = 0;
    int dialogs = 0;
    int passwordsAtLogout = 0;
    std::function<void(const MessageRequest&)> rowAsk;
    run.messages.onAsk = [&](const MessageRequest& request) {
        asked += loggedOut ? 1 : 0;
        if (rowAsk) {
            rowAsk(request);
        }
    };
    int printedAtLogout = 0;
    std::map<QString, QByteArray> before;
    testing::ProgramClock sinceLogout;
    QPointer<QWidget> rowWindow;
    QByteArray windowClassAtLogout;
    // The files the end writes: that of a choice that waits, saved by the save request too.
    const auto writtenNow = [&] {
        QStringList differ = changedFiles(before, treeSnapshot(run.folder.path()));
        differ.sort();
        return differ;
    };
    const QStringList written =
        row.savedIn && disk == Disk::Free
            ? QStringList{QDir(run.folder.path()).relativeFilePath(row.savedIn(run))}
            : QStringList{};
    // A full disk for the save request: every byte written past 0 is refused.
    std::optional<testing::FileSizeLimit> full;
    const auto logOut = [&] {
        before = treeSnapshot(run.folder.path());
        if (disk == Disk::Full) {
            full.emplace(0);
            EXPECT_TRUE(full->active());
        }
        passwordsAtLogout = run.scripted.passwordPrompt.asked();
        printedAtLogout = run.printer.beginCount();
        manager.clear();
        loggedOut = true;
        windowClassAtLogout = rowWindow != nullptr ? rowWindow->metaObject()->className() : "";
        sinceLogout.start();
        sinceLogout.watchProcess(manager.pid());
        manager.send(logout.request);
    };
    // A cancelled logout: once the manager's checkpoint after it is done, the program has read
    // both, and still runs as it was; the system's request then ends it.
    bool cancelChecked = false;
    const auto checkCancelled = [&] {
        ASSERT_TRUE(manager.waitFor("shutdown-cancelled-sent", 10000));
        manager.send("checkpoint");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return manager.lines().count("save-done 1") == 2 || !ended.isEmpty(); }, 10000));
        full.reset();
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_FALSE(programEndBegun());
        EXPECT_FALSE(systemEnd.askedToEnd());
        EXPECT_TRUE(run.window->isVisible());
        EXPECT_TRUE(rowWindow != nullptr && rowWindow->isVisible()) << "its window went";
        EXPECT_EQ(asked, 0) << "a message box opened";
        EXPECT_EQ(dialogs, 0) << "a dialog opened";
        EXPECT_EQ(writtenNow(), written);
        if (row.stillWaits) {
            EXPECT_TRUE(row.stillWaits(run)) << "the choice no longer waits";
        }
        // A failed save is told on the log, and only for the save request: the program goes on
        // telling its failures in a box.
        EXPECT_EQ(failures.lines.size(), disk == Disk::Full ? 1 : 0)
            << failures.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(programEndBegun());
        cancelChecked = true;
        ASSERT_EQ(::raise(SIGTERM), 0);
    };
    // The last window open beside the main window, or the main window.
    const auto windowBeside = [&run]() -> QWidget* {
        QWidget* found = run.window.get();
        for (QWidget* widget :
             run.window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (widget->isWindow() && widget->isVisible()) {
                found = widget;
            }
        }
        return found;
    };
    bool loopRan = false;
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (!loopRan && row.onTheWay && row.onTheWay(run, dialog)) {
            return dialog.result();
        }
        if (loopRan || !row.isIt || !row.isIt(dialog)) {
            dialogs += loggedOut ? 1 : 0;
            return answer(dialog); // the others are cancelled
        }
        loopRan = true;
        rowWindow = &dialog;
        QTimer::singleShot(0, &dialog, [&] {
            if (row.change) {
                row.change(run, dialog);
            }
            logOut();
            if (logout.cancelled) {
                checkCancelled();
            }
        });
        return dialog.exec();
    };
    if (row.logsOutMidWay) {
        row.logsOutMidWay(run, rowAsk, [&] {
            rowWindow = windowBeside();
            logOut();
            if (logout.cancelled) {
                checkCancelled();
            } else {
                EXPECT_TRUE(QTest::qWaitFor([] { return programEndBegun(); }, 10000));
            }
        });
    } else if (!row.open) {
        FAIL() << "a row opens something";
    } else {
        row.open(run);
    }
    if (row.logsOutMidWay) {
        ASSERT_TRUE(loggedOut) << "the step did not come to its question";
    } else if (row.isIt) {
        ASSERT_TRUE(loopRan) << "the window's loop did not run";
    } else {
        rowWindow = windowBeside();
        logOut();
        if (logout.cancelled) {
            checkCancelled();
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kEndBoundMs * 5));
    run.scripted.runDialog = answer;
    EXPECT_EQ(windowClassAtLogout, QByteArray("zephrune::") + row.window)
        << "the logout came over another window";
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(nestedLoopsRunning(), 0);
    if (logout.cancelled) {
        EXPECT_TRUE(cancelChecked);
    } else {
        EXPECT_LE(sinceLogout.programMs(), kEndBoundMs) << sinceLogout.told();
        // Taken as the system's request: the program's main ends with status 0.
        EXPECT_TRUE(systemEnd.askedToEnd());
        EXPECT_TRUE(programEndBegun());
        EXPECT_EQ(asked, 0) << "a message box opened";
        EXPECT_EQ(dialogs, 0) << "a dialog opened";
        EXPECT_EQ(run.scripted.passwordPrompt.asked(), passwordsAtLogout);
        EXPECT_EQ(run.printer.beginCount(), printedAtLogout) << "a page was printed";
        QStringList expected = written;
        if (row.removesAtlasWork) {
            // Deleted, as when the user abandons the wizard: the files it wrote there.
            const QString work = QStringLiteral("Atlases/") +
                                 QString::fromUtf8(kAtlasWorkFolderName) + QLatin1Char('/');
            for (const auto& [name, bytes] : before) {
                if (name.startsWith(work)) {
                    expected << name;
                }
            }
            EXPECT_GT(expected.size(), written.size()) << "the wizard wrote nothing on its way";
            for (const auto& [name, bytes] : treeSnapshot(run.folder.path())) {
                EXPECT_FALSE(name.startsWith(work)) << name.toStdString() << " is left";
            }
            expected.sort();
        }
        EXPECT_EQ(writtenNow(), expected);
    }
    // The manager's save requests were answered, with no interaction asked for.
    EXPECT_FALSE(manager.has("interaction-asked"));
    EXPECT_EQ(manager.lines().count("save-done 1"), logout.saves + (logout.cancelled ? 1 : 0));
}

// The window classes of the program's sources whose close is their own (a closeEvent, reject or
// done override in their header), each with the header that declares it.
std::map<QString, QString> windowsWithTheirOwnClose() {
    const QString sources = QStringLiteral(ZEPHRUNE_SOURCE_DIR "/src");
    const QRegularExpression classHead(QStringLiteral(R"(^\s*class\s+(\w+)\s*(?:final\s*)?:)"));
    const QRegularExpression ownClose(QStringLiteral(
        R"(\b(?:closeEvent\s*\(\s*QCloseEvent|reject\s*\(\s*\)|done\s*\(\s*int)[^;]*\boverride\b)"));
    std::map<QString, QString> found;
    QDirIterator it(sources, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile header(path);
        EXPECT_TRUE(header.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        QString current;
        for (const QString& line : QString::fromUtf8(header.readAll()).split(QLatin1Char('\n'))) {
            if (const auto head = classHead.match(line); head.hasMatch()) {
                current = head.captured(1);
            } else if (ownClose.match(line).hasMatch()) {
                EXPECT_FALSE(current.isEmpty()) << path.toStdString() << ": " << line.toStdString();
                found[current] = QDir(sources).relativeFilePath(path);
            }
        }
    }
    return found;
}

// A window added later with a close of its own is not left out of the table.
TEST(SessionEndTable, EveryWindowWhoseCloseIsItsOwnHasARow) {
    std::set<QString> rows;
    for (const Opening& row : openings()) {
        rows.insert(QString::fromLatin1(row.window));
    }
    const std::map<QString, QString> windows = windowsWithTheirOwnClose();
    // The reading finds the main window's close box and a dialog's Escape.
    EXPECT_EQ(windows.count(QStringLiteral("MainWindow")), 1u);
    EXPECT_EQ(windows.count(QStringLiteral("MarginsDialog")), 1u);
    for (const auto& [window, header] : windows) {
        EXPECT_EQ(rows.count(window), 1u)
            << window.toStdString() << " (" << header.toStdString() << ") has no row";
    }
}

class SessionEnd : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
protected:
    void SetUp() override {
        if (const QString why = testing::whyNoWindowManager(); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        ASSERT_NE(g_manager, nullptr);
        ASSERT_TRUE(g_manager->registered()) << "the test process did not register";
    }
};

TEST_P(SessionEnd, DieEndsTheProgramAsTheSystemAsksAndACancelledLogoutChangesNothing) {
    const auto [logoutIndex, rowIndex] = GetParam();
    const Logout& logout = kLogouts[logoutIndex];
    const Opening& row = openings()[rowIndex];
    SCOPED_TRACE(std::string(row.what) + ", " + logout.request);
    runCase(row, logout);
}

// The choices that wait for their calculation, met by a save request on a full disk and a logout
// cancelled after it.
class SessionSaveOnAFullDisk : public SessionEnd {};

TEST_P(SessionSaveOnAFullDisk, TheFailureIsToldOnTheLogAndNothingIsAsked) {
    const auto [logoutIndex, rowIndex] = GetParam();
    const Opening& row = openings()[rowIndex];
    if (!row.savedIn || !kLogouts[logoutIndex].cancelled) {
        GTEST_SKIP() << "no choice waits, or the logout goes on";
    }
    SCOPED_TRACE(row.what);
    runCase(row, kLogouts[logoutIndex], Disk::Full);
}

INSTANTIATE_TEST_SUITE_P(
    SessionSaveOnAFullDisk, SessionSaveOnAFullDisk,
    ::testing::Combine(::testing::Range(std::size(kLogouts) - 1, std::size(kLogouts)),
                       ::testing::Range(openings().size() - 3, openings().size())),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& info) {
        return testing::caseName(openings()[std::get<1>(info.param)].what);
    });

INSTANTIATE_TEST_SUITE_P(
    SessionEnd, SessionEnd,
    ::testing::Combine(::testing::Range(std::size_t{0}, std::size(kLogouts)),
                       ::testing::Range(std::size_t{0}, openings().size())),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& info) {
        return testing::caseName(std::string(kLogouts[std::get<0>(info.param)].request) + "_" +
                                 openings()[std::get<1>(info.param)].what);
    });

} // namespace
} // namespace session_end_test
} // namespace zephrune

// The test process registers with the manager as it makes its application, as a program of the
// session does; without a display there is no session and the tests skip.
int main(int argc, char** argv) {
    // The system's requests reach the tests that ask for them, whatever this process inherited.
    zephrune::testing::holdRequestsAsFromATerminal();
    zephrune::testing::takeDisplayOfResource();
    zephrune::ignoreWriteSignals();
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    }
    QTemporaryDir managerFolder;
    std::unique_ptr<zephrune::testing::SessionManager> manager;
    if (display && managerFolder.isValid()) {
        manager = std::make_unique<zephrune::testing::SessionManager>(managerFolder.path());
        qputenv("SESSION_MANAGER", manager->address());
    }
    QApplication app(argc, argv);
    zephrune::installFontSubstitutes();
    zephrune::watchNestedLoops();
    if (manager) {
        [[maybe_unused]] const bool registered = manager->waitFor("registered", 10000);
        zephrune::session_end_test::g_manager = manager.get();
    }
    ::testing::InitGoogleTest(&argc, argv);
    zephrune::resetProgramEndAtEachTest();
    zephrune::testing::installWindowLeftoverCheck();
    const int status = RUN_ALL_TESTS();
    zephrune::session_end_test::g_manager = nullptr;
    return status;
}
