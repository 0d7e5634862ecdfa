// Steps that write, print or open a window after a loop, with the program's end beginning while
// that loop waits (SIGTERM, SIGINT, SIGHUP, Quit, a second signal), on the real main window with
// every area installed: once the loop has returned, the step does nothing more, whatever the loop
// answered (a box whose one button is Ok, a page the end closed). The steps: the first start's
// printer set-up ended at its "Recto/Verso" page, which then neither wrote the print settings nor
// offered the test page, and the same set-up from the menu; the duplex page from the menu; the
// margins page's Apply, whose question about a margin of 0 the user answered Ok as the end began;
// New in the tide-gauge folder window on a folder that already holds one, whose "already exists"
// box the end answered Ok, after which the folder was stored. In each the program ends within 2 s,
// asks and opens nothing more, sends no print job, no file of the data folder or of the user's
// folder is written, made or removed from the instant of the end, and what the program holds
// (which the end's own saves write) is as it was. (A box that tells a step done, as the password
// window's do, shows once the step is done: program/told_before_end_test.cpp.)
#include "app/main_window.h"
#include "app/system_end_wiring.h"
#include "data/app_state.h"
#include "observations/tide_gauge_folder_window.h"
#include "platform/nested_loops.h"
#include "platform/termination_signals.h"
#include "print_setup/margins_dialog.h"
#include "support/end_table.h"
#include "support/ending_program.h"
#include "support/program_clock.h"
#include "support/sanitizer_sweep.h"
#include "support/system_requests.h"
#include "tables/manual_duplex_window.h"
#include "ui/shell_state.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

namespace zephrune {
namespace end_gate_steps_test {
namespace {

using testing::askTheEnd;
using testing::changedFiles;
using testing::EndingProgram;
using testing::endName;
using testing::kEndBoundMs;
using testing::kQuit;
using testing::kSecondSignal;
using testing::TreeDetail;
using testing::treeSnapshot;
using testing::UnaskedLog;

// The ends that may come while a loop waits (a modal window blocks the close box).
constexpr int kEnds[] = {SIGTERM, SIGINT, SIGHUP, kQuit, kSecondSignal};

// The window's own folder of the user's, outside the data folder.
struct UserFolder {
    QTemporaryDir dir;
};

// A step that waits on a loop mid-way and writes, prints or opens a window after it.
struct Step {
    const char* what;
    // Runs the step; `endNow` asks for the end, at the instant the step is in.
    std::function<void(EndingProgram&, UserFolder&, const std::function<void()>& endNow)> run;
};

// The printer set-up (the question answered Ok, the printer, paper and quality pages confirmed,
// the margins page applied), with the end while the "Recto/Verso" page waits: as the first start
// runs it, or from the menu.
void printerSetUp(EndingProgram& run, const std::function<void()>& endNow, bool fromMenu) {
    run.scripted.messages.queue(MessageAnswer::Ok); // the set-up's question
    run.scripted.messages.queue(MessageAnswer::Ok); // a margin of 0 is kept
    bool duplexShown = false;
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (testing::confirmPrinterChoice(dialog)) {
            return dialog.result();
        }
        if (auto* margins = qobject_cast<MarginsDialog*>(&dialog)) {
            margins->show();
            margins->apply();
            return dialog.result();
        }
        if (qobject_cast<ManualDuplexWindow*>(&dialog) != nullptr) {
            duplexShown = true;
            QTimer::singleShot(0, &dialog, endNow);
            return dialog.exec();
        }
        return answer(dialog);
    };
    if (fromMenu) {
        run.window->menuEntry(QStringLiteral("Reimpressionant"))->trigger();
    } else {
        // As the splash asks for it at the first start.
        emit run.window->shell().printerCheckDue();
    }
    run.scripted.runDialog = answer;
    EXPECT_TRUE(duplexShown);
}

// The duplex page or the margins page from the menu: the end comes while the page waits, or, for
// the margins, while the question about a margin of 0 that Apply asks waits (answered Ok by the
// user as the end began).
void printPageFromMenu(EndingProgram& run, const std::function<void()>& endNow, bool margins) {
    bool reached = false;
    run.messages.onAsk = [&](const MessageRequest& request) {
        if (request.text.contains(QStringLiteral("marges comme étant nulle"))) {
            reached = true;
            endNow();
        }
    };
    run.scripted.messages.queue(MessageAnswer::Ok);
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (auto* page = qobject_cast<MarginsDialog*>(&dialog); page != nullptr && margins) {
            page->show();
            page->apply();
            return dialog.result();
        }
        if (qobject_cast<ManualDuplexWindow*>(&dialog) != nullptr && !margins) {
            reached = true;
            QTimer::singleShot(0, &dialog, endNow);
            return dialog.exec();
        }
        return answer(dialog);
    };
    run.window->menuEntry(QString::fromLatin1(margins ? "Pagination" : "ChoixRectoVerso"))
        ->trigger();
    run.scripted.runDialog = answer;
    run.messages.onAsk = nullptr;
    EXPECT_TRUE(reached);
}

// New in the tide-gauge folder window on a folder that already holds the folder of the
// observations: the end comes while the "already exists" box waits.
void newTideGaugeFolderThatExists(EndingProgram& run, UserFolder& user,
                                  const std::function<void()>& endNow) {
    ASSERT_TRUE(QDir(user.dir.path()).mkdir(tideGaugeFolderName(true)));
    bool told = false;
    run.messages.onAsk = [&](const MessageRequest& request) {
        if (request.text.contains(QStringLiteral("existe déjà"))) {
            told = true;
            endNow();
        }
    };
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        auto* window = qobject_cast<TideGaugeFolderWindow*>(&dialog);
        if (window == nullptr) {
            return answer(dialog);
        }
        window->show();
        EXPECT_TRUE(window->openFolderPath(user.dir.path()));
        window->createFolder();
        return dialog.result();
    };
    run.window->menuEntry(QStringLiteral("ChercheMaregraph"))->trigger();
    run.scripted.runDialog = answer;
    run.messages.onAsk = nullptr;
    EXPECT_TRUE(told);
}

