#pragma once

#include "app/chart_view.h"

namespace zephrune {

struct AppState;
class WindowShell;

// Gives the chart the colours, display switches, language and tooltip option the records hold
// now.
void loadChartFromState(ChartView& view, const AppState& state);

// Builds the world chart `Picture1` in the shell's chart area from the program-wide records: its
// ports are set by the port lists; its colours, display switches, language and tooltip option
// come from `state`, again once the start-up has loaded the preferences and whenever the colours
// change. The display switches and the legend position go back into the preferences, which are
// saved at once; the chart follows the language switch and the tooltip menu entries. The hidden
// unlock and the FES 2004 command ask for the password as the guarded commands do.
ChartView* installChartView(WindowShell& shell, AppState& state, const WindowServices& services);

} // namespace zephrune
