#include "app/chart_wiring.h"

#include "app/main_window.h"
#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/settings_notice.h"

namespace zephrune {

void loadChartFromState(ChartView& view, const AppState& state) {
    view.setLanguage(state.language);
    view.setToolTipsOn(state.preferences.toolTipsOn);
    view.setColours(chartColoursFrom(state.colours));
    view.setDisplaySettings(chartSettingsFrom(state.preferences));
}

void loadChartAtStartup(MainWindow& window, ChartView& view, const AppState& state) {
    MainWindow::StartupHooks& startup = window.startupHooks();
    startup.selectStoredChart = [&view, &state, select = std::move(startup.selectStoredChart)] {
        loadChartFromState(view, state);
        if (select) {
            select();
        }
    };
}

ChartView* installChartView(MainWindow& window, AppState& state, MessageService& messages,
                            std::function<bool()> requireProtectedAccess,
                            ChartView::DialogRunner runDialog) {
    auto* view = new ChartView(state.paths,
                               {messages, std::move(requireProtectedAccess), std::move(runDialog)});
    loadChartFromState(*view, state);
    window.setChartView(view);

    QObject::connect(view, &ChartView::displaySettingsChanged, view, [view, &state, &messages] {
        storeChartSettings(view->displaySettings(), state.preferences);
        // A settings file that cannot be written keeps its old content; the run goes on with
        // the settings in memory, and the user is told once.
        if (!SavePreferences(state.paths, state.preferences).ok()) {
            tellSettingsNotSaved(messages, state.language, preferencesPath(state.paths),
                                 state.settingsSaveFailureTold);
        }
    });
    QObject::connect(&window, &MainWindow::languageSwitched, view,
                     [view](Language language) { view->setLanguage(language); });
    // The chart sets its own hint: it follows the tooltip menu entries.
    QObject::connect(&window, &MainWindow::toolTipsSwitched, view,
                     [view](bool shown) { view->setToolTipsOn(shown); });
    return view;
}

} // namespace zephrune
