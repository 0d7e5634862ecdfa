#pragma once

#include "ports/port_lists.h"
#include "ui/window_services.h"

#include <memory>

namespace zephrune {

struct AppState;
class MainWindow;

// Installs the main window's own parts on its shell, each by its own install function: the world
// chart, the port lists on the main window's controls (fed to the chart) and the guarded
// commands (password, colours, day and night, copyrights, recovery). The port lists live as long
// as the returned object; the rest as long as the main window.
std::unique_ptr<PortLists> installMainWindowParts(MainWindow& window, AppState& state,
                                                  const WindowServices& services);

} // namespace zephrune
