#pragma once

#include "ports/port_lists.h"

#include <memory>

namespace zephrune {

class ChartView;
class MainWindow;

// Puts the port lists to work on the main window's controls (`portListControls()`), following the
// moments of its shell: the splash
// loads the port list, the first activation selects the stored chart (which draws it, fills the
// lists and activates the stored port), the language switch rewrites the description, the active
// port enables the shell's commands of the active port, and the chart (when given) shows the
// listed ports and the active one, activates the port a click picks, and the lists follow the
// chart when the user moves or zooms it.
std::unique_ptr<PortLists> installPortLists(MainWindow& window, AppState& state,
                                            const WindowServices& services, ChartView* chart);

} // namespace zephrune