const Step kSteps[] = {
    {"first printer set up at its duplex page",
     [](EndingProgram& run, UserFolder&, const std::function<void()>& endNow) {
         printerSetUp(run, endNow, false);
     }},
    {"printer set up from the menu at its duplex page",
     [](EndingProgram& run, UserFolder&, const std::function<void()>& endNow) {
         printerSetUp(run, endNow, true);
     }},
    {"duplex page from the menu",
     [](EndingProgram& run, UserFolder&, const std::function<void()>& endNow) {
         printPageFromMenu(run, endNow, false);
     }},
    {"margins page from the menu a margin of 0 kept",
     [](EndingProgram& run, UserFolder&, const std::function<void()>& endNow) {
         printPageFromMenu(run, endNow, true);
     }},
    {"new tide gauge folder that exists", &newTideGaugeFolderThatExists},
};

// The top-level windows on the screen now.
int windowsOnScreen() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return static_cast<int>(
        std::count_if(windows.begin(), windows.end(), [](QWindow* w) { return w->isVisible(); }));
}

// One end and one step per test. Under the sanitizers, which run a case some thirty times slower,
// every third combination is tried (the first and the last included), or all of them when the
// whole table is asked for (support/end_table.h).
class EndGateSteps : public ::testing::TestWithParam<std::tuple<int, std::size_t>> {};

