/*
 * Records each help request with the language current at that moment. Every request but CloseAll
 * sets the open flag, and CloseAll clears it.
 */
#include "platform/scripted_help_service.h"

namespace zephrune {

void ScriptedHelpService::record(Kind kind, int contextNumber) {
    m_calls.push_back(Call{kind, contextNumber, m_language});
    m_open = kind != Kind::CloseAll;
}

void ScriptedHelpService::openTopic(int contextNumber) {
    record(Kind::Topic, contextNumber);
}
void ScriptedHelpService::openContents() {
    record(Kind::Contents, 0);
}
void ScriptedHelpService::openIndex() {
    record(Kind::Index, 0);
}
void ScriptedHelpService::openSearch() {
    record(Kind::Search, 0);
}
void ScriptedHelpService::closeAll() {
    record(Kind::CloseAll, 0);
}

int ScriptedHelpService::lastTopic() const {
    // Scans from the newest call backwards, so the latest topic request wins and requests of other
    // kinds are skipped.
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
        if (it->kind == Kind::Topic) {
            return it->contextNumber;
        }
    }
    return 0;
}

} // namespace zephrune
