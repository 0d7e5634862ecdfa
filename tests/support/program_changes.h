#pragma once

// The program-wide changes the main window makes that a calculation window follows at its next
// activation, as the main window makes them: the inputs change, then the change is noted in
// `AppState::inputChanges`, which the windows follow. The test port's state (support/
// test_ports.h) is changed in place.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "engine/port_types.h"
#include "engine/tide_day.h"
#include "support/test_ports.h"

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

} // namespace zephrune::testing
