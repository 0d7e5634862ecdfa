// A value a window gives is the value it shows, in the unit it shows. The sill and anchoring
// calculators follow a change of the main window (the height unit, the active port, the display
// zone and its modes, the prediction method, night vision) at their next activation; until then
// the wheel (which reaches a window under the pointer, active or not), a key or a click may choose
// in their lists and bars as they still show them. Whatever was chosen so is the height its entry
// read, in the unit it read, for the port the window showed: in the program, in the port list and
// in the preferences, before and once the window has followed. The expected heights are read
// from the texts the user saw, with the unit they name.
#include "calculators/anchoring_window.h"
#include "calculators/sill_calculator_window.h"
#include "support/program_as_shown.h"
#include "support/sanitizer_sweep.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace zephrune {
namespace {
namespace values_as_shown {

using namespace testing::as_shown;

class ValuesAsShownTest : public ::testing::TestWithParam<Change> {};

// The sill window open on Brest; the change; then the height list or the scroll bar reached
// before the window follows: the sill is the height the entry showed, in its unit, or the height
// of the bar's position, within the scale the bar showed; it is saved for Brest at the end of the
// wait, and stays so once the window has followed.
TEST_P(ValuesAsShownTest, TheSillIsTheHeightItsListOrBarShowed) {
    const Change& change = GetParam();
    int covered = 0;
    for (const StateCase& windowState : kStates) {
        for (const char* control : {"Combo1", "VScroll1"}) {
            for (const Reach& reach : kReaches) {
                if (!testing::inSweep(covered++, 18, 6)) {
                    continue;
                }
                SCOPED_TRACE(std::string(windowState.what) + ", " + control + " by " + reach.what);
                Program run(change);
                const int brest = run.listedPortNamed("Brest");
                run.window->menuEntry(QStringLiteral("Seuil"))->trigger();
                const QPointer<SillCalculatorWindow> sill =
                    run.window->findChild<SillCalculatorWindow*>();
                ASSERT_NE(sill, nullptr);
                auto* heights = sill->findChild<QComboBox*>(QStringLiteral("Combo1"));
                auto* timer = sill->findChild<QTimer*>(QStringLiteral("Timer1"));
                const auto endTheWait = [&] {
                    for (int tick = 0; tick < 3 && timer->isActive(); ++tick) {
                        sill->timerTick();
                    }
                };
                // Brest's sill at the entry nearest `change.sillMetres`, saved after the wait.
                int nearest = 0;
                for (int row = 0; row < heights->count(); ++row) {
                    const double at = metresOfText(heights->itemText(row)).value_or(1e9);
                    const double best = metresOfText(heights->itemText(nearest)).value_or(1e9);
                    if (std::fabs(at - change.sillMetres) < std::fabs(best - change.sillMetres)) {
                        nearest = row;
                    }
                }
                heights->setCurrentIndex(nearest);
                endTheWait();
                ASSERT_TRUE(QTest::qWaitForWindowActive(sill));
                ASSERT_NEAR(run.storedPortList().at(brest).sillHeight, change.sillMetres, 0.2);
                if (windowState.state == WindowState::ChoiceWaiting) {
                    heights->setCurrentIndex(heights->currentIndex() + 2);
                    ASSERT_TRUE(timer->isActive());
                }
                if (windowState.state == WindowState::MinimisedAndRestored) {
                    sill->showMinimized();
                }
                ASSERT_NO_FATAL_FAILURE(change.act(run));
                EXPECT_EQ(QTest::qWaitFor([&sill] { return sill == nullptr; }, 0),
                          change.closesCalculators);
                if (sill == nullptr) {
                    continue;
                }
                if (windowState.state == WindowState::MinimisedAndRestored) {
                    sill->showNormal();
                }
                ASSERT_NO_FATAL_FAILURE(run.activateMainWindow(sill));
                // The window has not followed the change yet.
                EXPECT_FALSE(sill->inputsFollowed());
                EXPECT_EQ(sill->findChild<QLabel*>(QStringLiteral("Label9"))->text(),
                          QStringLiteral("Brest"));

                const std::optional<double> expected =
                    std::string(control) == "Combo1"
                        ? reachedListHeight(heights, reach)
                        : reachedBarHeight(sill->findChild<QScrollBar*>(QStringLiteral("VScroll1")),
                                           reach);
                ASSERT_TRUE(expected) << "the control did not move";
                EXPECT_NEAR(sill->sillHeight(), *expected, kTolerance);
                endTheWait();
                EXPECT_NEAR(run.storedPortList().at(brest).sillHeight, *expected, kTolerance);
                EXPECT_EQ(run.state.portList.at(brest).sillHeight,
                          run.storedPortList().at(brest).sillHeight);
                sill->activate();
                EXPECT_NEAR(run.storedPortList().at(brest).sillHeight, *expected, kTolerance);
            }
        }
    }
}

// The anchoring window open on Brest; the change; then each of its height lists reached before
// the window follows: the charted depth, the draft and the clearance are the heights their entries
// showed, in their unit, and a chosen initial depth is the depth the entry showed at the start of
// the port shown; in the program and in the preferences file, and still once the window has
// followed.
TEST_P(ValuesAsShownTest, TheAnchoringInputsAreTheHeightsTheirListsShowed) {
    const Change& change = GetParam();
    struct List {
        const char* name;
        std::function<double(const PreferencesState&, double startTide)> held;
    };
    const List lists[] = {
        {"Combo1", [](const PreferencesState& p, double) { return double(p.chartedDepth); }},
        {"Combo2",
         [](const PreferencesState& p, double startTide) { return p.chartedDepth + startTide; }},
        {"Combo3", [](const PreferencesState& p, double) { return double(p.draft); }},
        {"Combo4", [](const PreferencesState& p, double) { return double(p.waterClearance); }},
    };
    int covered = 0;
    for (const StateCase& windowState : kStates) {
        for (const Reach& reach : kReaches) {
            if (!testing::inSweep(covered++, 9, 4)) {
                continue;
            }
            SCOPED_TRACE(std::string(windowState.what) + ", by " + reach.what);
            Program run(change);
            run.window->menuEntry(QStringLiteral("Mouillage"))->trigger();
            const QPointer<AnchoringWindow> anchoring = run.window->findChild<AnchoringWindow*>();
            ASSERT_NE(anchoring, nullptr);
            anchoring->activate();
            ASSERT_NE(anchoring->result(), nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(anchoring));
            QCoreApplication::processEvents(); // the activation's posted work
            if (windowState.state == WindowState::ChoiceWaiting) {
                auto* draft = anchoring->findChild<QComboBox*>(QStringLiteral("Combo3"));
                draft->setCurrentIndex(draft->currentIndex() + 2);
                emit draft->activated(draft->currentIndex());
                ASSERT_TRUE(anchoring->debounceRunning());
            }
            if (windowState.state == WindowState::MinimisedAndRestored) {
                anchoring->showMinimized();
            }
            ASSERT_NO_FATAL_FAILURE(change.act(run));
            EXPECT_EQ(QTest::qWaitFor([&anchoring] { return anchoring == nullptr; }, 0),
                      change.closesCalculators);
            if (anchoring == nullptr) {
                continue;
            }
            if (windowState.state == WindowState::MinimisedAndRestored) {
                anchoring->showNormal();
            }
            ASSERT_NO_FATAL_FAILURE(run.activateMainWindow(anchoring));
            // The window has not followed the change yet.
            EXPECT_TRUE(anchoring->calculationWaiting());
            // The tide at the start of the port the window shows.
            const double startTide = anchoring->startTideHeight();
            for (const List& list : lists) {
                SCOPED_TRACE(list.name);
                auto* box = anchoring->findChild<QComboBox*>(QString::fromLatin1(list.name));
                const std::optional<double> expected = reachedListHeight(box, reach);
                ASSERT_TRUE(expected) << "the list did not move";
                EXPECT_NEAR(list.held(run.state.preferences, startTide), *expected, kTolerance);
                const Outcome<PreferencesState> saved = LoadPreferences(run.state.paths);
                ASSERT_TRUE(saved);
                EXPECT_NEAR(list.held(*saved, startTide), *expected, kTolerance);
            }
            // Followed: the depths, the draft and the clearance chosen stay as they were chosen.
            const PreferencesState chosen = run.state.preferences;
            anchoring->activate();
            EXPECT_EQ(run.state.preferences.chartedDepth, chosen.chartedDepth);
            EXPECT_EQ(run.state.preferences.draft, chosen.draft);
            EXPECT_EQ(run.state.preferences.waterClearance, chosen.waterClearance);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ValuesAsShownTest, ValuesAsShownTest, ::testing::ValuesIn(kChanges),
                         changeName);

} // namespace values_as_shown
} // namespace
} // namespace zephrune
