// The sill calculator window and the program's changes: what it shows stays its own until it
// follows, and it follows each change the program notes, at its next activation.
#include "calculators/sill_window_fixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace zephrune {
namespace {

// Until the window follows a change of the main window, what it shows stays its own: the result
// lines written again for another style keep the zone they were calculated in, the curve keeps the
// colour of the port shown, and the graph and a scroll-bar step keep the unit of the scale shown.
TEST_F(SillWindowTest, UntilItFollowsTheWindowShowsItsOwnPortZoneAndUnit) {
    struct Case {
        const char* what;
        std::function<void()> change; // with its mark, as the main window makes it
    };
    const Case cases[] = {
        {"another zone",
         [this] {
             state.activePort.port.displayZone += 1.0f;
             state.inputChanges.note(InputChange::Zone);
         }},
        {"a subordinate port made active",
         [this] {
             state.portList.entries[0].kind = PortRecordKind::ForeignSubordinate;
             state.portList.entries[0].database = PortDatabaseId::Own;
             state.preferences.activePortIndex = 1;
             state.activePort.port.displayZone -= 2.0f;
             state.inputChanges.note(InputChange::PortActivated);
         }},
        {"another unit",
         [this] {
             state.preferences.heightUnitFactor = 0.3048f;
             state.inputChanges.note(InputChange::Unit);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useTwoPorts();
        state.portList.entries[1].sillHeight = 2.0f;
        SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
        auto* list = w.findChild<QListWidget*>(QStringLiteral("List1"));
        const auto lines = [list] {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i) {
                texts << list->item(i)->text();
            }
            return texts;
        };
        const QStringList before = lines();
        ASSERT_GT(before.size(), 2);
        ASSERT_NE(w.drawing(), nullptr);
        const SillGraphInputs graphBefore = w.drawing()->inputs();

        c.change();
        w.chooseStyle(0);
        w.chooseStyle(1);
        EXPECT_EQ(lines(), before);
        auto* bar = w.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
        bar->setValue(bar->value() + 7);
        EXPECT_FLOAT_EQ(w.sillHeight(), bar->value() / 200.0f);
        ASSERT_NE(w.drawing(), nullptr);
        EXPECT_EQ(w.drawing()->inputs().curveEntry, graphBefore.curveEntry);
        EXPECT_EQ(w.drawing()->inputs().heightUnitFactor, graphBefore.heightUnitFactor);
        EXPECT_EQ(w.drawing()->inputs().scale.top, graphBefore.scale.top);
        window.reset();
    }
}

// A change of the program-wide inputs reaches the open window through the change it notes (the
// display zone, the port made active, the method, the height unit): the window recomputes or
// starts over at its next activation, and only then. A change that notes nothing leaves the shown
// results alone.
TEST_F(SillWindowTest, EachInputChangeRecalculatesThroughItsMarkAtTheNextActivation) {
    struct Case {
        const char* what;
        std::function<void()> change; // the input, as the main window changes it
        InputChange noted;            // what that change notes
        std::function<void(SillCalculatorWindow&, double firstBefore)> expect;
    };
    auto firstCrossing = [](const SillCalculatorWindow& w) {
        return w.results().front().crossings.empty()
                   ? 0.0
                   : w.results().front().crossings.front().instant;
    };
    const auto shiftedByAnHour = [&](SillCalculatorWindow& w, double before) {
        ASSERT_FALSE(w.results().front().crossings.empty());
        EXPECT_NEAR(std::abs(firstCrossing(w) - before) * 1440.0, 60.0, 1.0);
    };
    const Case cases[] = {
        {"display zone (port loaded again)", [&] { state.activePort.port.displayZone += 1.0f; },
         InputChange::Zone, shiftedByAnHour},
        {"another port made active: the form reads its sill",
         [&] {
             state.portList.entries[0].sillHeight = 3.0f;
             state.preferences.activePortIndex = 1;
         },
         InputChange::PortActivated,
         [](SillCalculatorWindow& w, double) {
             EXPECT_FLOAT_EQ(w.sillHeight(), 3.0f);
             EXPECT_FALSE(w.results().front().crossings.empty());
         }},
        {"prediction method", [&] { state.portList.entries[1].sillHeight = 3.0f; },
         InputChange::Method,
         [](SillCalculatorWindow& w, double) { EXPECT_FLOAT_EQ(w.sillHeight(), 3.0f); }},
        {"height unit", [&] { state.preferences.heightUnitFactor = 0.3048f; }, InputChange::Unit,
         [](SillCalculatorWindow& w, double) {
             EXPECT_EQ(w.sillHeight(), 2.0f);
             // 20 m is 65.6 ft: the list runs from 66 ft down to 0 in twentieths, and the height
             // set in metres, kept, has an entry of its own.
             EXPECT_EQ(w.findChild<QComboBox*>(QStringLiteral("Combo1"))->count(), 66 * 20 + 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useTwoPorts();
        state.portList.entries[1].sillHeight = 2.0f;
        SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
        ASSERT_FLOAT_EQ(w.sillHeight(), 2.0f);
        const std::vector<SillCrossing> before = w.results().front().crossings;
        const double first = firstCrossing(w);
        ASSERT_NE(first, 0.0);

        // Changed without a note: the activation keeps what is shown.
        c.change();
        w.activate();
        EXPECT_EQ(w.results().front().crossings, before);
        // Noted: recomputed once, and nothing waits any more.
        state.inputChanges.note(c.noted);
        EXPECT_FALSE(w.inputsFollowed());
        w.activate();
        c.expect(w, first);
        EXPECT_TRUE(w.inputsFollowed());
    }
}

// The changes the window follows, each kind alone and with a later "no port": a port loaded, a
// zone or a unit is recalculated whatever came after; a port made active, a method or the start
// of the program starts the form over only while no "no port" has come since.
TEST_F(SillWindowTest, ItFollowsTheChangesOfThePortZoneUnitMethodAndStart) {
    const struct {
        InputChange noted;
        bool followed;
        bool followedAfterNoPort;
    } cases[] = {
        {InputChange::PortLoaded, true, true}, {InputChange::PortActivated, true, false},
        {InputChange::Zone, true, true},       {InputChange::Unit, true, true},
        {InputChange::Method, true, false},    {InputChange::Start, true, false},
        {InputChange::NoPort, false, false},
    };
    useTwoPorts();
    SillCalculatorWindow& w = open(testing::midnightOfDate(2026, 6, 21));
    ASSERT_TRUE(w.inputsFollowed());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.noted));
        state.inputChanges.note(c.noted);
        EXPECT_EQ(w.inputsFollowed(), !c.followed);
        state.inputChanges.note(InputChange::NoPort);
        EXPECT_EQ(w.inputsFollowed(), !c.followedAfterNoPort);
        w.activate();
        EXPECT_TRUE(w.inputsFollowed());
    }
}

} // namespace
} // namespace zephrune
