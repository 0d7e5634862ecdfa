#pragma once

#include "data/data_folder.h"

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

} // namespace zephrune
