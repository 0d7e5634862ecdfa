/*
 * Installs the five calculation windows on the shell in a fixed order, passing the shared state
 * and services to each and the depth source only to the anchoring calculator.
 */
#include "calculators/calculators_install.h"

#include "calculators/anchoring_command.h"
#include "calculators/clipboard_format_window.h"
#include "calculators/daily_graph_command.h"
#include "calculators/height_table_command.h"
#include "calculators/sill_command.h"

namespace zephrune {

void installCalculators(WindowShell& shell, AppState& state, const WindowServices& services,
                        DepthSource& sounder) {
    installDailyGraph(shell, state, services);
    installHeightTable(shell, state, services);
    installAnchoring(shell, state, services, sounder);
    installSillCalculator(shell, state, services);
    installExportFormat(shell, state, services);
}

} // namespace zephrune
