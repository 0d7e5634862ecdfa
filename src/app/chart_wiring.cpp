#include "app/chart_wiring.h"

#include "data/app_state.h"
#include "data/preferences.h"
#include "ui/password_prompt.h"
#include "ui/settings_save.h"
#include "ui/window_shell.h"

namespace zephrune {

void loadChartFromState(ChartView& view, const AppState& state) {
    view.setLanguage(state.language);
    view.setToolTipsOn(state.preferences.toolTipsOn);
    view.setColours(chartColoursFrom(state.colours, state.preferences.nightVision()));
    view.setDisplaySettings(chartSettingsFrom(state.preferences));
}

ChartView* installChartView(WindowShell& shell, AppState& state, const WindowServices& services) {
    auto* view = new ChartView(state.paths, services, [&shell, &state, services] {
        return RequireProtectedAccess(state, shell.shellState(), services.passwordPrompt,
                                      shell.owner());
    });
    loadChartFromState(*view, state);
    shell.setChartView(view);

    MessageService& messages = services.messages;
    QObject::connect(view, &ChartView::displaySettingsChanged, view, [view, &state, &messages] {
        storeChartSettings(view->displaySettings(), state.preferences);
        saveSettingsOrTell(state, messages);
    });
    // Written without a word: a file that cannot be written is told by the save that follows.
    QObject::connect(view, &ChartView::displaySettingsTaken, view, [view, &state] {
        storeChartSettings(view->displaySettings(), state.preferences);
        static_cast<void>(SavePreferences(state.paths, state.preferences));
    });
    // The first activation has just loaded the preferences; the stored chart is drawn next.
    QObject::connect(&shell, &WindowShell::preferencesLoaded, view,
                     [view, &state] { loadChartFromState(*view, state); });
    QObject::connect(&shell, &WindowShell::coloursChanged, view,
                     [view, &state] { loadChartFromState(*view, state); });
    QObject::connect(&shell, &WindowShell::languageSwitched, view,
                     [view](Language language) { view->setLanguage(language); });
    // The FES 2004 command opens the port forms' new port at the picked position, once they have
    // installed their opener.
    const auto offerNewPort = [view, &shell] {
        if (shell.newPortOpener()) {
            view->setNewPortHandler([&shell](float latitude, float longitudeWest) {
                shell.newPortOpener()(latitude, longitudeWest);
                return true;
            });
        }
    };
    offerNewPort();
    QObject::connect(&shell, &WindowShell::newPortOpenerInstalled, view, offerNewPort);
    // The chart sets its own hint: it follows the tooltip menu entries.
    QObject::connect(&shell, &WindowShell::toolTipsSwitched, view,
                     [view](bool shown) { view->setToolTipsOn(shown); });
    return view;
}

} // namespace zephrune
