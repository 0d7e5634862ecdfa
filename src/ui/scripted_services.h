#pragma once

#include "platform/clock.h"
#include "platform/colour_chooser.h"
#include "platform/scripted_clipboard_service.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "ui/password_prompt.h"
#include "ui/window_services.h"

#include <utility>

namespace zephrune {

// The scripted doubles of every window service, side by side, for tests: script them through
// their members, and hand `services()` to the windows. Dialogs run through `runDialog`, by default
// their own `exec` (a test that shows a modal dialog sets it to answer the dialog).
struct ScriptedServices {
    ScriptedMessageService messages;
    ScriptedHelpService help;
    FakeClock clock;
    ScriptedClipboardService clipboard;
    ScriptedPasswordPrompt passwordPrompt;
    ScriptedColourChooser colourChooser;
    DialogRunner runDialog;

    WindowServices services() {
        return {messages,
                help,
                clock,
                clipboard,
                passwordPrompt,
                colourChooser,
                [this](QDialog& dialog) { return runDialog ? runDialog(dialog) : dialog.exec(); }};
    }

    // services(), but with the message service `other`, and dialogs run by `run` when it is given.
    WindowServices servicesWith(MessageService& other, DialogRunner run = {}) {
        return {other,
                help,
                clock,
                clipboard,
                passwordPrompt,
                colourChooser,
                run ? std::move(run) : services().runDialog};
    }
};

} // namespace zephrune
