#pragma once

// The tables of the program's end: the ends a case asks for, a case's test name, the cases a run
// covers, the end asked of the whole program, and what holds once it has ended (it ended once,
// within 2 s of the request, with no nested loop left running).
#include "app/main_window.h"
#include "app/system_end_wiring.h"
#include "data/app_state.h"
#include "platform/nested_loops.h"
#include "platform/termination_signals.h"
#include "support/case_name.h"
#include "support/program_clock.h"
#include "support/sanitizer_sweep.h"
#include "support/scripted_program.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <tuple>

namespace zephrune::testing {

// The end: a system request (the signal itself), Quit, the close box of the main window, or
// SIGTERM then SIGINT once the first is taken. Each table lists those its cases meet.
inline constexpr int kQuit = 0;
inline constexpr int kCloseBox = -1;
inline constexpr int kSecondSignal = -2;
// Every end.
inline constexpr int kEnds[] = {SIGTERM, SIGINT, SIGHUP, kQuit, kCloseBox, kSecondSignal};

inline const char* endName(int end) {
    switch (end) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    case kQuit:
        return "Quit";
    case kCloseBox:
        return "close box";
    default:
        return "second signal";
    }
}

// The test name of the case of `end` and the rows named `rows`: the names joined by '_', every
// character but ASCII letters, digits and '_' dropped ("SIGTERM_anchoringexport_none").
inline std::string endCaseName(int end, std::initializer_list<const char*> rows) {
    std::string name = endName(end);
    for (const char* row : rows) {
        name += '_';
        name += row;
    }
    return caseName(name);
}

// Whether the case of `end` (one of `ends`) and row `row` of `rows` runs: every case in the
// ordinary build; under the sanitizers every third of the table, ends after rows (the first and
// the last included, so that each end and row is still met), or all of them when the whole
// domain is asked for (support/sanitizer_sweep.h).
template <std::size_t N>
bool endCaseRuns(const int (&ends)[N], int end, std::size_t row, std::size_t rows) {
    const auto endAt = static_cast<std::size_t>(std::find(std::begin(ends), std::end(ends), end) -
                                                std::begin(ends));
    return inSweepOrWhole(static_cast<int>(row + rows * endAt), static_cast<int>(N * rows), 3);
}

// Asks the program for `end`. A system request is taken in the event loop under way.
inline void askTheEnd(ScriptedProgram& run, int end) {
    if (end > 0 || end == kSecondSignal) {
        ASSERT_EQ(::raise(end > 0 ? end : SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([] { return programEndBegun(); }, programTimeBoundMs(5000)));
        if (end == kSecondSignal) {
            ASSERT_EQ(::raise(SIGINT), 0);
        }
    } else if (end == kQuit) {
        run.window->menuEntry(QStringLiteral("Fin"))->trigger();
    } else {
        run.window->windowHandle()->close();
    }
}

// The cases of a table, one a test: each end of `ends` with each row, 0 to `rows` - 1.
using EndCase = std::tuple<int, std::size_t>;

template <std::size_t N> auto endTableCases(const int (&ends)[N], std::size_t rows) {
    return ::testing::Combine(::testing::ValuesIn(ends), ::testing::Range(std::size_t{0}, rows));
}

// The system's requests (SIGTERM, SIGINT, SIGHUP) wired to the end of `run`'s main window, as the
// executable wires them.
class WiredSystemEnd {
public:
    explicit WiredSystemEnd(ScriptedProgram& run) : m_wiring(m_requests) {
        m_wiring.handOver(*run.window);
    }
    bool installed() const { return m_requests.installed(); }

private:
    TerminationSignals m_requests;
    SystemEndWiring m_wiring;
};

// The end of the program `run`, watched from before it is asked for.
class EndWatch {
public:
    explicit EndWatch(ScriptedProgram& run)
        : m_run(run), m_ended(&run.window->shell(), &WindowShell::programEnded) {}

    // Asks for `end` now.
    void ask(int end) {
        m_sinceEnd.start();
        askTheEnd(m_run, end);
    }

    bool hasEnded() const { return !m_ended.isEmpty(); }

    // Waits for the end: five times its bound, so that a late end is told as late, not as none.
    void waitForIt() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return hasEnded(); }, kEndBoundMs * 5));
    }

    // Once waited for: the program ended once, within kEndBoundMs of the request, with every nested
    // loop ended. A failure is fatal to the caller (ASSERT_NO_FATAL_FAILURE).
    void expectEndedInTime() const {
        ASSERT_EQ(m_ended.count(), 1);
        EXPECT_LE(m_sinceEnd.programMs(), kEndBoundMs) << m_sinceEnd.told();
        EXPECT_EQ(nestedLoopsRunning(), 0);
    }

private:
    ScriptedProgram& m_run;
    QSignalSpy m_ended;
    ProgramClock m_sinceEnd;
};

} // namespace zephrune::testing
