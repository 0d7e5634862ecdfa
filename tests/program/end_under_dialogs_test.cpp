// The program's end, and every step that closes, deletes or rebuilds windows, meeting a dialog,
// a clock or a calendar that a window runs: on the real main window with every area installed,
// its modal windows run in their own event loops as in the program. Whatever the order, the window
// is closed, deleted or rebuilt only once its loop has returned; the end first ends the loops,
// then ends the program, within 2 s; no switch is applied once the end has begun.
//
// The cases: each window's loop (the anchoring export's choices and its clock, the tide of a
// day's text export, the sill export's choices, the water-height clock) x each step (none, the
// language switch, night vision, the recovery after a failed calculation, no port active any more,
// the unloading of the windows) x when the step comes (before the loop opens, while it waits,
// once the end has begun) x the end (SIGTERM, SIGINT, SIGHUP, Quit; the close box of the main
// window, which a modal window blocks, before the loop opens).
#include "app/main_window.h"
#include "app/system_end_wiring.h"
#include "calculators/anchoring_window.h"
#include "calculators/clock_picker.h"
#include "calculators/daily_graph_window.h"
#include "calculators/export_options_dialogs.h"
#include "calculators/height_table_window.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/nested_loops.h"
#include "platform/termination_signals.h"
#include "support/program_as_shown.h"
#include "support/sanitizer_sweep.h"
#include "support/system_requests.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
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
#include <string>
#include <tuple>

