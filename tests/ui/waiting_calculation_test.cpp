// The waiting calculation of the sill, water-height and anchoring windows: which tick runs it
// after each kind of wait, what finishing now and cancelling do, and the window's timer.
#include "ui/waiting_calculation.h"

#include <QObject>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zephrune {
namespace {
namespace waiting_calculation {

// What happens to a waiting calculation, one step at a time.
enum class Step { OneTick, StillRestart, StillKeep };

TEST(WaitingCalculationTest, TheCalculationRunsAtTheTickThatEndsItsWait) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int runsAfterEachTick[3]; // the runs counted after the 1st, 2nd and 3rd tick
    };
    const Case cases[] = {
        // A list choice of the sill: the next tick.
        {"one tick", {Step::OneTick}, {1, 1, 1}},
        // A scroll-bar movement, an anchoring input: the first tick after a still interval.
        {"until still", {Step::StillRestart}, {0, 1, 1}},
        {"until still, moved twice", {Step::StillRestart, Step::StillRestart}, {0, 1, 1}},
        // A list choice after a movement keeps the mark of the movement.
        {"movement then choice", {Step::StillRestart, Step::OneTick}, {0, 1, 1}},
        // The water-height bars: the ticks keep their pace.
        {"until still, keeping the pace", {Step::StillKeep, Step::StillKeep}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QObject window;
        int runs = 0;
        WaitingCalculation waiting(&window, QStringLiteral("Timer1"), 1500, [&runs] {
            ++runs;
            return true;
        });
        for (const Step step : c.steps) {
            switch (step) {
            case Step::OneTick:
                waiting.waitOneTick();
                break;
            case Step::StillRestart:
                waiting.waitUntilStill(WaitingCalculation::Pace::Restart);
                break;
            case Step::StillKeep:
                waiting.waitUntilStill(WaitingCalculation::Pace::Keep);
                break;
            }
        }
        EXPECT_TRUE(waiting.waiting());
        for (int tick = 0; tick < 3; ++tick) {
            if (waiting.waiting()) {
                waiting.tick();
            }
            EXPECT_EQ(runs, c.runsAfterEachTick[tick]) << "tick " << tick + 1;
        }
        EXPECT_FALSE(waiting.waiting());
        EXPECT_FALSE(waiting.marked());
    }
}

TEST(WaitingCalculationTest, FinishingNowRunsOnlyWhatWaitsAndTellsAFailure) {
    QObject window;
    int runs = 0;
    bool succeeds = true;
    WaitingCalculation waiting(&window, QStringLiteral("Timer1"), 3000, [&] {
        ++runs;
        return succeeds;
    });
    EXPECT_TRUE(waiting.finishNow()); // nothing waits: nothing runs
    EXPECT_EQ(runs, 0);
    waiting.waitUntilStill(WaitingCalculation::Pace::Restart);
    EXPECT_TRUE(waiting.finishNow()); // the mark does not hold it back
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(waiting.waiting());
    EXPECT_FALSE(waiting.marked());
    succeeds = false;
    waiting.waitOneTick();
    EXPECT_FALSE(waiting.finishNow());
    EXPECT_EQ(runs, 2);

    waiting.waitOneTick();
    EXPECT_TRUE(waiting.cancel()); // a calculation waited, and will not run
    EXPECT_FALSE(waiting.cancel());
    EXPECT_FALSE(waiting.waiting());
    EXPECT_TRUE(waiting.finishNow());
    EXPECT_EQ(runs, 2);
}

// The timer is the window's, under the form's name and interval; its own timeouts tick.
TEST(WaitingCalculationTest, TheWindowsTimerTicksOnItsOwn) {
    QObject window;
    int runs = 0;
    WaitingCalculation waiting(&window, QStringLiteral("Timer1"), 10, [&runs] {
        ++runs;
        return true;
    });
    auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_FALSE(timer->isActive());
    waiting.waitUntilStill(WaitingCalculation::Pace::Restart);
    QSignalSpy ticks(timer, &QTimer::timeout);
    EXPECT_TRUE(ticks.wait(5000));
    EXPECT_EQ(runs, 0); // the first tick cleared the mark
    EXPECT_TRUE(ticks.wait(5000));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(timer->isActive());
}

} // namespace waiting_calculation
} // namespace
} // namespace zephrune
