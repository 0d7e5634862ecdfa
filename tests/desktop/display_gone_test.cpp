// The program itself on an X display of the test's own under its window manager, which goes while
// the program runs (the X server ends, as when a session's display goes away): the program takes
// it as the end the system asks for, with status 0 within 2 s, the data folder's lock removed and
// its files as the end leaves them; at the first start (the language asked), with the main window
// up, with a dialog open (the anchoring window's export choices) and with an OK-only box open (the
// failure of Quit's save told), its standard error read by the test, or somewhere that takes no
// line (a terminal stopped by Ctrl+S, a full pipe, a full pipe whose reader is stopped, a pipe
// whose reader has gone, /dev/full). Nothing of libX11's own is written ("XIO: fatal IO error").
// Where libX11 meets the broken connection first (a race with Qt's event loop), its own handler
// would write that line, into a standard error that may take nothing, and wait there for ever.
// What the windows save then is tried in-process (SystemEndSaves/SavedWithoutDisplay).
#include "desktop/own_display.h"
#include "desktop/program_on_display.h"
#include "support/blocked_error_output.h"
#include "support/case_name.h"
#include "support/program_clock.h"
#include "support/qstring_print.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace zephrune {
namespace {
namespace display_gone_test {

using testing::XClient;

// What the program shows as its display goes.
enum class Moment { FirstStartLanguage, MainWindow, DialogOpen, OkOnlyBox };

const char* momentName(Moment moment) {
    switch (moment) {
    case Moment::FirstStartLanguage:
        return "the first start's language window";
    case Moment::MainWindow:
        return "the main window";
    case Moment::DialogOpen:
        return "a dialog open";
    case Moment::OkOnlyBox:
        return "an OK-only box open";
    }
    return "?";
}

// Each case runs this many times: libX11 meets the broken connection before Qt's event loop only
// at some of the display's ends.
constexpr int kRuns = 2;

// Brings `program` to `moment` on the display of `x`; the files of the data folder as the end
// must leave them then.
std::optional<std::map<QString, QByteArray>> reach(Moment moment, XClient& x,
                                                   testing::StartedProgram& program,
                                                   const testing::Folders& folders) {
    if (moment == Moment::OkOnlyBox) {
        // A duration to save that the full disk refuses, then Quit: the failure is told in a box
        // with OK alone.
        const std::optional<testing::FullDiskChoice> chosen =
            testing::chooseAnchoringThenFillTheDisk(x, program, folders);
        if (!chosen) {
            return std::nullopt;
        }
        const xcb_window_t main = chosen->choice.main.id;
        const bool focused = testing::activateUntilFocused(x, main);
        if (!focused || !x.typeKey(main, 'q', true)) {
            ADD_FAILURE() << "Quit could not be typed";
            return std::nullopt;
        }
        const bool told = QTest::qWaitFor(
            [&] {
                program.errors();
                const std::vector<XClient::Window> windows = x.windowsOf(program.pid());
                return std::any_of(windows.begin(), windows.end(), [](const XClient::Window& w) {
                    return w.title == kProgramTitle;
                });
            },
            testing::kStartMs);
        if (!told) {
            ADD_FAILURE() << "the failure's box did not show";
            return std::nullopt;
        }
        return chosen->before;
    }
    if (moment == Moment::MainWindow || moment == Moment::DialogOpen) {
        const std::optional<XClient::Window> main = testing::startedMainWindow(x, program);
        if (!main) {
            ADD_FAILURE() << "the main window did not show";
            return std::nullopt;
        }
        if (moment == Moment::DialogOpen) {
            // The anchoring window, then its export's choices.
            const std::optional<XClient::Window> anchoring =
                testing::openAnchoring(x, program, *main);
            if (!anchoring) {
                return std::nullopt;
            }
            const std::size_t windowsBefore = x.windowsOf(program.pid()).size();
            if (!x.typeKey(anchoring->id, 'e', true) ||
                !QTest::qWaitFor([&] { return x.windowsOf(program.pid()).size() > windowsBefore; },
                                 testing::kStartMs)) {
                ADD_FAILURE() << "the export's choices did not show";
                return std::nullopt;
            }
        }
    }
    // Up and waiting for the user: its lock taken, asleep in an event loop, and its start's writes
    // over (the data folder the same over several looks in a row).
    std::map<QString, QByteArray> before;
    int alike = 0;
    const bool settled = QTest::qWaitFor(
        [&] {
            program.errors();
            if (!QFileInfo::exists(folders.lock()) || !program.waitsInEventLoop() ||
                x.windowsOf(program.pid()).empty()) {
                alike = 0;
                return false;
            }
            std::map<QString, QByteArray> now = folders.dataFiles();
            alike = now == before ? alike + 1 : 0;
            before = std::move(now);
            return alike >= 5;
        },
        testing::kStartMs);
    if (!settled) {
        ADD_FAILURE() << "the program did not settle";
        return std::nullopt;
    }
    return before;
}

class DisplayGone : public ::testing::TestWithParam<Moment> {};

TEST_P(DisplayGone, TheProgramEndsAsTheSystemAsksWithStatusZero) {
    const Moment moment = GetParam();
    for (int run = 0; run < kRuns; ++run) {
        for (const std::optional<testing::ErrorsInto>& place : testing::readOrBlockedErrors()) {
            SCOPED_TRACE(std::string(momentName(moment)) + ", " + testing::placeName(place) +
                         ", run " + std::to_string(run + 1));
            testing::OwnDisplay own;
            if (own.display().isEmpty()) {
                GTEST_SKIP() << "no X server of the test's own could start (Xvfb, openbox)";
            }
            testing::Folders folders(moment == Moment::FirstStartLanguage
                                         ? testing::FirstStart::ToCome
                                         : testing::FirstStart::Over);
            ASSERT_TRUE(folders.ready);
            std::optional<testing::BlockedErrors> errors;
            testing::ProgramStart start = folders.start();
            ASSERT_TRUE(testing::sendErrorsInto(place, errors, start));
            // The program's display is the test's own.
            const QByteArray display = qgetenv("DISPLAY");
            qputenv("DISPLAY", own.display());
            testing::StartedProgram program(start);
            qputenv("DISPLAY", display);
            std::optional<std::map<QString, QByteArray>> before;
            {
                XClient x(own.display().constData());
                ASSERT_TRUE(x.ok());
                before = reach(moment, x, program, folders);
            }
            ASSERT_TRUE(before.has_value());
            testing::ProgramClock clock;
            clock.start(program);
            own.end();
            EXPECT_EQ(testing::waitForEnd(program, testing::kEndWaitMs), std::optional<int>(0))
                << program.errors().toStdString();
            EXPECT_LE(clock.programMs(), testing::kEndBoundMs) << clock.told();
            EXPECT_FALSE(QFileInfo::exists(folders.lock()));
            EXPECT_EQ(testing::changedFiles(*before, folders.dataFiles()), QStringList());
            EXPECT_FALSE(program.errors().contains("XIO")) << program.errors().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayGone, DisplayGone,
                         ::testing::Values(Moment::FirstStartLanguage, Moment::MainWindow,
                                           Moment::DialogOpen, Moment::OkOnlyBox),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                             return testing::caseName(momentName(info.param));
                         });

} // namespace display_gone_test
} // namespace
} // namespace zephrune
