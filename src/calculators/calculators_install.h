#pragma once

#include "ui/window_services.h"

namespace zephrune {

struct AppState;
class DepthSource;
class WindowShell;

// Installs every window of the calculations area on `shell`, each by its own install function:
// the daily tide graph, the water height at a given time, the anchoring calculator (which reads
// its depths from `sounder`), the sill calculator and the clipboard export format. They live as
// long as the shell's owner.
void installCalculators(WindowShell& shell, AppState& state, const WindowServices& services,
                        DepthSource& sounder);

} // namespace zephrune
