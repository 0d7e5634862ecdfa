#include "app/main_window_parts.h"

#include "app/chart_wiring.h"
#include "app/guard_commands.h"
#include "app/port_lists_wiring.h"

namespace zephrune {

std::unique_ptr<PortLists> installMainWindowParts(WindowShell& shell, AppState& state,
                                                  const WindowServices& services) {
    ChartView* chart = installChartView(shell, state, services);
    auto portLists = installPortLists(shell, state, services, chart);
    installGuardCommands(shell, state, services);
    return portLists;
}

} // namespace zephrune
