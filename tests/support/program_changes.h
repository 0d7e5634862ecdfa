#pragma once

// The program-wide changes the main window makes that a calculation window follows at its next
// activation, as the main window makes them: the inputs change, then the change is noted in
// `AppState::inputChanges`, which the windows follow. The test port's state (support/
// test_ports.h) is changed in place.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/input_changes.h"
#include "data/preferences.h"
#include "engine/port_types.h"
#include "engine/tide_day.h"
#include "support/test_ports.h"

#include <gtest/gtest.h>

#include <functional>

namespace zephrune::testing {

// The state the changes are made from: the M2 test port shown in zone +1, in metres, by the
// simplified method, in English, with the preferences of a first start (exports as plain text).
// Its 116 constituents hold an M2 of 1.8 m where its ten hold 1.5 m, so that the two methods
// differ. No change is noted.
inline void showTheM2PortBeforeTheChanges(AppState& state) {
    state.language = Language::English;
    state.preferences = defaultPreferences(state.paths);
    state.preferences.exportAsRichText = false;
    applyUserColours(state.colours, state.preferences);
    state.predictionMethod = PredictionMethod::Simplified;
    useTestPort(state, TestPortKind::M2Only, 1.0f);
    TenConstituentTable larger = state.activePort.port.tenTable;
    larger.amplitudes[4] = 1800.0f;
    state.activePort.port.constituents = setFromTenTable(larger);
}

struct ProgramChange {
    const char* what;
    std::function<void(AppState&)> make;
};

inline const ProgramChange kProgramChanges[] = {
    {"the height unit set to feet",
     [](AppState& s) {
         s.preferences.heightUnitFactor = 0.3048f;
         s.inputChanges.note(InputChange::Unit);
     }},
    {"the height unit set to fathoms",
     [](AppState& s) {
         s.preferences.heightUnitFactor = 1.8288f;
         s.inputChanges.note(InputChange::Unit);
     }},
    {"another active port",
     [](AppState& s) {
         useTestPort(s, TestPortKind::Subordinate, 1.0f);
         s.inputChanges.note(InputChange::PortLoaded);
         s.inputChanges.note(InputChange::PortActivated);
     }},
    {"another display zone",
     [](AppState& s) {
         s.activePort.port.displayZone = 3.0f;
         s.inputChanges.note(InputChange::Zone);
     }},
    {"the extended method",
     [](AppState& s) {
         s.predictionMethod = PredictionMethod::Extended;
         s.inputChanges.note(InputChange::Method);
     }},
};

// Each kind of change, alone or with "no port" noted after it, and whether a calculator of the
// port, zone, unit and method (the anchoring and water-height windows) calculates again for it: a
// port loaded or made active, a zone, a unit or a method, whatever came after; never the start of
// the program nor "no port" alone.
struct FollowedKind {
    const char* what;
    InputChange noted;
    bool noPortAfter;
    bool followed;

    void note(InputChanges& changes) const {
        changes.note(noted);
        if (noPortAfter) {
            changes.note(InputChange::NoPort);
        }
    }
};

inline const FollowedKind kCalculatorFollows[] = {
    {"a port loaded", InputChange::PortLoaded, false, true},
    {"a port made active", InputChange::PortActivated, false, true},
    {"a zone", InputChange::Zone, false, true},
    {"a unit", InputChange::Unit, false, true},
    {"a method", InputChange::Method, false, true},
    {"the start", InputChange::Start, false, false},
    {"no port", InputChange::NoPort, false, false},
    {"a port loaded, then no port", InputChange::PortLoaded, true, true},
    {"a port made active, then no port", InputChange::PortActivated, true, true},
    {"a zone, then no port", InputChange::Zone, true, true},
    {"a unit, then no port", InputChange::Unit, true, true},
    {"a method, then no port", InputChange::Method, true, true},
    {"the start, then no port", InputChange::Start, true, false},
};

// What a window shows once a change it had not followed reaches it, `reached`: what a window opened
// after the change shows, `opened`, when what reached it makes it follow (`follows`); else what it
// showed had nothing changed, `unchanged`. The change shows: `opened` differs from `unchanged`
// (a failure is fatal to the caller, ASSERT_NO_FATAL_FAILURE).
template <typename Shown>
void expectFollowedOrKept(const Shown& reached, const Shown& opened, const Shown& unchanged,
                          bool follows) {
    ASSERT_NE(opened, unchanged) << "the change shows";
    EXPECT_EQ(reached, follows ? opened : unchanged);
}

} // namespace zephrune::testing
