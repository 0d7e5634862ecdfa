// What a window shows stays what it took in its follow step, whatever the program changes after,
// and the next follow step takes what the program holds then.
#include "ui/shown_inputs.h"

#include "data/app_state.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace zephrune {
namespace {
namespace shown_inputs_test {

// Fills the port list with two built-in entries and makes the first one, Brest, active.
// activePortIndex counts from 1, so 1 is entries[0], 2 is entries[1], and 0 means no port, as the
// "another port" and "no port" cases rely on.
void setTwoPorts(AppState& state) {
    for (const char* name : {"Brest", "Saint Malo"}) {
        PortListEntry entry;
        entry.name = name;
        entry.database = PortDatabaseId::BuiltIn;
        state.portList.entries.push_back(entry);
    }
    state.preferences.activePortIndex = 1;
    // The trailing blanks are kept on purpose: the shown name is later expected to equal "Brest",
    // so taking the name must drop them.
    state.activePort.port.name = "Brest   ";
    state.activePort.port.displayZone = 1.0f;
    state.activePort.observerLatitude = 0.84f;
    state.activePort.observerLongitude = 0.08f;
    state.activePort.hasHarmonicData = true;
    state.preferences.heightUnitFactor = 1.0f;
    state.predictionMethod = PredictionMethod::Simplified;
}

// A window's way of following: its Follower runs its one follow step.
struct FollowingWindow {
    // Building the Follower runs no step. steps stays 0 until follower.follow() is called, and
    // that call runs followProgram on the state as it is then.
    explicit FollowingWindow(const AppState& state)
        : follower(state, *this, &FollowingWindow::followProgram) {}
    // Each step is taken two ways: shown is updated in place by follow(), and atOnce is built
    // fresh from the same step. The tests then check that both give the same values.
    void followProgram(const FollowStep& step) {
        ++steps;
        shown.follow(step);
        atOnce = ShownInputs(step);
    }
    int steps = 0;
    ShownInputs shown;
    ShownInputs atOnce; // taken at once, as a print of the moment takes it
    Follower<FollowingWindow> follower;
};

// No output makes a follow step of its own: only a Follower makes one, for its owner's step.
static_assert(!std::is_constructible_v<FollowStep, const AppState&>);
static_assert(!std::is_constructible_v<FollowStep, AppState&>);
// A FollowStep can be neither built from the state nor copied, so it exists only for the call that
// receives it by reference and cannot be kept for an output to use later.
static_assert(!std::is_copy_constructible_v<FollowStep>);
static_assert(!std::is_copy_constructible_v<Follower<FollowingWindow>>);

TEST(ShownInputsTest, AFollowerRunsItsOwnersStepOnTheStateAsItIsNow) {
    AppState state;
    setTwoPorts(state);
    FollowingWindow window(state);
    EXPECT_EQ(window.steps, 0);
    EXPECT_FALSE(window.shown.taken());
    window.follower.follow();
    EXPECT_EQ(window.steps, 1);
    EXPECT_EQ(window.shown.unit(), 1.0f);
    // This change falls between two follows. The second follow reads 0.3048, which shows the
    // Follower reads the state at each call rather than a copy made when it was built.
    state.preferences.heightUnitFactor = 0.3048f;
    window.follower.follow();
    EXPECT_EQ(window.steps, 2);
    EXPECT_EQ(window.shown.unit(), 0.3048f);
}

TEST(ShownInputsTest, KeepsWhatItTookWhateverTheProgramChanges) {
    struct Case {
        const char* what;
        std::function<void(AppState&)> change;
    };
    const Case cases[] = {
        {"another unit", [](AppState& s) { s.preferences.heightUnitFactor = 0.3048f; }},
        {"another zone (summer time)", [](AppState& s) { s.activePort.port.displayZone = 2.0f; }},
        {"another method", [](AppState& s) { s.predictionMethod = PredictionMethod::Extended; }},
        {"another port",
         [](AppState& s) {
             s.preferences.activePortIndex = 2;
             s.activePort.port.name = "Saint Malo";
         }},
        {"the port's record read again with other values",
         [](AppState& s) { s.activePort.port.tenTable.amplitudes[0] = 2.5f; }},
        {"no port", [](AppState& s) { s.preferences.activePortIndex = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh state and window, so every change starts from the same taken
        // values: Brest, zone 1, unit 1, Simplified.
        AppState state;
        setTwoPorts(state);
        FollowingWindow window(state);
        const ShownInputs& shown = window.shown;
        EXPECT_FALSE(shown.taken());
        window.follower.follow();
        EXPECT_TRUE(shown.taken());
        // Nothing is followed between this change and the checks below, so each value must still
        // be the one taken.
        c.change(state);
        // Every value is still the one taken.
        EXPECT_TRUE(shown.hasPort());
        EXPECT_EQ(shown.portName(), QStringLiteral("Brest"));
        EXPECT_EQ(shown.zone(), 1.0f);
        EXPECT_EQ(shown.unit(), 1.0f);
        EXPECT_EQ(shown.method(), PredictionMethod::Simplified);
        EXPECT_EQ(shown.observerLatitude(), 0.84f);
        EXPECT_TRUE(shown.hasHarmonicData());
        // The next follow step takes the change.
        window.follower.follow();
        const ShownInputs& again = window.atOnce;
        EXPECT_EQ(shown.hasPort(), state.hasActivePort());
        EXPECT_EQ(shown.unit(), state.preferences.heightUnitFactor);
        EXPECT_EQ(shown.method(), state.predictionMethod);
        EXPECT_EQ(shown.hasPort(), again.hasPort());
        EXPECT_EQ(shown.unit(), again.unit());
        if (state.hasActivePort()) {
            EXPECT_EQ(shown.zone(), state.activePort.port.displayZone);
            EXPECT_EQ(shown.port(), state.activePort.port);
            // portIndexIn looks the taken port up in the state it is given. With no port taken, it
            // gives 0.
            EXPECT_EQ(shown.portIndexIn(state), state.activePortIndex());
        } else {
            EXPECT_EQ(shown.portIndexIn(state), 0);
        }
    }
}

TEST(ShownInputsTest, FollowsThePortThroughARenameAndTellsNoPortAfterward) {
    AppState state;
    setTwoPorts(state);
    FollowingWindow window(state);
    ShownInputs& shown = window.shown;
    window.follower.follow();
    EXPECT_EQ(shown.portIndexIn(state), 1);
    // The rename is noted in portKeyChanges and applied to the list entry. The index stays 1, so
    // the taken port is found through the noted rename rather than by its old name.
    state.portKeyChanges.noteRenamed({"Brest", PortDatabaseId::BuiltIn},
                                     {"Brest Port", PortDatabaseId::BuiltIn});
    state.portList.entries[0].name = "Brest Port";
    EXPECT_EQ(shown.portIndexIn(state), 1);

    state.preferences.activePortIndex = 0;
    window.follower.follow();
    EXPECT_FALSE(shown.hasPort());
    EXPECT_EQ(shown.portIndexIn(state), 0);
    // clear() returns to the untaken state of a window before its first follow.
    shown.clear();
    EXPECT_FALSE(shown.taken());
}

TEST(ShownInputsTest, NowIsInTheShownZoneNotTheComputersNew) {
    AppState state;
    setTwoPorts(state);
    FollowingWindow window(state);
    window.follower.follow();
    const ShownInputs& shown = window.atOnce;
    state.activePort.port.displayZone = 2.0f;
    const FakeClock clock(QDateTime(QDate(2027, 3, 28), QTime(1, 30), Qt::UTC), 7200);
    // The zone is changed to 2.0 only after the step, so now() uses the taken zone of 1 hour, that
    // is 1/24 of a day added to julianDayNow. Neither the later 2.0 nor the clock's 7200 enters
    // the result.
    EXPECT_DOUBLE_EQ(shown.now(clock), julianDayNow(clock) + 1.0 / 24.0);
}

} // namespace shown_inputs_test
} // namespace
} // namespace zephrune
