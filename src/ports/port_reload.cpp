/*
 * Rereads the port list after the port directory changed and picks the new active index from the
 * kind of change and the key of the port active beforehand. The index goes into the preferences
 * before the port is loaded, and the preferences are saved whether the load succeeds or not.
 */
#include "ports/port_reload.h"

#include "data/app_state.h"

namespace zephrune {

std::optional<PortKey> activePortKey(const AppState& state) {
    if (!state.hasActivePort()) {
        return std::nullopt;
    }
    return portKeyOf(state.portList.at(state.activePortIndex()));
}

Outcome<int> ReloadPortsAfterChange(AppState& state, PortDirectoryChange change,
                                    const std::optional<PortKey>& previousActive) {
    // A failed read returns before the preferences are touched.
    if (auto reloaded = reloadPortList(state); !reloaded) {
        return Outcome<int>::failure(reloaded.error(), reloaded.detail());
    }
    int index = 0;
    switch (change) {
    case PortDirectoryChange::Saved:
        // For example, a list of 12 ports makes 12 the active index, the last port.
        index = state.portList.count();
        break;
    case PortDirectoryChange::Deleted:
    case PortDirectoryChange::Imported:
        if (previousActive) {
            index = indexOfPort(state.portList, *previousActive);
        }
        break;
    }
    state.preferences.activePortIndex = static_cast<std::int16_t>(index);
    Status loaded = success();
    // Index 0 means no port, so nothing is loaded and the result is 0.
    if (index != 0) {
        loaded = activateStoredPort(state);
        if (!loaded) {
            // A failed load resets the index, so the saved preferences name no port.
            state.preferences.activePortIndex = 0;
        }
    }
    storePreferences(state);
    if (!loaded) {
        return Outcome<int>::failure(loaded.error(), loaded.detail());
    }
    return state.preferences.activePortIndex;
}

} // namespace zephrune
