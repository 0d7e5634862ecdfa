/*
 * Guards protected features behind the stored database password. Access, once granted, is
 * remembered in ShellState for later calls; PasswordPrompt refuses to ask once the program has
 * begun ending, and ScriptedPasswordPrompt answers from a queue of prepared answers while counting
 * how often it was asked.
 */
#include "ui/password_prompt.h"

#include "platform/nested_loops.h"

#include "data/app_state.h"
#include "ui/shell_state.h"

namespace zephrune {

bool RequireProtectedAccess(ProtectedAccess& access, PasswordPrompt& prompt, QWidget* parent,
                            Language language) {
    // With no password stored, the grant is recorded as well, so later checks skip straight to
    // true.
    if (!access.stored.isSet() || access.granted) {
        access.granted = true;
        return true;
    }
    if (prompt.checkPassword(parent, language, access.stored)) {
        access.granted = true;
    }
    // A failed or refused prompt leaves granted unchanged, so it is asked again next time.
    return access.granted;
}

bool RequireProtectedAccess(AppState& state, ShellState& shell, PasswordPrompt& prompt,
                            QWidget* parent) {
    ProtectedAccess access{state.preferences.databasePassword, shell.protectedAccessGranted};
    const bool granted = RequireProtectedAccess(access, prompt, parent, state.language);
    // The flag is written back so the shell remembers a grant made by the prompt.
    shell.protectedAccessGranted = access.granted;
    return granted;
}

bool ProtectedAccessGiven(const AppState& state, const ShellState& shell) {
    return !state.preferences.databasePassword.isSet() || shell.protectedAccessGranted;
}

bool PasswordPrompt::checkPassword(QWidget* parent, Language language,
                                   const PasswordDigest& stored) {
    // While the program is ending no prompt opens; the skipped question is logged and access is
    // refused.
    if (programEndBegun()) {
        logUnasked(language == Language::French ? QStringLiteral("le mot de passe")
                                                : QStringLiteral("the password"));
        return false;
    }
    return askPassword(parent, language, stored);
}

bool ScriptedPasswordPrompt::askPassword(QWidget*, Language, const PasswordDigest& stored) {
    ++m_asked;
    // An ask with no prepared answer is counted as unexpected and refused.
    if (m_answers.empty()) {
        ++m_unexpected;
        return false;
    }
    const std::optional<QString> answer = std::move(m_answers.front());
    m_answers.pop_front();
    // An empty optional answer refuses without comparing; a present one is checked against the
    // stored digest.
    return answer && PasswordMatches(stored, *answer);
}

} // namespace zephrune
