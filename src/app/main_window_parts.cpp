/*
 * Installs the main window's parts on its shell in order: the chart view first, since
 * installPortLists takes its pointer, then the port lists, then the guarded commands; the caller
 * owns the returned port lists.
 */
#include "app/main_window_parts.h"

#include "app/chart_wiring.h"
#include "app/guard_commands.h"
#include "app/main_window.h"
#include "app/port_lists_wiring.h"

namespace zephrune {

std::unique_ptr<PortLists> installMainWindowParts(MainWindow& window, AppState& state,
                                                  const WindowServices& services) {
    WindowShell& shell = window.shell();
    ChartView* chart = installChartView(shell, state, services);
    auto portLists = installPortLists(window, state, services, chart);
    installGuardCommands(shell, state, services);
    return portLists;
}

} // namespace zephrune
