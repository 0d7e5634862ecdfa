#include "ui/settings_save.h"

#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/settings_notice.h"

namespace zephrune {

bool saveSettingsOrTell(AppState& state, MessageService& messages, SaveNotice notice) {
    if (SavePreferences(state.paths, state.preferences).ok()) {
        return true;
    }
    bool toldThisTime = false;
    bool& told = notice == SaveNotice::OncePerRun ? state.settingsSaveFailureTold : toldThisTime;
    tellSettingsNotSaved(messages, state.language, preferencesPath(state.paths), told);
    return false;
}

} // namespace zephrune
