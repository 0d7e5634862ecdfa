#include "app/chart_wiring.h"

#include "app/main_window.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/preferences.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zephrune {
namespace {

// The splash ends at once; any other dialog is left unanswered.
int finishSplash(QDialog& dialog) {
    if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
        splash->show();
        splash->finish();
    }
    return dialog.result();
}

// The main window with its chart on a data folder filled from the shipped data, in English, the
// legend shown at (600, 450) twips of the second chart, which the start selects.
struct ChartWithLegend {
    void start() {
        ASSERT_TRUE(
            fillDataFolder(dir.path(), QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).error.isEmpty());
        state.paths = DataPaths::under(dir.path());
        ASSERT_TRUE(SaveLanguage(state.paths, Language::English).ok());
        PreferencesState stored = defaultPreferences(state.paths);
        stored.showLegend = true;
        stored.legendPosition = {600.0f, 450.0f};
        ASSERT_TRUE(SavePreferences(state.paths, stored).ok());
        scripted.runDialog = finishSplash;
        window = std::make_unique<MainWindow>(state, scripted.services());
        chart = installChartView(window->shell(), state, scripted.services());
        ChartView* selecting = chart;
        QObject::connect(&window->shell(), &WindowShell::storedChartSelecting, chart,
                         [selecting] { selecting->selectChart(1); });
        window->runLoadStep();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activate();
        ASSERT_TRUE(window->started());
    }

    QTemporaryDir dir;
    AppState state;
    ScriptedServices scripted;
    std::unique_ptr<MainWindow> window;
    ChartView* chart = nullptr;
};

// The main window's chart on a data folder filled from the shipped data: it takes the stored
// settings once the start-up has loaded them, and a legend moved with the mouse is saved.
TEST(ChartWiring, LegendMovedWithTheMouseIsSavedInThePreferences) {
    ChartWithLegend run;
    ASSERT_NO_FATAL_FAILURE(run.start());
    const AppState& state = run.state;
    ChartView* chart = run.chart;
    EXPECT_TRUE(chart->displaySettings().showLegend);
    EXPECT_EQ(chart->displaySettings().legendPosition, QPointF(600, 450));
    ASSERT_EQ(chart->currentChartIndex(), 1);

    const QPoint grab(50, 40); // inside the legend at (40, 30) pixels
    QTest::mousePress(chart, Qt::LeftButton, {}, grab);
    QTest::mouseMove(chart, grab + QPoint(10, 10));
    QTest::mouseMove(chart, grab + QPoint(20, 30));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, grab + QPoint(20, 30));
    // Saved once the mouse handler has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->leftClickPending(); }, 5000));

    const Outcome<PreferencesState> saved = LoadPreferences(state.paths);
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved->showLegend);
    EXPECT_EQ(saved->legendPosition[0], 600.0f + 20 * 15);
    EXPECT_EQ(saved->legendPosition[1], 450.0f + 30 * 15);
}

