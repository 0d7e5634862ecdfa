#pragma once

#include "ui/window_services.h"

namespace zephrune {

struct AppState;
class WindowShell;

// Installs the menu commands `ExporterPort` (the export window) and `ImportationPort` (the import
// window). Both are guarded: the shell's access check runs first. When the import window has
// closed, however it closed, the port list is read again and the active port chosen anew
// (ReloadPortsAfterChange: the port active before, when the list still holds it, else none), and
// the shell announces the change so that the main window's lists follow; a port that can no
// longer be loaded is told to the user.
void installPortDirectoryCommands(WindowShell& shell, AppState& state,
                                  const WindowServices& services);

} // namespace zephrune