TEST_P(EndGateSteps, NothingIsDoneOnceTheEndHasBegun) {
    const auto [end, stepIndex] = GetParam();
    if (!testing::endCaseRuns(kEnds, end, stepIndex, std::size(kSteps))) {
        GTEST_SKIP() << "outside the sanitizers' sweep";
    }
    const Step& step = kSteps[stepIndex];
    const testing::SystemRequestsRestored restored;
    UnaskedLog log;
    EndingProgram run;
    UserFolder user;
    ASSERT_TRUE(user.dir.isValid());
    TerminationSignals requests;
    ASSERT_TRUE(requests.installed());
    SystemEndWiring systemEnd(requests);
    systemEnd.handOver(*run.window);
    const TideGaugeFolder tideGaugeFolder = run.state.tideGaugeFolder;
    const bool passwordSet = run.state.preferences.databasePassword.isSet();
    const bool accessGranted = run.window->shell().shellState().protectedAccessGranted;
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);

    // What there is at the instant of the end.
    std::map<QString, QByteArray> dataAtEnd;
    std::map<QString, QByteArray> userAtEnd;
    std::size_t jobsAtEnd = 0;
    int windowsAtEnd = 0;
    testing::ProgramClock sinceEnd;
    bool endAsked = false;
    const std::function<void()> endNow = [&] {
        endAsked = true;
        dataAtEnd = treeSnapshot(run.folder.path(), TreeDetail::FilesAndFoldersWithInodes);
        userAtEnd = treeSnapshot(user.dir.path(), TreeDetail::FilesAndFoldersWithInodes);
        jobsAtEnd = run.printer.sentJobs().size();
        windowsAtEnd = windowsOnScreen();
        sinceEnd.start();
        askTheEnd(run, end);
    };
    step.run(run, user, endNow);
    ASSERT_TRUE(endAsked) << "the step never reached its loop";
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kEndBoundMs * 5));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_LE(sinceEnd.programMs(), kEndBoundMs) << sinceEnd.told();
    EXPECT_EQ(nestedLoopsRunning(), 0);
    EXPECT_EQ(run.messages.askedAfterEnd, 0) << "a message box opened after the end began";
    EXPECT_EQ(run.dialogsAfterEnd, 0) << "a dialog opened after the end began";
    // Nothing more was asked or opened: no question, page or window was even logged as not asked.
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.printer.sentJobs().size(), jobsAtEnd);
    EXPECT_LE(windowsOnScreen(), windowsAtEnd);
    const QStringList data = changedFiles(
        dataAtEnd, treeSnapshot(run.folder.path(), TreeDetail::FilesAndFoldersWithInodes));
    EXPECT_TRUE(data.isEmpty()) << data.join(QStringLiteral(", ")).toStdString();
    const QStringList mine = changedFiles(
        userAtEnd, treeSnapshot(user.dir.path(), TreeDetail::FilesAndFoldersWithInodes));
    EXPECT_TRUE(mine.isEmpty()) << mine.join(QStringLiteral(", ")).toStdString();
    // What the program holds, which the end's own saves would write, is as it was: the
    // tide-gauge folder, the password and the access it grants.
    EXPECT_EQ(run.state.tideGaugeFolder.drive, tideGaugeFolder.drive);
    EXPECT_EQ(run.state.tideGaugeFolder.path, tideGaugeFolder.path);
    EXPECT_EQ(run.state.preferences.databasePassword.isSet(), passwordSet);
    EXPECT_EQ(run.window->shell().shellState().protectedAccessGranted, accessGranted);
}

INSTANTIATE_TEST_SUITE_P(EndGateSteps, EndGateSteps,
                         ::testing::Combine(::testing::ValuesIn(kEnds),
                                            ::testing::Range(std::size_t{0}, std::size(kSteps))),
                         [](const ::testing::TestParamInfo<std::tuple<int, std::size_t>>& info) {
                             std::string name = std::string(endName(std::get<0>(info.param))) +
                                                "_" + kSteps[std::get<1>(info.param)].what;
                             name.erase(
                                 std::remove_if(name.begin(), name.end(),
                                                [](char c) {
                                                    return !std::isalnum(
                                                               static_cast<unsigned char>(c)) &&
                                                           c != '_';
                                                }),
                                 name.end());
                             return name;
                         });

} // namespace
} // namespace end_gate_steps_test
} // namespace zephrune
