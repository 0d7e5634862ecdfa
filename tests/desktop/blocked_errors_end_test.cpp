// The program itself on an X display under its window manager, its standard error somewhere that
// takes no line (a terminal whose output Ctrl+S stopped, a full pipe, a pipe whose reader has
// gone, /dev/full), ended as a desktop ends it while its end has lines to write there:
// - a duration chosen in the anchoring window that cannot be saved (the disk full for it), ended
//   by SIGTERM, SIGINT, SIGHUP or a second signal after the first: the end writes the failed save
//   to standard error; at Quit or the close box the person is there and the failure is told in a
//   box before the end begins, which a SIGTERM then ends;
// - a dialog open in the anchoring window (its export's choices), ended by each system's request:
//   the end writes what it did not ask.
// Each time the program ends with status 0 within 2 s, its lock given back and every file of its
// data folder as it was: no line it writes ever waits. The tests skip without a display.
#include "desktop/program_on_display.h"
#include "support/blocked_error_output.h"
#include "support/program_clock.h"
#include "support/sanitizer_sweep.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace zephrune {
namespace {
namespace blocked_errors_end_test {

using testing::XClient;

// The ends: a system's request, or these.
constexpr int kSecondSignal = 0;
constexpr int kQuit = -1;
constexpr int kCloseBox = -2;

std::string endName(int end) {
    switch (end) {
    case kSecondSignal:
        return "a second signal";
    case kQuit:
        return "Quit";
    case kCloseBox:
        return "the close box";
    default:
        return "signal " + std::to_string(end);
    }
}

// Whether the pair of the place `intoIndex` and the end `endIndex` is tried: every pair in the
// ordinary build. Under the sanitizers, where each run of the program takes some thirty times as
// long, every `stride`th pair, turned by one at each place, so that every place and every end is
// still met (the whole table with ZEPHRUNE_WHOLE_SWEEPS=1).
bool tried(std::size_t intoIndex, std::size_t endIndex, int stride) {
    return testing::turnedCaseInSweepOrWhole(intoIndex + endIndex, stride);
}

// Asks the end of `program`, whose main window is `main`; `clock` starts as the end is asked.
void askTheEnd(XClient& x, testing::StartedProgram& program, const XClient::Window& main, int end,
               testing::ProgramClock& clock) {
    if (end == kQuit) {
        // The menu bar's Quit, by its underlined letter, the main window active. A window that
        // shows meanwhile (the help window) may take the focus back: the main window is asked for
        // again until it has it.
        ASSERT_TRUE(testing::activateUntilFocused(x, main.id));
        clock.start(program);
        ASSERT_TRUE(x.typeKey(main.id, 'q', true));
        return;
    }
    clock.start(program);
    if (end == kCloseBox) {
        x.sendCloseRequest(main.id);
    } else {
        ASSERT_EQ(::kill(program.pid(), end == kSecondSignal ? SIGTERM : end), 0);
        if (end == kSecondSignal) {
            ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
        }
    }
}

// A data folder for the program, and a place for its standard error that takes no line.
struct BlockedRun {
    explicit BlockedRun(testing::ErrorsInto into) : errors(into) {}

    bool ready() const { return folders.ready && errors.ready(); }

    // The start of the program on the folder, its standard error into that place.
    testing::ProgramStart start() const {
        testing::ProgramStart start = folders.start();
        start.errorsKept = false;
        start.errorsInto = errors.descriptor();
        return start;
    }

    testing::Folders folders;
    const testing::BlockedErrors errors;
};

// The program ended as asked: status 0 within the bound, the lock given back, the files as they
// were.
void expectEndedAtOnce(testing::StartedProgram& program, const testing::Folders& folders,
                       const std::map<QString, QByteArray>& before,
                       const testing::ProgramClock& clock) {
    EXPECT_EQ(testing::waitForEnd(program, testing::kEndWaitMs), std::optional<int>(0));
    EXPECT_LE(clock.programMs(), testing::kEndBoundMs) << clock.told();
    EXPECT_FALSE(QFileInfo::exists(folders.lock()));
    EXPECT_EQ(folders.dataFiles(), before);
}

TEST(BlockedErrorsEnd, AFailedSaveAtEachEndNeverWaitsOnStandardError) {
    XClient x;
    if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    const int ends[] = {SIGTERM, SIGINT, SIGHUP, kSecondSignal, kQuit, kCloseBox};
    for (std::size_t i = 0; i < std::size(testing::kBlockedErrors); ++i) {
        const testing::ErrorsInto into = testing::kBlockedErrors[i];
        for (std::size_t e = 0; e < std::size(ends); ++e) {
            if (!tried(i, e, 3)) {
                continue;
            }
            const int end = ends[e];
            SCOPED_TRACE(std::string(testing::intoName(into)) + ", " + endName(end));
            const BlockedRun run(into);
            ASSERT_TRUE(run.ready());
            const testing::Folders& folders = run.folders;
            testing::StartedProgram program(run.start());
            const std::optional<testing::FullDiskChoice> chosen =
                testing::chooseAnchoringThenFillTheDisk(x, program, folders);
            ASSERT_TRUE(chosen.has_value());
            const std::map<QString, QByteArray>& before = chosen->before;
            testing::ProgramClock clock;
            ASSERT_NO_FATAL_FAILURE(askTheEnd(x, program, chosen->choice.main, end, clock));
            if (end == kQuit || end == kCloseBox) {
                // The failure is told in the program's box while the person is there; a system's
                // request then ends the box and the program, whatever its lines meet.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        for (const XClient::Window& window : x.windowsOf(program.pid())) {
                            if (window.title == kProgramTitle) {
                                return true;
                            }
                        }
                        return false;
                    },
                    testing::kStartMs));
                clock.start(program);
                ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
            }
            expectEndedAtOnce(program, folders, before, clock);
        }
    }
}

TEST(BlockedErrorsEnd, ASystemRequestWhileADialogWaitsNeverWaitsOnStandardError) {
    XClient x;
    if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    const int ends[] = {SIGTERM, SIGINT, SIGHUP, kSecondSignal};
    for (std::size_t i = 0; i < std::size(testing::kBlockedErrors); ++i) {
        const testing::ErrorsInto into = testing::kBlockedErrors[i];
        for (std::size_t e = 0; e < std::size(ends); ++e) {
            if (!tried(i, e, 2)) {
                continue;
            }
            const int end = ends[e];
            SCOPED_TRACE(std::string(testing::intoName(into)) + ", " + endName(end));
            const BlockedRun run(into);
            ASSERT_TRUE(run.ready());
            const testing::Folders& folders = run.folders;
            testing::StartedProgram program(run.start());
            const std::optional<XClient::Window> main = testing::startedMainWindow(x, program);
            ASSERT_TRUE(main.has_value());
            // The anchoring window, then its export's choices.
            const std::optional<XClient::Window> anchoring =
                testing::openAnchoring(x, program, *main);
            ASSERT_TRUE(anchoring.has_value());
            const std::size_t windowsBefore = x.windowsOf(program.pid()).size();
            ASSERT_TRUE(x.typeKey(anchoring->id, 'e', true));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return x.windowsOf(program.pid()).size() > windowsBefore; },
                                testing::kStartMs));
            const std::map<QString, QByteArray> before = folders.dataFiles();
            testing::ProgramClock clock;
            ASSERT_NO_FATAL_FAILURE(askTheEnd(x, program, *main, end, clock));
            expectEndedAtOnce(program, folders, before, clock);
        }
    }
}

} // namespace blocked_errors_end_test
} // namespace
} // namespace zephrune
