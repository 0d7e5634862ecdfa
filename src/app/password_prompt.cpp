/*
 * Grants the guarded commands for the run: at once when no password is stored or access was
 * already granted, otherwise after one prompt whose match latches the grant. The Qt prompt swaps
 * the asked password and language into the shared state around the check window. The scripted
 * prompt answers from a queue.
 */
#include "app/password_prompt.h"

#include "app/password_windows.h"
#include "app/shell_state.h"
#include "data/app_state.h"

namespace zephrune {

bool RequireProtectedAccess(ProtectedAccess& access, PasswordPrompt& prompt, QWidget* parent,
                            Language language) {
    // An unset password counts as a grant, so later calls also skip the prompt.
    if (!access.stored.isSet() || access.granted) {
        access.granted = true;
        return true;
    }
    if (prompt.checkPassword(parent, language, access.stored)) {
        access.granted = true;
    }
    return access.granted;
}

bool RequireProtectedAccess(AppState& state, ShellState& shell, PasswordPrompt& prompt,
                            QWidget* parent) {
    // The session flag is copied in here and written back below, so a grant outlives this call.
    ProtectedAccess access{state.preferences.databasePassword, shell.protectedAccessGranted};
    const bool granted = RequireProtectedAccess(access, prompt, parent, state.language);
    shell.protectedAccessGranted = access.granted;
    return granted;
}

bool QtPasswordPrompt::checkPassword(QWidget* parent, Language language,
                                     const PasswordDigest& stored) {
    // The window compares with the preferences' password; it is the one asked about.
    const PasswordDigest kept = m_state.preferences.databasePassword;
    const Language keptLanguage = m_state.language;
    m_state.preferences.databasePassword = stored;
    m_state.language = language;
    bool granted = false;
    ControlePasswordWindow window({m_state, granted, m_messages, m_help}, parent);
    window.exec();
    // Restored once the window closes, leaving the shared state as it was before the check.
    m_state.preferences.databasePassword = kept;
    m_state.language = keptLanguage;
    return granted;
}

bool ScriptedPasswordPrompt::checkPassword(QWidget*, Language, const PasswordDigest& stored) {
    ++m_asked;
    if (m_answers.empty()) {
        ++m_unexpected;
        return false;
    }
    // A queued nullopt stands for giving up and fails the check without any comparison.
    const std::optional<QString> answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer && PasswordMatches(stored, *answer);
}

} // namespace zephrune