namespace zephrune {
namespace end_under_dialogs_test {
namespace {

using testing::as_shown::Program;

// The program ends within 2 s of the request (support/sanitizer_sweep.h scales it for the
// sanitizers).
constexpr int kEndMs = testing::programTimeBoundMs(2000);

// A loop a window runs: the window opened, the action that runs the loop, and the dialog it is.
struct WindowLoop {
    const char* what;
    std::function<QWidget*(Program&)> open;
    std::function<void(QWidget*)> runLoop;
    std::function<bool(QDialog&)> isIt;
};

template <typename W> W* opened(Program& run, const char* entry) {
    run.window->menuEntry(QString::fromLatin1(entry))->trigger();
    W* window = run.window->findChild<W*>();
    EXPECT_NE(window, nullptr) << entry;
    return window;
}

bool isExportChoice(QDialog& dialog) {
    return qobject_cast<ExportChoiceDialog*>(&dialog) != nullptr;
}

bool isClock(QDialog& dialog) {
    return qobject_cast<ClockPicker*>(&dialog) != nullptr;
}

const WindowLoop kWindowLoops[] = {
    {"anchoring export",
     [](Program& r) -> QWidget* { return opened<AnchoringWindow>(r, "Mouillage"); },
     [](QWidget* w) { static_cast<AnchoringWindow*>(w)->exportReport(); }, &isExportChoice},
    {"anchoring clock",
     [](Program& r) -> QWidget* { return opened<AnchoringWindow>(r, "Mouillage"); },
     [](QWidget* w) { static_cast<AnchoringWindow*>(w)->changeStart(); }, &isClock},
    {"tide of a day text export",
     [](Program& r) -> QWidget* { return opened<DailyGraphWindow>(r, "TheDay"); },
     [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("Command6"))->click(); },
     &isExportChoice},
    {"sill export", [](Program& r) -> QWidget* { return opened<SillCalculatorWindow>(r, "Seuil"); },
     [](QWidget* w) { static_cast<SillCalculatorWindow*>(w)->exportReport(); }, &isExportChoice},
    {"water height clock",
     [](Program& r) -> QWidget* { return opened<HeightTableWindow>(r, "HauteurALHeure"); },
     [](QWidget* w) { static_cast<HeightTableWindow*>(w)->chooseStart(); }, &isClock},
};

// A step that closes, deletes or rebuilds windows.
struct Step {
    const char* what;
    std::function<void(Program&)> ask;
    bool nightVision = false;
};

const Step kSteps[] = {
    {"none", [](Program&) {}},
    {"language", [](Program& r) { r.window->menuEntry(QStringLiteral("Anglais"))->trigger(); }},
    {"night vision", [](Program& r) { r.window->menuEntry(QStringLiteral("Lynx"))->trigger(); },
     true},
    {"recovery", [](Program& r) { r.state.recovery.closeCalculationForms(); }},
    {"no port active", [](Program& r) { r.window->setPortActive(false); }},
    {"unloading", [](Program& r) { r.window->windows().unloadAll(); }},
};

enum class When { BeforeTheLoop, WhileItWaits, DuringTheEnd };

const char* whenName(When when) {
    switch (when) {
    case When::BeforeTheLoop:
        return "before the loop opens";
    case When::WhileItWaits:
        return "while it waits";
    case When::DuringTheEnd:
        return "once the end has begun";
    }
    return "?";
}

// The end: a system request (the signal), or 0 for Quit, -1 for the close box.
constexpr int kQuit = 0;
constexpr int kCloseBox = -1;
constexpr int kEnds[] = {SIGTERM, SIGINT, SIGHUP, kQuit, kCloseBox};

int endIndex(int end) {
    return static_cast<int>(std::find(std::begin(kEnds), std::end(kEnds), end) - std::begin(kEnds));
}

const char* endName(int end) {
    switch (end) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    case kQuit:
        return "Quit";
    default:
        return "close box";
    }
}

void askTheEnd(Program& run, int end) {
    if (end > 0) {
        // The request is taken in the event loop under way.
        ASSERT_EQ(::raise(end), 0);
        ASSERT_TRUE(QTest::qWaitFor([] { return programEndBegun(); }, 5000));
    } else if (end == kQuit) {
        run.window->menuEntry(QStringLiteral("Fin"))->trigger();
    } else {
        run.window->windowHandle()->close();
    }
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Case {
    const WindowLoop& loop;
    const Step& step;
    When when;
    int end;
};

void runCase(const Case& c) {
    // The process's loops and signals as they were, once the system's request has ended them.
    const testing::SystemRequestsRestored restored;
    Program run(HeightUnit::Metres);
    TerminationSignals requests;
    ASSERT_TRUE(requests.installed());
    SystemEndWiring systemEnd(requests);
    systemEnd.handOver(*run.window);
    const QString languageFile = languagePath(run.state.paths);
    const QByteArray languageBefore = fileBytes(languageFile);
    QPointer<QWidget> window = c.loop.open(run);
    ASSERT_NE(window, nullptr);
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
    auto* switchTimer = run.window->findChild<QTimer*>(QStringLiteral("Timer8"));
    ASSERT_NE(switchTimer, nullptr);

    QElapsedTimer sinceEnd;
    const auto end = [&] {
        sinceEnd.start();
        askTheEnd(run, c.end);
    };
    bool loopRan = false;
    bool windowAtReturn = false;
    bool loopLeftByTheEnd = false;
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (loopRan || !c.loop.isIt(dialog)) {
            return answer(dialog); // the others are cancelled
        }
        loopRan = true;
        // Once the dialog waits (and, for a language asked for before it opened, once the switch
        // has found it waiting), what comes while it waits comes.
        const auto inside = [&] {
            switch (c.when) {
            case When::BeforeTheLoop:
                end();
                break;
            case When::WhileItWaits:
                c.step.ask(run);
                end();
                break;
            case When::DuringTheEnd:
                end();
                c.step.ask(run);
                break;
            }
        };
        if (c.when == When::BeforeTheLoop && std::string(c.step.what) == "language") {
            QObject::connect(switchTimer, &QTimer::timeout, &dialog, inside,
                             Qt::SingleShotConnection);
        } else {
            QTimer::singleShot(0, &dialog, inside);
        }
        const int result = dialog.exec();
        windowAtReturn = window != nullptr;
        loopLeftByTheEnd = ended.isEmpty();
        return result;
    };
    if (c.end == kCloseBox) {
        // The close box of the main window, then the loop opens in the same batch (a modal
        // window blocks the close box while it shows).
        c.step.ask(run);
        end();
        if (window != nullptr) {
            c.loop.runLoop(window);
        }
    } else if (c.when == When::BeforeTheLoop) {
        c.step.ask(run);
        if (window != nullptr) {
            c.loop.runLoop(window);
        }
        if (!loopRan) {
            end();
        }
    } else {
        c.loop.runLoop(window);
        ASSERT_TRUE(loopRan);
    }
    run.scripted.runDialog = answer;
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kEndMs * 5));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_LE(sinceEnd.elapsed(), kEndMs);
    if (loopRan) {
        EXPECT_TRUE(windowAtReturn) << "the window went while its loop waited";
        EXPECT_TRUE(loopLeftByTheEnd) << "the program ended before the loop returned";
    }
    EXPECT_EQ(nestedLoopsRunning(), 0);
    // No switch once the end has begun: the language stays as it was stored, and so does the
    // night vision unless it was switched before the loop opened.
    EXPECT_EQ(run.state.language, Language::French);
    EXPECT_EQ(fileBytes(languageFile), languageBefore);
    const bool nightBefore =
        c.step.nightVision && (c.when == When::BeforeTheLoop || c.end == kCloseBox);
    EXPECT_EQ(run.state.preferences.nightVision(), nightBefore);
}

