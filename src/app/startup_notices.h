#pragma once

#include "data/data_folder.h"
#include "engine/language.h"

#include <QString>

namespace zephrune {

struct AppState;
class MessageService;

// Tells the user, once at start-up and in the current language, of a change of the ports that a
// stopped process left unfinished and what the start made of it, and what of the shipped data
// could not serve: shipped files that could not be copied into the data folder, empty copies that
// were copied again, record files cut short (FindCutShortRecordFiles), and a time-correction file
// ("CorrectionsTT.dat") that is missing, unreadable, damaged or empty, in which case the built-in
// Delta T values are used for the sun and moon. Reads the corrections into `state` as it checks
// them. Returns how many messages were shown.
int reportStartupDataProblems(AppState& state, MessageService& messages, const FillReport& fill);

// What the start tells when the lock of the data folder `folder` could not be made or written
// (DataFolderLock::State::Unavailable) for the system's error number `errorNumber`: the program
// runs without it, and another copy of the program could open the same folder meanwhile.
QString unlockedDataFolderText(Language language, const QString& folder, int errorNumber);

// Tells the user that, once, in the current language (unlockedDataFolderText). Returns how many
// messages were shown (1).
int reportUnlockedDataFolder(const AppState& state, MessageService& messages, int errorNumber);

// Tells the user, in the current language, of the stored folders set aside as the settings and
// the tide-observation folder record were read (a relative text that leads out of the data
// folder: PreferencesState::setAsideFolders, TideGaugeFolder::setAsideDrive and setAsidePath):
// each text as stored, with the folder it stands for; none of them is used, and each is kept as
// it is until the user chooses that folder again. Returns how many messages were shown (0 or 1).
int reportSetAsideFolders(const AppState& state, MessageService& messages);

} // namespace zephrune