// Where the legend shows after a drag is where the preferences and their file hold it, whether
// the save that follows the drag comes or is dropped because another modal window is up then;
// the chart taking its settings from the preferences again (new colours) leaves it there.
TEST(ChartWiring, TheLegendStaysWhereItShowsWhateverComesOfItsSave) {
    struct Case {
        const char* what;
        int drags;              // drags one after another, the chart saving none in between
        bool modalBeforeTheRun; // another modal window is up when the save's run comes
    };
    const std::vector<Case> cases{
        {"the save comes", 1, false},
        {"two drags, one save", 2, false},
        {"the save dropped under another modal window", 1, true},
        {"two drags, the save dropped under another modal window", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartWithLegend run;
        ASSERT_NO_FATAL_FAILURE(run.start());
        const AppState& state = run.state;
        ChartView* chart = run.chart;
        ASSERT_EQ(chart->displaySettings().legendPosition, QPointF(600, 450));

        QPoint grab(50, 40); // inside the legend at (40, 30) pixels
        for (int drag = 0; drag < c.drags; ++drag) {
            QTest::mousePress(chart, Qt::LeftButton, {}, grab);
            QTest::mouseMove(chart, grab + QPoint(10, 10));
            QTest::mouseMove(chart, grab + QPoint(20, 30));
            QTest::mouseRelease(chart, Qt::LeftButton, {}, grab + QPoint(20, 30));
            grab += QPoint(20, 30);
        }
        QDialog other;
        if (c.modalBeforeTheRun) {
            other.setModal(true);
            other.show();
            ASSERT_EQ(QApplication::activeModalWidget(), &other);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chart->leftClickPending(); }, 5000));
        other.close();

        // Each drag moved the legend by (20, 30) pixels of 15 twips.
        const QPointF shown(600.0 + c.drags * 20 * 15, 450.0 + c.drags * 30 * 15);
        ASSERT_EQ(chart->displaySettings().legendPosition, shown);
        EXPECT_EQ(state.preferences.legendPosition[0], shown.x());
        EXPECT_EQ(state.preferences.legendPosition[1], shown.y());
        const Outcome<PreferencesState> saved = LoadPreferences(state.paths);
        ASSERT_TRUE(saved.ok());
        EXPECT_EQ(saved->legendPosition[0], shown.x());
        EXPECT_EQ(saved->legendPosition[1], shown.y());
        run.window->shell().announceColoursChanged();
        EXPECT_EQ(chart->displaySettings().legendPosition, shown);
    }
}

// The chart shows its own hint; the tooltip menu entries of the main window hide and show it
// with every other tooltip, without a restart.
TEST(ChartWiring, TooltipMenuEntriesReachTheChart) {
    QTemporaryDir dir;
    ASSERT_TRUE(
        fillDataFolder(dir.path(), QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)).error.isEmpty());
    AppState state;
    state.paths = DataPaths::under(dir.path());
    ASSERT_TRUE(SaveLanguage(state.paths, Language::English).ok());
    ASSERT_TRUE(SavePreferences(state.paths, defaultPreferences(state.paths)).ok());

    ScriptedServices scripted;
    scripted.runDialog = finishSplash;
    MainWindow window(state, scripted.services());
    ChartView* chart = installChartView(window.shell(), state, scripted.services());
    window.runLoadStep();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activate();
    ASSERT_TRUE(window.started());
    const QString hint =
        QStringLiteral("Left button to select a station, right button to adjust map settings");
    ASSERT_EQ(chart->toolTip(), hint);

    window.menuEntry(QStringLiteral("PlusDeGazDansLEau"))->trigger();
    EXPECT_EQ(chart->toolTip(), QString());
    window.menuEntry(QStringLiteral("BulleEtChampagne"))->trigger();
    EXPECT_EQ(chart->toolTip(), hint);
}

// The chart offers its FES 2004 command once the port forms have installed their opener, in
// whichever order the two are installed.
TEST(ChartWiring, NewPortOpenerReachesTheChart) {
    AppState state;
    ScriptedServices scripted;
    for (bool openerFirst : {false, true}) {
        ScriptedShell shell(state);
        std::vector<std::pair<float, float>> opened;
        const auto opener = [&opened](float latitude, float longitudeWest) {
            opened.emplace_back(latitude, longitudeWest);
        };
        if (openerFirst) {
            shell.setNewPortOpener(opener);
        }
        ChartView* chart = installChartView(shell, state, scripted.services());
        EXPECT_EQ(chart->offersNewPort(), openerFirst);
        shell.setNewPortOpener(opener);
        EXPECT_TRUE(chart->offersNewPort());
        ASSERT_TRUE(shell.newPortOpener());
        shell.newPortOpener()(47.5f, 3.25f);
        EXPECT_EQ(opened.size(), 1u);
        delete chart;
    }
}

} // namespace
} // namespace zephrune
