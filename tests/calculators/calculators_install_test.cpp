// The calculator windows installed on a scripted shell: their commands follow the active port,
// and their windows close on the recovery after a failed calculation, on a language switch, when
// no port is active any more and when the secondary windows unload.
#include "calculators/anchoring_command.h"
#include "calculators/calculators_install.h"
#include "calculators/clipboard_format_window.h"
#include "calculators/daily_graph_command.h"
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "platform/depth_source.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/window_place.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace zephrune {
namespace {

class CalculatorsInstallTest : public ::testing::Test {
protected:
    CalculatorsInstallTest() {
        state.paths = DataPaths::under(folder.path());
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        applyUserColours(state.colours, state.preferences);
        // The calendar of the daily graph is confirmed at once, on the day it opens on.
        scripted.runDialog = [](QDialog& dialog) {
            dialog.show();
            dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            return dialog.result();
        };
    }

    // A calculator installed on the shell: disabled and inert without an active port, enabled
    // with one; its window opens on the command and closes on the recovery after a failed
    // calculation, a language switch, the unloading of the secondary windows and when no port is
    // active any more. `window` gives the command's window (nullptr before the first).
    void expectFollowsPortAndCloses(CommandId command, WindowId id,
                                    const std::function<QWidget*()>& window) {
        EXPECT_TRUE(shell.windows().hasCloser(id));
        EXPECT_FALSE(shell.commandEnabled(command));
        EXPECT_FALSE(shell.runCommand(command));
        EXPECT_EQ(window(), nullptr);

        testing::useTestPort(state, testing::TestPortKind::M2Only);
        shell.setPortActive(true);
        ASSERT_TRUE(shell.commandEnabled(command));

        struct Case {
            const char* what;
            std::function<void()> close;
        };
        const Case cases[] = {
            {"recovery after a failed calculation",
             [&] { state.recovery.closeCalculationForms(); }},
            {"language switch", [&] { emit shell.languageSwitched(Language::French); }},
            {"unloading of the secondary windows", [&] { shell.windows().unloadAll(); }},
            {"no port active any more", [&] { shell.setPortActive(false); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(shell.runCommand(command));
            ASSERT_NE(window(), nullptr);
            EXPECT_TRUE(window()->isVisible());
            c.close();
            EXPECT_TRUE(window() == nullptr || !window()->isVisible());
        }
        EXPECT_FALSE(shell.commandEnabled(command));
        EXPECT_FALSE(shell.runCommand(command));
        static_cast<void>(state.recovery.takePendingError());
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    ScriptedShell shell{state};
};

TEST_F(CalculatorsInstallTest, TheDailyGraphFollowsThePortAndClosesWhenItMust) {
    DailyGraphCommand* daily = installDailyGraph(shell, state, scripted.services());
    ASSERT_NE(daily, nullptr);
    expectFollowsPortAndCloses(CommandId::DailyTideGraph, WindowId::DailyTideGraph,
                               [daily]() -> QWidget* { return daily->window(); });
}

TEST_F(CalculatorsInstallTest, TheAnchoringCalculatorFollowsThePortAndClosesWhenItMust) {
    ScriptedDepthSource sounder;
    AnchoringCommand* anchoring = installAnchoring(shell, state, scripted.services(), sounder);
    ASSERT_NE(anchoring, nullptr);
    expectFollowsPortAndCloses(CommandId::AnchoringCalculator, WindowId::AnchoringCalculator,
                               [anchoring]() -> QWidget* { return anchoring->window(); });
    // Opened again, it has calculated at once.
    shell.setPortActive(true);
    ASSERT_TRUE(shell.runCommand(CommandId::AnchoringCalculator));
    ASSERT_NE(anchoring->window(), nullptr);
    EXPECT_NE(anchoring->window()->result(), nullptr);
}

TEST_F(CalculatorsInstallTest, TheExportFormatWindowNeedsNoPortAndUnloads) {
    int shown = 0;
    scripted.runDialog = [&shown](QDialog& dialog) {
        ++shown;
        EXPECT_EQ(dialog.objectName(), QStringLiteral("ControleTextePressePapier"));
        return dialog.result();
    };
    ClipboardFormatWindow* format = installExportFormat(shell, state, scripted.services());
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(shell.commandEnabled(CommandId::ClipboardFormat));
    EXPECT_TRUE(shell.runCommand(CommandId::ClipboardFormat));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(shell.windows().hasCloser(WindowId::ClipboardFormat));
    shell.windows().unloadAll(); // the next showing starts again from the saved settings
    EXPECT_TRUE(shell.runCommand(CommandId::ClipboardFormat));
    EXPECT_EQ(shown, 2);
}

// The area's one install call installs each of its windows: every command is enabled once a port
// is active, and every calculation window can be closed by the main window.
TEST_F(CalculatorsInstallTest, TheAreaInstallsEachOfItsWindows) {
    ScriptedDepthSource sounder;
    installCalculators(shell, state, scripted.services(), sounder);
    shell.setPortActive(true);
    const std::pair<CommandId, WindowId> windows[] = {
        {CommandId::DailyTideGraph, WindowId::DailyTideGraph},
        {CommandId::HeightAtTimeCalculator, WindowId::HeightAtTimeCalculator},
        {CommandId::AnchoringCalculator, WindowId::AnchoringCalculator},
        {CommandId::SillCalculator, WindowId::SillCalculator},
        {CommandId::ClipboardFormat, WindowId::ClipboardFormat},
    };
    for (const auto& [command, window] : windows) {
        EXPECT_TRUE(shell.commandEnabled(command)) << commandName(command).toStdString();
        EXPECT_TRUE(shell.windows().hasCloser(window)) << windowInfo(window).objectName;
    }
}

QWidgetList visibleWindows() {
    QWidgetList shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            shown << top;
        }
    }
    return shown;
}

// Each calculation window opens wholly on the available area of the screen, title bar and
// borders included, wherever its owner stands (here at the screen's bottom right corner, as the
// owner's top left corner or centre would put it half off the screen); a window larger than the
// area keeps its top left corner on it.
TEST_F(CalculatorsInstallTest, EachCalculatorWindowOpensOnTheScreen) {
    ScriptedDepthSource sounder;
    installCalculators(shell, state, scripted.services(), sounder);
    testing::useTestPort(state, testing::TestPortKind::M2Only);
    shell.setPortActive(true);
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    shell.owner()->setGeometry(area.right() - 300, area.bottom() - 200, 600, 400);
    shell.owner()->show();
    for (const CommandId command : {CommandId::DailyTideGraph, CommandId::HeightAtTimeCalculator,
                                    CommandId::AnchoringCalculator, CommandId::SillCalculator}) {
        SCOPED_TRACE(commandName(command).toStdString());
        const QWidgetList before = visibleWindows();
        ASSERT_TRUE(shell.runCommand(command));
        QWidget* window = nullptr;
        for (QWidget* top : visibleWindows()) {
            if (!before.contains(top)) {
                window = top;
            }
        }
        ASSERT_NE(window, nullptr);
        const QRect frame(window->pos(), frameSizeOf(window));
        EXPECT_GE(frame.left(), area.left());
        EXPECT_GE(frame.top(), area.top());
        if (frame.width() <= area.width()) {
            EXPECT_LE(frame.right(), area.right());
        }
        if (frame.height() <= area.height()) {
            EXPECT_LE(frame.bottom(), area.bottom());
        }
        window->close();
    }
}

} // namespace
} // namespace zephrune
