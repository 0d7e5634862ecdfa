// The program's end has one record (`programEndBegun`, platform/nested_loops.h), which the main
// window reads whoever began the end: once it has begun, the window's clock, its activation, Quit
// and the runs after an event stop; a new program in the same process starts without it, and all
// of them come again, Quit with its chain to its last step.
#include "app/main_window.h"

#include "main_window_fixture.h"

#include "platform/nested_loops.h"
#include "ui/run_after_event.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace zephrune {
namespace {
namespace main_window_end_state {

// What the main window does while the program runs, each seen at once (no wait): the title the
// clock writes, the activation's end, Quit's exit chain begun (its first step's timer) and a
// widget's runs after an event.
struct Doings {
    bool clockWrote = false;
    bool activated = false;
    bool quitBegan = false;
    bool runsCome = false;
};

Doings tryEverything(ProgramRun& run) {
    Doings done;
    const QString title = run.window->windowTitle();
    run.clock.advanceSeconds(3600);
    run.window->clockTick();
    done.clockWrote = run.window->windowTitle() != title;
    QSignalSpy activated(&run.window->shell(), &WindowShell::activationEnded);
    run.window->activate();
    done.activated = activated.count() == 1;
    const QWidget alone;
    done.runsCome = !isProgramEnding(*run.window) && !isProgramEnding(alone);
    run.window->menuEntry(QStringLiteral("Fin"))->trigger();
    done.quitBegan = run.window->findChild<QTimer*>(QStringLiteral("Timer9"))->isActive();
    return done;
}

TEST(MainWindowEndState, TheMainWindowReadsTheOneRecordOfTheEnd) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.start();
    ASSERT_TRUE(run.window->started());
    ASSERT_FALSE(programEndBegun());
    run.messages.clear(); // the start's notices

    // The end begun outside the window (as the system's request before the window is handed
    // over, or any step of the program): the window does nothing more, and is not ending by
    // steps of its own.
    beginProgramEnd();
    const Doings ended = tryEverything(run);
    EXPECT_FALSE(ended.clockWrote);
    EXPECT_FALSE(ended.activated);
    EXPECT_FALSE(ended.runsCome);
    EXPECT_FALSE(ended.quitBegan);
    EXPECT_TRUE(run.messages.requests().empty());

    // A new program in the same process: everything comes again, and Quit runs its chain to its
    // last step, which ends the program.
    forgetProgramEnd();
    QSignalSpy programEnded(&run.window->shell(), &WindowShell::programEnded);
    const Doings running = tryEverything(run);
    EXPECT_TRUE(running.clockWrote);
    EXPECT_TRUE(running.activated);
    EXPECT_TRUE(running.runsCome);
    EXPECT_TRUE(running.quitBegan);
    EXPECT_TRUE(programEndBegun());
    EXPECT_FALSE(run.window->programEnding());
    ASSERT_TRUE(programEnded.wait(3000));
    EXPECT_TRUE(run.window->programEnding());
    EXPECT_FALSE(run.window->isVisible());
}

} // namespace main_window_end_state
} // namespace
} // namespace zephrune
