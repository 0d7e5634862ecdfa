#pragma once

#include "data/password_digest.h"
#include "engine/language.h"

#include <QString>

#include <deque>
#include <optional>

class QWidget;

namespace zephrune {

struct AppState;
struct ShellState;

// Asks the user for the database password (the check window `ControlePassword`). Tests answer it
// from a script.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    // True when the user typed the password of `stored`; false when he gave up (Escape, Back,
    // closing the window). Once the program's end has begun nothing is asked: false at once, and
    // the question is written to the program's log.
    bool checkPassword(QWidget* parent, Language language, const PasswordDigest& stored);

protected:
    // The question itself.
    virtual bool askPassword(QWidget* parent, Language language, const PasswordDigest& stored) = 0;
};

// The password of the run: the stored password's digest (unset: no password) and whether it has
// been given during this run.
struct ProtectedAccess {
    PasswordDigest stored;
    bool granted = false;
};

// `RequireProtectedAccess`, the access check of the guarded commands: true at once when no
// password is set or access was already granted during this run; otherwise asks once. The typed
// text, trimmed of blanks at both ends, must be the password exactly (case counts); then access is
// granted for the rest of the run. A wrong text or giving up grants nothing and shows no message.
bool RequireProtectedAccess(ProtectedAccess& access, PasswordPrompt& prompt, QWidget* parent,
                            Language language);

// The same on the program-wide records: the stored password of the preferences and the run's
// `protectedAccessGranted` flag of the main window.
bool RequireProtectedAccess(AppState& state, ShellState& shell, PasswordPrompt& prompt,
                            QWidget* parent);

// Whether `RequireProtectedAccess` on the program-wide records would grant access without asking:
// no password is set, or it was given during this run. Asks nothing.
bool ProtectedAccessGiven(const AppState& state, const ShellState& shell);

// Test double: answers from a queue of typed texts (nothing: the user gave up); an unscripted
// question is answered "gave up" and counted.
class ScriptedPasswordPrompt : public PasswordPrompt {
public:
    void queue(std::optional<QString> answer) { m_answers.push_back(std::move(answer)); }
    bool askPassword(QWidget* parent, Language language, const PasswordDigest& stored) override;
    int asked() const { return m_asked; }
    int unexpected() const { return m_unexpected; }

private:
    std::deque<std::optional<QString>> m_answers;
    int m_asked = 0;
    int m_unexpected = 0;
};

} // namespace zephrune
