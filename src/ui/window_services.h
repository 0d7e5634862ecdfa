#pragma once

#include "platform/nested_loops.h"

#include <QDialog>

#include <functional>

namespace zephrune {

class ClipboardService;
class Clock;
class ColourChooser;
class HelpService;
class MessageService;
class PasswordPrompt;

// Shows a modal dialog and returns its result. The program passes `QDialog::exec`; tests pass a
// function that answers the dialog (clicks its button) and returns.
using DialogRunner = std::function<int(QDialog&)>;

// The outside services a window works with, one bundle for every window. The program gives the
// real services (made once in `main`); tests give the scripted doubles of `ScriptedServices`.
// The services outlive every window.
struct WindowServices {
    MessageService& messages;
    HelpService& help;
    const Clock& clock;
    ClipboardService& clipboard;
    PasswordPrompt& passwordPrompt;
    ColourChooser& colourChooser;
    DialogRunner runDialog;

    // Runs `dialog` modally through `runDialog` (its own `exec` when none is given), as a nested
    // loop (`platform/nested_loops.h`): until it returns, no window is closed, deleted or rebuilt
    // under it. Once the program's end has begun it does not open: QDialog::Rejected at once.
    int run(QDialog& dialog) const { return runNestedDialog(dialog, runDialog); }
};

} // namespace zephrune
