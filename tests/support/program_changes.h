#pragma once

// The program-wide changes the main window makes that a calculation window follows at its next
// activation, as the main window makes them: the inputs change, then the windows are asked to
// rebuild through the marks of `AppState::recalculation`. The test port's state (support/
// test_ports.h) is changed in place.
#include "data/app_state.h"
#include "engine/tide_day.h"
#include "support/test_ports.h"

#include <functional>

namespace zephrune::testing {

struct ProgramChange {
    const char* what;
    std::function<void(AppState&)> make;
};

inline const ProgramChange kProgramChanges[] = {
    {"the height unit set to feet",
     [](AppState& s) {
         s.preferences.heightUnitFactor = 0.3048f;
         s.recalculation.markAll();
     }},
    {"the height unit set to fathoms",
     [](AppState& s) {
         s.preferences.heightUnitFactor = 1.8288f;
         s.recalculation.markAll();
     }},
    {"another active port",
     [](AppState& s) {
         useTestPort(s, TestPortKind::Subordinate, 1.0f);
         s.recalculation.markForLoadedPort();
         s.recalculation.markForActivatedPort();
     }},
    {"another display zone",
     [](AppState& s) {
         s.activePort.port.displayZone = 3.0f;
         s.recalculation.markForLoadedPort();
     }},
    {"the extended method",
     [](AppState& s) {
         s.predictionMethod = PredictionMethod::Extended;
         s.recalculation.markForMethodChange();
     }},
};

} // namespace zephrune::testing
