#pragma once

#include "ui/window_services.h"

namespace zephrune {

struct AppState;
class WindowShell;

// The tidal-stream atlas area: every window and command of the atlases, one line each.
void installStreams(WindowShell& shell, AppState& state, const WindowServices& services);

} // namespace zephrune
