#pragma once

// A port of the shipped port databases made active as the port lists make it active: the
// preferences of a new data folder, the day colours, and the prediction method the port's
// constants call for (the extended method when it has constituents beyond the simplified set).
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "ports/prediction_method.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

namespace zephrune::testing {

// Makes `port` of the shipped databases the active port of `state`, its data folder `folder`
// (fatal failures as the test's own; wrap the call in ASSERT_NO_FATAL_FAILURE).
inline void activateShippedPort(AppState& state, const QString& folder, const char* port,
                                Language language) {
    state.paths = DataPaths::under(folder);
    state.paths.portsFolder = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR) + "/Ports";
    state.preferences = defaultPreferences(state.paths);
    state.language = language;
    ApplyColourScheme(state.colours, 0.0f);
    ASSERT_TRUE(reloadPortList(state).ok());
    const int index = findPortNamed(state.portList, port);
    ASSERT_GT(index, 0);
    state.preferences.activePortIndex = static_cast<std::int16_t>(index);
    ASSERT_TRUE(activateStoredPort(state).ok());
    if (extraConstituentAmplitudeSum(state.activePort.port.constituents) != 0.0) {
        state.predictionMethod = PredictionMethod::Extended;
        noteExtendedConstants(state);
    } else {
        state.predictionMethod = PredictionMethod::Simplified;
        updateHarmonicDataFlag(state);
    }
}

} // namespace zephrune::testing
