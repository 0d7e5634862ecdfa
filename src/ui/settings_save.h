#pragma once

#include "engine/outcome.h"

#include <QString>

namespace zephrune {

struct AppState;
class MessageService;

// How often a failed settings save is told.
enum class SaveNotice {
    // Once per run (the run's `AppState::settingsSaveFailureTold`): for settings that change as a
    // side effect of using the program, so that a read-only or full disk does not bring the
    // message back at every change.
    OncePerRun,
    // At every failure: for windows whose only purpose is to change a setting at the user's
    // explicit request.
    EveryFailure,
};

// Saves the preferences of `state`. A settings file that cannot be written keeps its old content;
// the run goes on with the settings in memory and the user is told, in the current language,
// that the change holds for this session only, or, at the program's end (Quit's saves, the end's
// own), that it is lost (`tellFailure`: at an end the system asked for, every such failure goes
// to the program's log, never to a message box). True when the file was written.
bool saveSettingsOrTell(AppState& state, MessageService& messages,
                        SaveNotice notice = SaveNotice::OncePerRun);

// The message of a failed save of the preferences of `state`: the settings file, what becomes of
// the change (settingsNotSavedText), and the file that could not be written with the system's
// reason (disk full, read-only, access denied) when `failure` gives them; for a save refused at the
// program's end, programEndingText alone (ui/file_refusal.h).
QString settingsNotSavedMessage(const AppState& state, const Status& failure);

} // namespace zephrune
