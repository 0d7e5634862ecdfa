/*
 * Asks for the database password through the check window while the program state is temporarily
 * adjusted. The state's stored password digest and language are replaced with the values passed
 * in, the window runs in a nested loop, and both values are then restored.
 */
#include "app/qt_password_prompt.h"

#include "app/password_windows.h"
#include "data/app_state.h"
#include "platform/nested_loops.h"

namespace zephrune {

bool QtPasswordPrompt::askPassword(QWidget* parent, Language language,
                                   const PasswordDigest& stored) {
    // The window compares with the preferences' password; it is the one asked about.
    const PasswordDigest kept = m_state.preferences.databasePassword;
    const Language keptLanguage = m_state.language;
    m_state.preferences.databasePassword = stored;
    m_state.language = language;
    // The window receives this flag by reference; it stays false unless the window sets it.
    bool granted = false;
    ControlePasswordWindow window({m_state, granted, m_messages, m_help}, parent);
    runNestedDialog(window);
    m_state.preferences.databasePassword = kept;
    m_state.language = keptLanguage;
    return granted;
}

} // namespace zephrune
