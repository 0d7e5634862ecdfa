#pragma once

#include "ui/window_services.h"

namespace zephrune {

struct AppState;
class WindowShell;

// Installs every window of the ports area on `shell`, each by its own install function: the port
// form (editing and new port), and the export and import of the port directory. Whenever one of
// them reads the port list again, the shell announces the change so that the main window's lists
// follow. They live as long as the shell's owner.
void installPorts(WindowShell& shell, AppState& state, const WindowServices& services);

} // namespace zephrune
