#include "ui/settings_save.h"

#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "platform/settings_notice.h"
#include "ui/failure_notice.h"
#include "ui/file_refusal.h"

namespace zephrune {

bool saveSettingsOrTell(AppState& state, MessageService& messages, SaveNotice notice) {
    const Status saved = SavePreferences(state.paths, state.preferences);
    if (saved.ok()) {
        return true;
    }
    bool toldThisTime = false;
    bool& told = notice == SaveNotice::OncePerRun ? state.settingsSaveFailureTold : toldThisTime;
    // Once the end has begun, each failure goes to the log, told before or not. A save refused at
    // the end is told each time, and keeps a later failure of the disk from being passed over.
    if (!told || programEndBegun() || refusedAtTheEnd(saved)) {
        told = told || !refusedAtTheEnd(saved);
        MessageRequest request;
        request.icon = MessageIcon::Exclamation;
        request.text = settingsNotSavedMessage(state, saved);
        tellFailure(messages, request);
    }
    return false;
}

QString settingsNotSavedMessage(const AppState& state, const Status& failure) {
    return withUnwritableReason(state.language, failure,
                                settingsNotSavedText(state.language, preferencesPath(state.paths)));
}

} // namespace zephrune