// One end, one window's loop and one step per test, at every instant. Under the sanitizers, which
// run a case some thirty times slower, every third combination of the table is tried (the first
// and the last included), so that each end, loop and step is still met.
class EndUnderDialogs : public ::testing::TestWithParam<std::tuple<int, std::size_t, std::size_t>> {
};

TEST_P(EndUnderDialogs, TheLoopEndsBeforeItsWindowAndNoSwitchFollowsTheEnd) {
    const auto [end, loopIndex, stepIndex] = GetParam();
    const int combination =
        static_cast<int>(loopIndex * std::size(kSteps) + stepIndex) +
        static_cast<int>(std::size(kWindowLoops) * std::size(kSteps)) * endIndex(end);
    const int combinations =
        static_cast<int>(std::size(kEnds) * std::size(kWindowLoops) * std::size(kSteps));
    if (!testing::inSweep(combination, combinations, 3)) {
        GTEST_SKIP() << "outside the sanitizers' sweep";
    }
    const WindowLoop& loop = kWindowLoops[loopIndex];
    const Step& step = kSteps[stepIndex];
    for (const When when : {When::BeforeTheLoop, When::WhileItWaits, When::DuringTheEnd}) {
        if (end == kCloseBox && when != When::BeforeTheLoop) {
            continue;
        }
        SCOPED_TRACE(std::string(loop.what) + ", " + step.what + ", " + whenName(when) + ", " +
                     endName(end));
        runCase({loop, step, when, end});
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EndUnderDialogs, EndUnderDialogs,
    ::testing::Combine(::testing::ValuesIn(kEnds),
                       ::testing::Range(std::size_t{0}, std::size(kWindowLoops)),
                       ::testing::Range(std::size_t{0}, std::size(kSteps))),
    [](const ::testing::TestParamInfo<std::tuple<int, std::size_t, std::size_t>>& info) {
        std::string name = std::string(endName(std::get<0>(info.param))) + "_" +
                           kWindowLoops[std::get<1>(info.param)].what + "_" +
                           kSteps[std::get<2>(info.param)].what;
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) {
                                      return !std::isalnum(static_cast<unsigned char>(c)) &&
                                             c != '_';
                                  }),
                   name.end());
        return name;
    });

} // namespace
} // namespace end_under_dialogs_test
} // namespace zephrune
