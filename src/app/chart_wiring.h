#pragma once

#include "app/chart_view.h"

#include <functional>

namespace zephrune {

class MainWindow;
class MessageService;
struct AppState;

// Builds the world chart `Picture1` of the main window from the program-wide records: its ports
// are set by the port lists; its colours, display switches, language and tooltip option come from
// `state`. The display switches and the legend position go back into the preferences, which are
// saved at once; the chart follows the language switch. `requireProtectedAccess` is the access
// check of the guarded commands (the hidden unlock and the FES 2004 command use it).
// Gives the chart the colours, display switches, language and tooltip option the records hold now:
// after the start-up has loaded the preferences, and after the colours or the day and night
// scheme change.
void loadChartFromState(ChartView& view, const AppState& state);

// Makes the first activation give the chart the preferences and colours it has just loaded,
// before the stored chart is drawn. Call it after the hook that draws the stored chart is set.
void loadChartAtStartup(MainWindow& window, ChartView& view, const AppState& state);

ChartView* installChartView(MainWindow& window, AppState& state, MessageService& messages,
                            std::function<bool()> requireProtectedAccess,
                            ChartView::DialogRunner runDialog);

} // namespace zephrune
