/*
 * Helpers that read from or write into the shared AppState: they build the engine's sampling
 * inputs from the active port and load the port list, the active port, the Delta T table and the
 * preferences. The loaders change state only after a successful read, except the Delta T table,
 * which is set on every attempt. activateStoredPort must run after the port list is loaded, since
 * it loads the port the list holds at the active index.
 */
#include "data/app_state.h"

#include "data/delta_t_file.h"

namespace zephrune {

DaySamplingInputs activePortSamplingInputs(const AppState& state) {
    const ActivePortState& active = state.activePort;
    DaySamplingInputs inputs;
    inputs.tide.method = state.predictionMethod;
    inputs.tide.constituentZone = active.port.constituentZone;
    inputs.tide.tenTable = active.port.tenTable;
    inputs.tide.constituents = active.port.constituents;
    inputs.tide.hasHarmonicData = active.hasHarmonicData;
    inputs.displayZone = active.port.displayZone;
    inputs.heightUnitFactor = state.preferences.heightUnitFactor;
    const int index = state.activePortIndex();
    // The port kind comes from the list entry, because the loaded port data is not where this code
    // takes it from.
    inputs.kind =
        state.portList.isValidIndex(index) ? state.portList.at(index).kind : PortRecordKind::Main;
    inputs.foreign = active.port.foreign;
    inputs.french = active.port.french;
    return inputs;
}

Outcome<PortListIssues> reloadPortList(AppState& state) {
    auto load = LoadPortList(state.paths.portsFolder);
    if (!load) {
        return Outcome<PortListIssues>::failure(load.error(), load.detail());
    }
    // The list is replaced only after a successful load, and the remaining issue lists are moved
    // out of the same load result afterwards.
    state.portList = std::move(load->list);
    return PortListIssues{std::move(load->unknownDatabaseRecords),
                          std::move(load->unknownKindRecords), load->ignoredTrailingBytes,
                          std::move(load->offEarthRecords)};
}

Status loadDeltaTCorrections(AppState& state) {
    const QString path = state.paths.file(QString::fromUtf8(kDeltaTFileName));
    auto read = ReadDeltaTCorrections(path);
    // An empty vector is stored even on failure, so the optional always holds a value after this
    // call and deltaTCorrections does not read the file again.
    state.deltaTCorrections = read ? std::move(read).value() : std::vector<TtCorrectionRecord>{};
    if (!read) {
        return Status::failure(read.error(), path.toStdString());
    }
    // A readable file with no record counts as damaged, and the engine's built-in values serve.
    if (state.deltaTCorrections->empty()) {
        return Status::failure(ErrorCode::FileDamaged, path.toStdString());
    }
    return success();
}

const std::vector<TtCorrectionRecord>& deltaTCorrections(AppState& state) {
    if (!state.deltaTCorrections) {
        // The Status is discarded here; a failed read leaves an empty table for the rest of the
        // run.
        loadDeltaTCorrections(state);
    }
    return *state.deltaTCorrections;
}

Status activateStoredPort(AppState& state) {
    const int index = state.activePortIndex();
    if (!state.portList.isValidIndex(index)) {
        return Status::failure(ErrorCode::BadValue, std::to_string(index));
    }
    auto loaded = LoadActivePort(state.paths.portsFolder, state.portList.at(index));
    if (!loaded) {
        return Status::failure(loaded.error(), loaded.detail());
    }
    // The port is replaced only after LoadActivePort succeeded, so a failed load keeps the
    // previous port.
    state.activePort.port = std::move(loaded->port);
    state.activePort.observerLatitude = loaded->observerLatitude;
    state.activePort.observerLongitude = loaded->observerLongitude;
    state.inputChanges.note(InputChange::PortLoaded);
    // This runs after the port is replaced, so the check reads the new constituents and may
    // rewrite the new port's display zone.
    noteExtendedConstants(state);
    return success();
}

void updateHarmonicDataFlag(AppState& state) {
    PortData& port = state.activePort.port;
    // This check reads the ten-entry table, while noteExtendedConstants reads the full constituent
    // set. Both overwrite the display zone with the zone the check returns.
    const HarmonicCheck check =
        CheckHarmonicData(port.tenTable, state.preferences.keepDisplayZone,
                          state.preferences.savedDisplayZone, port.displayZone);
    state.activePort.hasHarmonicData = check.hasHarmonicData;
    port.displayZone = check.displayZone;
}

void noteExtendedConstants(AppState& state) {
    PortData& port = state.activePort.port;
    const HarmonicCheck check =
        CheckExtendedConstantsPresent(port.constituents, state.preferences.keepDisplayZone,
                                      state.preferences.savedDisplayZone, port.displayZone);
    state.activePort.hasHarmonicData = check.hasHarmonicData;
    port.displayZone = check.displayZone;
}

Status readPreferencesInto(AppState& state) {
    auto loaded = LoadPreferencesAtStartup(state.paths);
    if (!loaded) {
        return Status::failure(loaded.error(), loaded.detail());
    }
    state.preferences = std::move(loaded).value();
    // Colours are applied after the preferences are replaced, because applyUserColours reads the
    // new ones.
    applyUserColours(state.colours, state.preferences);
    return success();
}

Status storePreferences(const AppState& state) {
    return SavePreferences(state.paths, state.preferences);
}

bool recolourForScheme(AppState& state) {
    if (!ApplyColourScheme(state.colours, state.preferences.dayNightScheme)) {
        // When the scheme is refused, the user colours are not applied again.
        return false;
    }
    applyUserColours(state.colours, state.preferences);
    return true;
}

Outcome<DeletionReport> removePortFromFiles(const AppState& state, int portIndex) {
    if (!state.portList.isValidIndex(portIndex)) {
        return Outcome<DeletionReport>::failure(ErrorCode::BadValue, std::to_string(portIndex));
    }
    return DeletePort(state.paths.portsFolder, state.portList.at(portIndex));
}

} // namespace zephrune
