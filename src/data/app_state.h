#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/atlas_root_lock.h"
#include "data/calculation_recovery.h"
#include "data/colour_scheme.h"
#include "data/data_folder.h"
#include "data/input_changes.h"
#include "data/port_database.h"
#include "data/port_key_changes.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "engine/calendar.h"
#include "engine/day_sampling.h"
#include "engine/language.h"
#include "engine/outcome.h"
#include "engine/port_types.h"
#include "engine/tide_day.h"

// The program-wide records, owned by the application and passed by reference to the windows.
// Plain members on purpose: each window area may add its own records here (a struct of its own
// as one more member), and the engine never sees this struct.
namespace zephrune {

// The prediction method in use (simplified, 21 constituents; extended, 116) is the engine's
// `PredictionMethod` (engine/tide_day.h), so windows hand it to the engine as it stands.

// The day the daily graph shows, kept between its openings. Julian days of a local midnight in
// the display zone (fraction .5).
struct DailyGraphDates {
    double dailyGraphDate = 0.0;       // the shown day; 0 before the first opening
    double previousDisplayedDay = 0.0; // the shown day before the calendar was opened
};

// The start of the water-height table, kept between the window's openings for the run. A start is
// an instant: it is kept in universal time, and a zone only writes it (the window writes it in the
// zone of the table it shows), so a change of zone, with the window open or closed, never moves it.
struct HeightTableStart {
    double universalStart = 0.0; // universal-time Julian day, a whole minute
    bool startSet = false;       // set to the current time once in this run
};

// The active port and what is known about it. Its index in the port list is kept in the
// preferences (`PreferencesState::activePortIndex`, 1-based, 0 none), where it is stored; with no
// active port the members keep the previous port's values.
struct ActivePortState {
    PortData port;
    bool hasHarmonicData = false;
    int constituentCount = 0;       // 21 or 116 as the port's data call for; 0 with no port
    float observerLatitude = 0.0f;  // radians, North positive
    float observerLongitude = 0.0f; // radians, West positive
};

struct AppState {
    DataPaths paths;
    Language language = Language::French;
    PreferencesState preferences;
    PortList portList;
    ActivePortState activePort;
    PredictionMethod predictionMethod = PredictionMethod::Simplified;
    ColourTable colours;
    // The changes of the inputs that the calculation windows follow (data/input_changes.h).
    InputChanges inputChanges;
    DailyGraphDates dailyGraph;
    HeightTableStart heightTable;
    TideGaugeFolder tideGaugeFolder;
    // The print settings of "Paramètres d'impression.dat"; `printSettings.printerConfigured` says
    // whether the print menus show.
    PrintSettings printSettings;
    // `CloseCalculationForms` and the pending unexpected error.
    CalculationRecovery recovery;
    // The ports the port form renamed or removed in this run (see ShownPort).
    PortKeyChanges portKeyChanges;
    // The hidden unlock mode of the read-only databases: off at every start, switched on the chart,
    // never stored.
    bool readOnlyDatabasesUnlocked = false;
    // The user was told this run that the settings file could not be written.
    bool settingsSaveFailureTold = false;
    // TAI - UTC corrections for Delta T, read once for the run (see deltaTCorrections).
    std::optional<std::vector<TtCorrectionRecord>> deltaTCorrections;
    // The lock of the atlas root this instance recovers and writes (`preferences
    // .streamAtlasFolder`), taken when the root is first made sound; it follows the root.
    AtlasRootLock atlasRootLock;

    int activePortIndex() const { return preferences.activePortIndex; }
    bool hasActivePort() const { return portList.isValidIndex(activePortIndex()); }
};

// What was odd in a port list file that was still loaded (see PortListLoad).
struct PortListIssues {
    std::vector<int> unknownDatabaseRecords;
    std::vector<int> unknownKindRecords;
    int ignoredTrailingBytes = 0;
    std::vector<int> offEarthRecords;
};

// Rebuilds the port list from "ListePorts.dat". On failure the list in memory is left as it was.
Outcome<PortListIssues> reloadPortList(AppState& state);

// Loads the port at `activePortIndex()` into the active port: reads it into a temporary and only
// when every record was found replaces the port and the observer position, notes the change
// (`InputChange::PortLoaded`) and runs the extended-constants check (HasHarmonicData, the kept
// common display zone). The index, the prediction method and the constituent count are not changed.
// On failure nothing in `state` changes; BadValue when the index is not in the list, else the
// errors of LoadActivePort.
Status activateStoredPort(AppState& state);

// Reads "CorrectionsTT.dat" into `deltaTCorrections`, replacing what was there. When the file is
// missing, unreadable or holds no record the table is left empty, so that the engine's built-in
// Delta T values serve, and the failure says why (FileMissing, FileUnreadable, or FileDamaged for
// an empty file): the caller tells the user once. Never creates the file.
Status loadDeltaTCorrections(AppState& state);

// The corrections for the run, read at the first call when start-up did not read them.
const std::vector<TtCorrectionRecord>& deltaTCorrections(AppState& state);

// The checks the caller runs after choosing the prediction method: set HasHarmonicData from the
// ten amplitudes (simplified) or the 116 (extended), and apply the kept common display zone.
void updateHarmonicDataFlag(AppState& state);
void noteExtendedConstants(AppState& state);

// What the active port gives the day sampling and the searches: the prediction method in use, the
// port's constants and zones (a subordinate port's are those of its main port), the height unit,
// the port's kind from the port list (a main port when the index is not in the list) and its
// correction sets.
DaySamplingInputs activePortSamplingInputs(const AppState& state);

// Reads the preferences as the start of the program does (LoadPreferencesAtStartup: a first start
// writes the first-start record and gives its settings) into `state.preferences`, and the user's
// colours into the colour table. On failure (a damaged or unreadable file, left as it is) nothing
// changes.
Status readPreferencesInto(AppState& state);
Status storePreferences(const AppState& state);

// Fills the colour table for the preferences' day or night scheme, the user's entries included;
// false (nothing changed) when the scheme is neither.
bool recolourForScheme(AppState& state);

// Deletes the port at a list index from the files. The list in memory is not changed; callers
// reload it with `reloadPortList`.
Outcome<DeletionReport> removePortFromFiles(const AppState& state, int portIndex);

} // namespace zephrune
