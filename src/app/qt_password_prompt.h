#pragma once

#include "ui/password_prompt.h"

namespace zephrune {

struct AppState;
class HelpService;
class MessageService;

// The real prompt: the check window, coloured and worded from the program's state.
class QtPasswordPrompt : public PasswordPrompt {
public:
    QtPasswordPrompt(AppState& state, MessageService& messages, HelpService& help)
        : m_state(state), m_messages(messages), m_help(help) {}
    bool askPassword(QWidget* parent, Language language, const PasswordDigest& stored) override;

private:
    AppState& m_state;
    MessageService& m_messages;
    HelpService& m_help;
};

} // namespace zephrune
