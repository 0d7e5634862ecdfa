#pragma once

#include "engine/language.h"

#include <QString>

#include <deque>
#include <optional>

class QWidget;

namespace zephrune {

// Asks the user for the database password. Tests answer it from a script.
class PasswordPrompt {
public:
    virtual ~PasswordPrompt() = default;
    // The text typed, or nothing when the user gave up (Escape, Cancel, closing the box).
    virtual std::optional<QString> askPassword(QWidget* parent, Language language) = 0;
};

// The password of the run: the stored password (at most 8 characters, blanks at its ends not
// part of it) and whether it has been given during this run. An empty password means no
// protection.
struct ProtectedAccess {
    QString storedPassword;
    bool granted = false;
};

// The access check of the guarded commands: true at once when no password is set or access was
// already granted during this run; otherwise asks once. The typed text must equal the stored
// password with its end blanks removed, exactly (case counts); then access is granted for the
// rest of the run. A wrong text or giving up grants nothing and shows no message.
bool RequireProtectedAccess(ProtectedAccess& access, PasswordPrompt& prompt, QWidget* parent,
                            Language language);

// The real prompt: a small modal box with a masked field of at most 8 characters.
class QtPasswordPrompt : public PasswordPrompt {
public:
    std::optional<QString> askPassword(QWidget* parent, Language language) override;
};

// Test double: answers from a queue; an unscripted question is answered "gave up" and counted.
class ScriptedPasswordPrompt : public PasswordPrompt {
public:
    void queue(std::optional<QString> answer) { m_answers.push_back(std::move(answer)); }
    std::optional<QString> askPassword(QWidget* parent, Language language) override;
    int asked() const { return m_asked; }
    int unexpected() const { return m_unexpected; }

private:
    std::deque<std::optional<QString>> m_answers;
    int m_asked = 0;
    int m_unexpected = 0;
};

} // namespace zephrune
