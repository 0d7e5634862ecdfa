#pragma once

#include "platform/nested_loops.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

#include <QObject>
#include <QPointer>

namespace zephrune {

// The wiring every calculator command shares: the menu command `id` runs it, the registry closes
// its window `window` on recovery and unloading, and its window closes when no port is active;
// each close once every nested loop has returned (`afterNestedLoops`: never under a dialog,
// message or clock that the window runs).
// `Command` offers run() and closeWindow() and is a QObject owned by the shell's window.
template <class Command>
void wireCalculatorCommand(WindowShell& shell, Command* command, CommandId id, WindowId window) {
    shell.setCommand(id, [command] { command->run(); });
    shell.windows().setCloser(window, [guarded = QPointer<Command>(command)] {
        if (guarded) {
            afterNestedLoops(guarded, [guarded] { guarded->closeWindow(); });
        }
    });
    QObject::connect(&shell, &WindowShell::portActivityChanged, command, [command](bool active) {
        if (!active) {
            afterNestedLoops(command, [command] { command->closeWindow(); });
        }
    });
}

} // namespace zephrune
